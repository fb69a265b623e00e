# Linux desktops only.
if(WIN32)
    return()
endif()
# The real program in a Wayland session of its own (weston, headless): its windows, a minimised
# window with no tray, and a desktop without a wallpaper service.
add_test(NAME tst_WaylandRun
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with-wayland /usr/bin/python3
        ${CMAKE_CURRENT_SOURCE_DIR}/e2e/tst_WaylandRun.py $<TARGET_FILE:tavelin>)
set_tests_properties(tst_WaylandRun PROPERTIES LABELS e2e TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/support;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
