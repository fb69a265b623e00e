tavelin_add_test(tst_ViewerWindow SOURCES gui/tst_ViewerWindow.cpp LIBRARIES tavelin_viewer LABELS gui)
