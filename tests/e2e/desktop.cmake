# The real program on a virtual desktop (Xvfb, openbox, trayer) against a local picture server: the
# wallpaper read back from the screen, the viewer, the archive, the tray icon and the close.
tavelin_add_test(tst_DesktopRun SOURCES e2e/tst_DesktopRun.cpp e2e/ProgramUnderTest.cpp e2e/DesktopProbe.cpp
    LIBRARIES Qt6::Gui Qt6::Network X11::X11 WRAPPER with-desktop TIMEOUT 300 LABELS e2e)
target_compile_definitions(tst_DesktopRun PRIVATE TAVELIN_BINARY="$<TARGET_FILE:tavelin>")
add_dependencies(tst_DesktopRun tavelin)
