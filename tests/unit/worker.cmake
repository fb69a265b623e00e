tavelin_add_test(tst_HttpClient SOURCES unit/tst_HttpClient.cpp LIBRARIES tavelin_cycle TIMEOUT 120)
tavelin_add_test(tst_DownloadJob SOURCES unit/tst_DownloadJob.cpp LIBRARIES tavelin_cycle TIMEOUT 180)
tavelin_add_test(tst_SourceChecker SOURCES unit/tst_SourceChecker.cpp LIBRARIES tavelin_cycle TIMEOUT 180)
