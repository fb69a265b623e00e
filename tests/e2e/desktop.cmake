# Linux desktops only.
if(WIN32)
    return()
endif()
# The real program on a virtual desktop (Xvfb, openbox, trayer) against a local picture server: the
# wallpaper read back from the screen, the viewer, the archive, the tray icon and the close.
tavelin_add_test(tst_DesktopRun SOURCES e2e/tst_DesktopRun.cpp e2e/ProgramUnderTest.cpp e2e/DesktopProbe.cpp
    LIBRARIES Qt6::Gui Qt6::Network X11::X11 WRAPPER with-desktop TIMEOUT 300 LABELS e2e)
target_compile_definitions(tst_DesktopRun PRIVATE TAVELIN_BINARY="$<TARGET_FILE:tavelin>")
add_dependencies(tst_DesktopRun tavelin)
# Run beside other tests that start X servers, its rotation twice never saw the first picture on the
# screen in all its cycles (once in CI, once at load 7.6); alone it always did. Until the cause is
# found it runs alone, and its failure shows the colours it saw.
set_tests_properties(tst_DesktopRun PROPERTIES RUN_SERIAL TRUE)
# The program's windows as a window manager and a tray host treat them: the viewer's frame and size,
# the round trip through the tray, and a tray host that starts after the program.
tavelin_add_test(tst_DesktopWindows SOURCES e2e/tst_DesktopWindows.cpp e2e/ProgramUnderTest.cpp
    e2e/DesktopProbe.cpp e2e/VirtualDesktop.cpp
    LIBRARIES Qt6::Gui Qt6::Network X11::X11 WRAPPER with-desktop TIMEOUT 600 LABELS e2e)
target_compile_definitions(tst_DesktopWindows PRIVATE TAVELIN_BINARY="$<TARGET_FILE:tavelin>")
add_dependencies(tst_DesktopWindows tavelin)
