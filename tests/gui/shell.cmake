# The splash and credits windows, the help and web links, the program's resources and its install.
tavelin_add_test(tst_TForm2 SOURCES gui/tst_TForm2.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_TCredits SOURCES gui/tst_TCredits.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_HelpLinks SOURCES gui/tst_HelpLinks.cpp LIBRARIES tavelin_app LABELS gui)
