# The Windows services under Wine: the named mutex, the Credential Manager, the wallpaper and the
# known folders, each through the system's own calls.
if(NOT WIN32)
    return()
endif()
tavelin_add_test(tst_WindowsPlatform SOURCES windows/tst_WindowsPlatform.cpp LIBRARIES tavelin_platform LABELS unit)
