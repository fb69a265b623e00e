tavelin_add_test(tst_HttpClient SOURCES unit/tst_HttpClient.cpp LIBRARIES tavelin_cycle TIMEOUT 120)
tavelin_add_test(tst_getimage SOURCES unit/tst_getimage.cpp LIBRARIES tavelin_cycle TIMEOUT 180)
