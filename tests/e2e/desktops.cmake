# Linux desktops only.
if(WIN32)
    return()
endif()
# The real program on each desktop that people run, against that desktop's own components: the test
# starts them in a session bus and home of its own and reads the desktop's state and screen back.
function(tavelin_add_desktop_test name wrapper)
    add_test(NAME ${name}
        COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/${wrapper} /usr/bin/python3
            ${CMAKE_CURRENT_SOURCE_DIR}/e2e/${name}.py $<TARGET_FILE:tavelin>)
    set_tests_properties(${name} PROPERTIES LABELS "e2e;desktop-env" TIMEOUT 400 SKIP_RETURN_CODE 77
        ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/support;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
endfunction()

tavelin_add_desktop_test(tst_XfceDesktop with-session-bus)
