# Linux desktops only.
if(WIN32)
    return()
endif()
# The helpers that start X servers for the tests and the demo, six runs of each at once: each run gets
# a server of its own that takes every client. `tst_XServersSideBySide.py PROJECT ROUNDS` stresses
# them for longer.
add_test(NAME tst_XServersSideBySide
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/support/tst_XServersSideBySide.py ${PROJECT_SOURCE_DIR} 1)
# Alone: its six desktops at once load the machine as much as six tests would.
set_tests_properties(tst_XServersSideBySide PROPERTIES LABELS e2e TIMEOUT 600 SKIP_RETURN_CODE 77 RUN_SERIAL TRUE
    ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
