tavelin_add_test(tst_ViewerWindow SOURCES gui/tst_ViewerWindow.cpp LIBRARIES tavelin_viewer LABELS gui)
tavelin_add_test(tst_TimeLapseWindow SOURCES gui/tst_TimeLapseWindow.cpp LIBRARIES tavelin_viewer LABELS gui)
target_compile_definitions(tst_TimeLapseWindow PRIVATE
    TAVELIN_TIME_LAPSE_HELP="${PROJECT_BINARY_DIR}/share/tavelin/help/timelapse.htm")
target_compile_definitions(tst_ViewerWindow PRIVATE
    TAVELIN_VIEWER_HELP="${PROJECT_BINARY_DIR}/share/tavelin/help/viewer.htm")
