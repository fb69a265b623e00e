tavelin_add_test(tst_HttpClient SOURCES unit/tst_HttpClient.cpp LIBRARIES tavelin_cycle TIMEOUT 120)
tavelin_add_test(tst_DownloadJob SOURCES unit/tst_DownloadJob.cpp LIBRARIES tavelin_cycle TIMEOUT 180)
# Under Wine the checker's test once crashed in one of its worker threads, and the cause is not found
# yet (issue 25); the Windows build leaves it out until it is.
if(NOT WIN32)
    tavelin_add_test(tst_SourceChecker SOURCES unit/tst_SourceChecker.cpp LIBRARIES tavelin_cycle TIMEOUT 180)
endif()
