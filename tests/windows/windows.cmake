# The Windows services under Wine: the named mutex, the Credential Manager, the wallpaper and the
# known folders, each through the system's own calls.
if(NOT WIN32)
    return()
endif()
tavelin_add_test(tst_WindowsPlatform SOURCES windows/tst_WindowsPlatform.cpp LIBRARIES tavelin_platform LABELS unit)

# The real program under Wine on a virtual desktop: wallpaper, archive, proxy password, second start
# and close.
add_executable(credential-tool windows/CredentialTool.cpp)
target_link_libraries(credential-tool PRIVATE tavelin_platform Qt6::Core)
# The folder a user unpacks, where scripts/build-windows made one; otherwise the build's own program.
set(TAVELIN_WINDOWS_FOLDER "" CACHE PATH "The unpacked Windows folder that the end-to-end test runs")
if(TAVELIN_WINDOWS_FOLDER)
    set(windows_program ${TAVELIN_WINDOWS_FOLDER}/Tavelin.exe)
else()
    set(windows_program $<TARGET_FILE:tavelin>)
endif()
add_test(NAME tst_WindowsRun
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/support/with-desktop /usr/bin/python3
        ${CMAKE_CURRENT_SOURCE_DIR}/windows/tst_WindowsRun.py ${CMAKE_CURRENT_SOURCE_DIR}/support/with-wine
        ${windows_program} $<TARGET_FILE:credential-tool>)
set_tests_properties(tst_WindowsRun PROPERTIES LABELS e2e TIMEOUT 600 ENVIRONMENT "${test_environment}")

# The real program under Wine on two monitors of different sizes (Xorg's dummy driver), each monitor
# with its own pictures.
add_test(NAME tst_WindowsMonitorsRun
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/windows/tst_WindowsMonitorsRun.py
        ${CMAKE_CURRENT_SOURCE_DIR}/support/with-wine ${windows_program})
set_tests_properties(tst_WindowsMonitorsRun PROPERTIES LABELS e2e TIMEOUT 600 SKIP_RETURN_CODE 77
    ENVIRONMENT "${test_environment}")

# The windows on Qt's own Windows platform rather than offscreen.
tavelin_add_test(tst_WindowsWindows SOURCES windows/tst_WindowsWindows.cpp LIBRARIES tavelin_app LABELS gui)
get_test_property(tst_WindowsWindows ENVIRONMENT windows_environment)
set_tests_properties(tst_WindowsWindows PROPERTIES ENVIRONMENT "${windows_environment};QT_QPA_PLATFORM=windows")
