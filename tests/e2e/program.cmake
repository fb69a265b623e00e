# Linux desktops only.
if(WIN32)
    return()
endif()
# The real program, started as a user starts it, on a virtual desktop of its own.
tavelin_add_test(tst_ProgramRun SOURCES e2e/tst_ProgramRun.cpp e2e/ProgramUnderTest.cpp e2e/DesktopProbe.cpp
    e2e/VirtualDesktop.cpp
    LIBRARIES tavelin_config Qt6::Network X11::X11 WRAPPER with-desktop TIMEOUT 300 LABELS e2e)
target_compile_definitions(tst_ProgramRun PRIVATE TAVELIN_BINARY="$<TARGET_FILE:tavelin>")
add_dependencies(tst_ProgramRun tavelin)
# The command line's answers and the manual page, with no display: nothing may need one.
tavelin_add_test(tst_CommandLine SOURCES e2e/tst_CommandLine.cpp TIMEOUT 300 LABELS e2e)
target_compile_definitions(tst_CommandLine PRIVATE TAVELIN_BINARY="$<TARGET_FILE:tavelin>"
    TAVELIN_PROJECT_VERSION="${PROJECT_VERSION}" TAVELIN_MANUAL_PAGE="${PROJECT_BINARY_DIR}/share/tavelin/tavelin.1"
    TAVELIN_HELP_FOLDER="${PROJECT_BINARY_DIR}/share/tavelin/help")
add_dependencies(tst_CommandLine tavelin)
