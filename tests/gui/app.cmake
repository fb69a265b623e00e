# The main window and the application object, offscreen.
tavelin_add_test(tst_TForm1 SOURCES gui/tst_TForm1.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_SettingsPages SOURCES gui/tst_SettingsPages.cpp LIBRARIES tavelin_app LABELS gui)
