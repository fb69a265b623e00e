# Run at install time: copies into the install folder every DLL that the binaries import, and the
# DLLs those import in turn, as found in the given folders. An import that none of the folders holds
# is a part of Windows itself (KERNEL32.dll, the api-ms-win sets), which the folder must not carry.
# Windows matches DLL names without regard to case; so does this. Then strips the debugging
# information from the program, its plugins and those DLLs: the compiler's runtime alone carries
# 20 MB of it.
#
# Expects: tavelin_objdump, tavelin_strip, tavelin_binaries (the program and its plugins as built),
# tavelin_dll_folders, tavelin_installed_binaries (the program and its plugins in the install folder).

cmake_policy(VERSION 3.25)

foreach(folder IN LISTS tavelin_dll_folders)
    file(GLOB candidates "${folder}/*.dll")
    foreach(candidate IN LISTS candidates)
        get_filename_component(name "${candidate}" NAME)
        string(TOLOWER "${name}" key)
        if(NOT DEFINED "available_${key}")
            set("available_${key}" "${candidate}")
        endif()
    endforeach()
endforeach()

set(pending ${tavelin_binaries})
set(copied)
set(dlls)
while(pending)
    list(POP_FRONT pending binary)
    execute_process(COMMAND "${tavelin_objdump}" -p "${binary}"
        OUTPUT_VARIABLE dump COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX MATCHALL "DLL Name: [^\r\n]+" imports "${dump}")
    foreach(import IN LISTS imports)
        string(REGEX REPLACE "^DLL Name: *" "" name "${import}")
        string(STRIP "${name}" name)
        string(TOLOWER "${name}" key)
        if(DEFINED "available_${key}" AND NOT key IN_LIST copied)
            list(APPEND copied "${key}")
            list(APPEND dlls "${available_${key}}")
            list(APPEND pending "${available_${key}}")
        endif()
    endforeach()
endwhile()

file(INSTALL ${dlls} DESTINATION "${CMAKE_INSTALL_PREFIX}" FOLLOW_SYMLINK_CHAIN)

set(folder "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(stripped ${tavelin_installed_binaries})
foreach(dll IN LISTS dlls)
    get_filename_component(name "${dll}" NAME)
    list(APPEND stripped "${name}")
endforeach()
foreach(binary IN LISTS stripped)
    execute_process(COMMAND "${tavelin_strip}" --strip-unneeded "${folder}/${binary}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
