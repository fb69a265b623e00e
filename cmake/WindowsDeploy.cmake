# The Windows install is a folder that runs wherever it is unpacked: the program, the Qt plugins it
# loads, and every DLL the program and those plugins need, found by reading their imports
# (CopyWindowsDlls.cmake), so a library that Qt or libcurl starts to need is not left out.

find_package(Qt6 REQUIRED COMPONENTS Network)

# Qt looks for its plugins in these folders beside the program; no qt.conf is needed.
set(plugins
    platforms Qt6::QWindowsIntegrationPlugin
    styles Qt6::QWindowsVistaStylePlugin
    imageformats Qt6::QGifPlugin
    imageformats Qt6::QICOPlugin
    imageformats Qt6::QJpegPlugin
    imageformats Qt6::QTiffPlugin
    imageformats Qt6::QWebpPlugin
    multimedia Qt6::QWindowsMediaPlugin
    tls Qt6::QSchannelBackendPlugin)
set(plugin_files)
set(installed_binaries $<TARGET_FILE_NAME:tavelin>)
while(plugins)
    list(POP_FRONT plugins folder plugin)
    install(FILES $<TARGET_FILE:${plugin}> DESTINATION ${folder})
    list(APPEND plugin_files $<TARGET_FILE:${plugin}>)
    list(APPEND installed_binaries ${folder}/$<TARGET_FILE_NAME:${plugin}>)
endwhile()

# Where the DLLs come from: Qt's, the SDK's libraries and the compiler's own runtime.
set(dll_folders)
foreach(dll IN ITEMS libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    if(NOT IS_ABSOLUTE "${path}")
        message(FATAL_ERROR "The compiler does not know where its ${dll} is")
    endif()
    get_filename_component(folder "${path}" DIRECTORY)
    get_filename_component(folder "${folder}" REALPATH)
    list(APPEND dll_folders ${folder})
endforeach()
list(APPEND dll_folders $<TARGET_FILE_DIR:Qt6::Core> $<TARGET_FILE_DIR:CURL::libcurl>)
list(REMOVE_DUPLICATES dll_folders)

install(CODE "
    set(tavelin_objdump [[${CMAKE_OBJDUMP}]])
    set(tavelin_strip [[${CMAKE_STRIP}]])
    set(tavelin_binaries [[$<TARGET_FILE:tavelin>;${plugin_files}]])
    set(tavelin_dll_folders [[${dll_folders}]])
    set(tavelin_installed_binaries [[${installed_binaries}]])
    include([[${CMAKE_CURRENT_LIST_DIR}/CopyWindowsDlls.cmake]])
")

# scripts/build-windows names the zip of the folder after it.
set(TAVELIN_WINDOWS_PACKAGE Tavelin-${PROJECT_VERSION}-win64 CACHE INTERNAL "The name of the Windows zip")
