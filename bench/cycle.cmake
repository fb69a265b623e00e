add_executable(bench_cycle ${CMAKE_CURRENT_SOURCE_DIR}/bench_cycle.cpp)
target_link_libraries(bench_cycle PRIVATE tavelin_viewer)
add_executable(bench_stall_probe ${CMAKE_CURRENT_SOURCE_DIR}/bench_stall_probe.cpp)
target_link_libraries(bench_stall_probe PRIVATE X11::X11)
