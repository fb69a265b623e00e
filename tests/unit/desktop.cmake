# Linux desktops only.
if(WIN32)
    return()
endif()
tavelin_add_test(tst_X11RootWallpaper SOURCES unit/tst_X11RootWallpaper.cpp LIBRARIES tavelin_platform X11::X11
    WRAPPER with-xvfb TIMEOUT 120 LABELS unit desktop)
tavelin_add_test(tst_GnomeWallpaper SOURCES unit/tst_GnomeWallpaper.cpp LIBRARIES tavelin_platform
    WRAPPER with-session-bus TIMEOUT 120 LABELS unit desktop)
tavelin_add_test(tst_LinuxDesktop SOURCES unit/tst_LinuxDesktop.cpp LIBRARIES tavelin_platform TIMEOUT 120 LABELS unit desktop)
