# The help file, the licence page and the manual page, and the install of the program with its
# documents, manual page, desktop menu entry and icons (on Windows: with its DLLs and Qt plugins).
# The program looks for its documents in ../share/tavelin beside its own folder, so the build tree
# holds them where an install puts them.

set(TAVELIN_DOCUMENTS_DIR ${PROJECT_BINARY_DIR}/share/tavelin)
configure_file(${PROJECT_SOURCE_DIR}/docs/Tavelin_License.htm ${TAVELIN_DOCUMENTS_DIR}/Tavelin_License.htm COPYONLY)
set(TAVELIN_INSTALLED_DOCUMENTS ${TAVELIN_DOCUMENTS_DIR}/Tavelin_License.htm)

# The help's pages go beside the compiled help as they are: where the desktop has no viewer for
# compiled help, the program opens them in the browser.
file(GLOB help_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/help/*)
set(help_copies)
set(help_pages)
foreach(source IN LISTS help_sources)
    get_filename_component(name ${source} NAME)
    configure_file(${source} ${TAVELIN_DOCUMENTS_DIR}/help/${name} COPYONLY)
    list(APPEND help_copies ${TAVELIN_DOCUMENTS_DIR}/help/${name})
    if(name MATCHES "\\.(htm|css)$")
        list(APPEND help_pages ${TAVELIN_DOCUMENTS_DIR}/help/${name})
    endif()
endforeach()

# The help compiler is needed only where the help is built; a build without it still runs and
# installs everything else.
if(TAVELIN_BUILD_HELP)
    find_program(TAVELIN_CHMCMD chmcmd)
    if(NOT TAVELIN_CHMCMD)
        message(WARNING "chmcmd (Debian package fp-utils) not found: TavelinHelp.chm is not built")
    endif()
endif()
if(TAVELIN_BUILD_HELP AND TAVELIN_CHMCMD)
    add_custom_command(
        OUTPUT ${TAVELIN_DOCUMENTS_DIR}/TavelinHelp.chm
        COMMAND ${TAVELIN_CHMCMD} --verbosity 0 TavelinHelp.hhp
        COMMAND ${CMAKE_COMMAND} -E rename TavelinHelp.chm ${TAVELIN_DOCUMENTS_DIR}/TavelinHelp.chm
        WORKING_DIRECTORY ${TAVELIN_DOCUMENTS_DIR}/help
        DEPENDS ${help_copies}
        COMMENT "Compiling the help file TavelinHelp.chm"
        VERBATIM)
    add_custom_target(tavelin_documents ALL DEPENDS ${TAVELIN_DOCUMENTS_DIR}/TavelinHelp.chm)
    list(APPEND TAVELIN_INSTALLED_DOCUMENTS ${TAVELIN_DOCUMENTS_DIR}/TavelinHelp.chm)
endif()

# On Windows the program's folder is unpacked anywhere, and the documents lie beside the program.
if(WIN32)
    set(TAVELIN_DOCUMENTS_DESTINATION .)
else()
    set(TAVELIN_DOCUMENTS_DESTINATION ${CMAKE_INSTALL_DATADIR}/tavelin)
endif()
install(FILES ${TAVELIN_INSTALLED_DOCUMENTS} DESTINATION ${TAVELIN_DOCUMENTS_DESTINATION})
install(FILES ${help_pages} DESTINATION ${TAVELIN_DOCUMENTS_DESTINATION}/help)

if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/WindowsDeploy.cmake)
    return()
endif()

foreach(size 16 22 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/tavelin-${size}.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tavelin.png)
endforeach()

# The software centres find the program by its application id: the metadata file and the menu entry
# are both named after it.
set(TAVELIN_APPLICATION_ID org.tavelin.Tavelin)

# The menu entry carries absolute paths, which are known only once the install prefix is: it is
# written at install time, so `cmake --install --prefix` and DESTDIR staging both get the right ones.
install(CODE "
    set(TAVELIN_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/tavelin\")
    set(entry \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${TAVELIN_APPLICATION_ID}.desktop\")
    file(READ \"${PROJECT_SOURCE_DIR}/packaging/${TAVELIN_APPLICATION_ID}.desktop.in\" template)
    string(CONFIGURE \"\${template}\" content @ONLY)
    message(STATUS \"Installing: \${entry}\")
    file(WRITE \"\${entry}\" \"\${content}\")
")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/${TAVELIN_APPLICATION_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the package's change log are installed compressed, as Debian's policy asks; gzip -n
# keeps the file's time stamp out, so the same sources make the same package.
set(TAVELIN_MANUAL_PAGE ${TAVELIN_DOCUMENTS_DIR}/tavelin.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/tavelin.1.in ${TAVELIN_MANUAL_PAGE} @ONLY)
function(tavelin_install_compressed source destination)
    get_filename_component(name ${source} NAME)
    install(CODE "
        set(folder \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
        file(MAKE_DIRECTORY \"\${folder}\")
        message(STATUS \"Installing: \${folder}/${name}.gz\")
        execute_process(COMMAND gzip -n -9 -c [[${source}]] OUTPUT_FILE \"\${folder}/${name}.gz\"
            COMMAND_ERROR_IS_FATAL ANY)
    ")
endfunction()
tavelin_install_compressed(${TAVELIN_MANUAL_PAGE} ${CMAKE_INSTALL_MANDIR}/man1)
set(TAVELIN_PACKAGE_DOCS_DIR ${CMAKE_INSTALL_DATADIR}/doc/tavelin)
tavelin_install_compressed(${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${TAVELIN_PACKAGE_DOCS_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright DESTINATION ${TAVELIN_PACKAGE_DOCS_DIR})

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
