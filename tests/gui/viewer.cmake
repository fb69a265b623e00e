tavelin_add_test(tst_ViewerWindow SOURCES gui/tst_ViewerWindow.cpp LIBRARIES tavelin_viewer LABELS gui)
tavelin_add_test(tst_TimeLapseWindow SOURCES gui/tst_TimeLapseWindow.cpp LIBRARIES tavelin_viewer LABELS gui)
