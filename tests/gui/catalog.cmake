tavelin_add_test(tst_SortedCheckList SOURCES gui/tst_SortedCheckList.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_ListEditorPage SOURCES gui/tst_ListEditorPage.cpp LIBRARIES tavelin_app LABELS gui)
