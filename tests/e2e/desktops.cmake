# Linux desktops only.
if(WIN32)
    return()
endif()
# The real program on each desktop that people run, against that desktop's own components: the test
# starts them in a session bus and home of its own and reads the desktop's state and screen back.
#   tavelin_add_desktop_test(NAME WRAPPER SCRIPT [ARGUMENTS...])
function(tavelin_add_desktop_test name wrapper script)
    add_test(NAME ${name}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/${wrapper} /usr/bin/python3
            ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${script} $<TARGET_FILE:tavelin> ${ARGN})
    # Alone: a desktop's own programs (xfdesktop, swaybg) run as the same user as every other test's,
    # and a program started beside them on a desktop it does not know by name would take them for its
    # own desktop's.
    set_tests_properties(${name} PROPERTIES LABELS "e2e;desktop-env" TIMEOUT 400 SKIP_RETURN_CODE 77
        RUN_SERIAL TRUE
        ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/support;PYTHONDONTWRITEBYTECODE=1;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
endfunction()

# Each monitor's own picture, through the session's service directly.
add_executable(monitor-wallpapers ${CMAKE_CURRENT_LIST_DIR}/MonitorWallpapers.cpp)
target_link_libraries(monitor-wallpapers PRIVATE tavelin_platform Qt6::Gui)

tavelin_add_desktop_test(tst_XfceDesktop with-session-bus tst_XfceDesktop.py $<TARGET_FILE:monitor-wallpapers>)
tavelin_add_desktop_test(tst_PlasmaDesktop with-session-bus tst_PlasmaDesktop.py)
tavelin_add_desktop_test(tst_XfceMonitorsDesktop with-session-bus tst_XfceDesktop.py --each-monitor)
tavelin_add_desktop_test(tst_PlasmaMonitorsDesktop with-session-bus tst_PlasmaDesktop.py --each-monitor)
tavelin_add_desktop_test(tst_GnomeDesktop with-session-bus tst_GSettingsDesktop.py GNOME)
tavelin_add_desktop_test(tst_GnomeMonitorsDesktop with-session-bus tst_GSettingsDesktop.py GNOME --each-monitor)
tavelin_add_desktop_test(tst_MateDesktop with-session-bus tst_GSettingsDesktop.py MATE)
tavelin_add_desktop_test(tst_CinnamonDesktop with-session-bus tst_GSettingsDesktop.py X-Cinnamon)
tavelin_add_desktop_test(tst_SwayDesktop with-session-bus tst_SwayDesktop.py $<TARGET_FILE:monitor-wallpapers>)
tavelin_add_desktop_test(tst_TwoMonitorsDesktop with-session-bus tst_TwoMonitorsDesktop.py)
tavelin_add_desktop_test(tst_EachMonitorDesktop with-session-bus tst_EachMonitorDesktop.py)
