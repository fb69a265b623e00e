tavelin_add_test(tst_TForm3 SOURCES gui/tst_TForm3.cpp LIBRARIES tavelin_viewer LABELS gui)
