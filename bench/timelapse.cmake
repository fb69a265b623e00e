add_executable(bench_timelapse ${CMAKE_CURRENT_SOURCE_DIR}/bench_timelapse.cpp)
target_link_libraries(bench_timelapse PRIVATE tavelin_viewer Qt6::Test)
