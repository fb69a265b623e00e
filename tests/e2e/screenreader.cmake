# Linux desktops only.
if(WIN32)
    return()
endif()
# The real program driven as a screen reader drives it (AT-SPI), on a virtual desktop of its own.
add_test(NAME tst_ScreenReader
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with-desktop /usr/bin/python3
        ${CMAKE_CURRENT_SOURCE_DIR}/e2e/tst_ScreenReader.py $<TARGET_FILE:tavelin>)
set_tests_properties(tst_ScreenReader PROPERTIES LABELS e2e TIMEOUT 240
    ENVIRONMENT "PYTHONPATH=${CMAKE_CURRENT_SOURCE_DIR}/support;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/support/lsan.supp;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
