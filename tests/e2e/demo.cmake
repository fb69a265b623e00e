# Linux desktops only.
if(WIN32)
    return()
endif()
# The demo scripts on a machine with a display of its own: the demo keeps off the user's desktop.
add_test(NAME tst_DemoScripts
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with-desktop /usr/bin/python3
        ${CMAKE_CURRENT_SOURCE_DIR}/e2e/tst_DemoScripts.py ${PROJECT_SOURCE_DIR})
set_tests_properties(tst_DemoScripts PROPERTIES LABELS e2e TIMEOUT 300)
