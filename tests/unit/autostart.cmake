# Linux desktops only.
if(WIN32)
    return()
endif()
# The login start entry, checked by the desktop's own validator.
tavelin_add_test(tst_XdgAutostart SOURCES unit/tst_XdgAutostart.cpp LIBRARIES tavelin_platform LABELS unit)
