# The real program, started as a user starts it, on a virtual desktop of its own.
tavelin_add_test(tst_ProgramRun SOURCES e2e/tst_ProgramRun.cpp e2e/ProgramUnderTest.cpp e2e/DesktopProbe.cpp
    LIBRARIES tavelin_config Qt6::Network X11::X11 WRAPPER with-desktop TIMEOUT 300 LABELS e2e)
target_compile_definitions(tst_ProgramRun PRIVATE TAVELIN_BINARY="$<TARGET_FILE:tavelin>")
add_dependencies(tst_ProgramRun tavelin)
