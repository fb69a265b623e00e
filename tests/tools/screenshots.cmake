# The screenshots are made on Linux desktops.
if(WIN32)
    return()
endif()
# Pictures of the main window's pages (scripts/screenshots runs it at more than one scale).
add_executable(page-screenshots ${CMAKE_CURRENT_LIST_DIR}/PageScreenshots.cpp)
target_link_libraries(page-screenshots PRIVATE tavelin_app tavelin_testsupport)
# The time-lapse window for the README.
add_executable(time-lapse-screenshot ${CMAKE_CURRENT_LIST_DIR}/TimeLapseScreenshot.cpp)
target_link_libraries(time-lapse-screenshot PRIVATE tavelin_viewer tavelin_testsupport Qt6::Test)
