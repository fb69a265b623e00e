tavelin_add_test(tst_Logs SOURCES unit/tst_Logs.cpp LIBRARIES tavelin_cycle LABELS unit)
tavelin_add_test(tst_SingleInstance SOURCES unit/tst_SingleInstance.cpp LIBRARIES tavelin_platform LABELS unit)
