tavelin_add_test(tst_X11RootWallpaper SOURCES unit/tst_X11RootWallpaper.cpp LIBRARIES tavelin_platform X11::X11
    WRAPPER with-xvfb TIMEOUT 120 LABELS unit desktop)
