add_executable(bench_put ${CMAKE_CURRENT_SOURCE_DIR}/bench_put.cpp)
target_link_libraries(bench_put PRIVATE tavelin_platform)

add_executable(bench_raw_put ${CMAKE_CURRENT_SOURCE_DIR}/bench_raw_put.cpp)
target_include_directories(bench_raw_put PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_raw_put PRIVATE X11::X11)
