tavelin_add_test(tst_Logs SOURCES unit/tst_Logs.cpp LIBRARIES tavelin_cycle LABELS unit)
tavelin_add_test(tst_SingleInstance SOURCES unit/tst_SingleInstance.cpp LIBRARIES tavelin_platform LABELS unit)
tavelin_add_test(tst_Version SOURCES unit/tst_Version.cpp LIBRARIES tavelin_platform LABELS unit)
target_compile_definitions(tst_Version PRIVATE TAVELIN_PROJECT_VERSION="${PROJECT_VERSION}")
