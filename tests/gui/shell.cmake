# The splash and credits windows, the help and web links, the program's resources and its install.
tavelin_add_test(tst_SplashScreen SOURCES gui/tst_SplashScreen.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_CreditsWindow SOURCES gui/tst_CreditsWindow.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_HelpLinks SOURCES gui/tst_HelpLinks.cpp LIBRARIES tavelin_app LABELS gui)
tavelin_add_test(tst_Resources SOURCES unit/tst_Resources.cpp LIBRARIES tavelin_app LABELS unit)
# The install check installs the built program and documents into a temporary prefix.
add_dependencies(tst_Resources tavelin)
target_compile_definitions(tst_Resources PRIVATE TAVELIN_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TAVELIN_CMAKE_COMMAND="${CMAKE_COMMAND}" TAVELIN_PROJECT_VERSION="${PROJECT_VERSION}")
# A build without the help compiler has no compiled help to check.
if(TARGET tavelin_documents)
    add_dependencies(tst_Resources tavelin_documents)
    target_compile_definitions(tst_Resources PRIVATE TAVELIN_COMPILED_HELP=1)
endif()
