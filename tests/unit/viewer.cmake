tavelin_add_test(tst_AspectFit SOURCES unit/tst_AspectFit.cpp LIBRARIES tavelin_viewer)
tavelin_add_test(tst_PcxReader SOURCES unit/tst_PcxReader.cpp LIBRARIES tavelin_viewer)
