# The Debian package, made by `cpack -G DEB` in a build configured with the install prefix /usr
# (scripts/package does both) from the install rules above.

set(CPACK_PACKAGE_NAME tavelin)
set(CPACK_PACKAGE_VENDOR "The Tavelin contributors")
set(CPACK_PACKAGE_CONTACT "The Tavelin contributors <packages@tavelin.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.tavelin.org")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# The menu entry names the program by the path it runs from, so the staging folder must not end up
# in it: the install keeps its prefix and only DESTDIR points into the staging folder.
set(CPACK_SET_DESTDIR ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
Tavelin lives in the tray and, on a timer, fetches pictures from the web
(weather radar, satellite maps, web cams), rotating through the sources you
ticked. Each picture can become the desktop wallpaper, show in a floating
viewer window and go into a picture archive that plays back as a time-lapse.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# What the program runs or loads besides its libraries: a Secret Service for the proxy password,
# xdg-mime to find a viewer for the help, Qt's plugins for TIFF pictures and for Wayland sessions.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gnome-keyring | keepassxc, xdg-utils, qt6-image-formats-plugins, qt6-wayland")
# The desktops' own tools that set their wallpaper.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libglib2.0-bin, dbus")

include(CPack)
