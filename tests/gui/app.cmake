# The main window and the application object, offscreen.
tavelin_add_test(tst_MainWindow SOURCES gui/tst_MainWindow.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_SettingsPages SOURCES gui/tst_SettingsPages.cpp LIBRARIES tavelin_app LABELS gui)
