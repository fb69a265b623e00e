# The main window's pages laid out at the desktop's scale: once per scale, on a screen large enough
# that the window never has to shrink to fit it.
tavelin_add_test(tst_PageLayout SOURCES gui/tst_PageLayout.cpp LIBRARIES tavelin_app LABELS gui
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_SOURCE_DIR}/support/large-screen.json")
get_test_property(tst_PageLayout ENVIRONMENT page_layout_environment)
foreach(scale 1.5 2)
    add_test(NAME tst_PageLayout_scale${scale} COMMAND tst_PageLayout)
    set_tests_properties(tst_PageLayout_scale${scale} PROPERTIES LABELS gui TIMEOUT 300)
    set_tests_properties(tst_PageLayout_scale${scale} PROPERTIES
        ENVIRONMENT "${page_layout_environment};QT_SCALE_FACTOR=${scale}")
endforeach()
