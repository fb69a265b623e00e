add_executable(bench_onlynew ${CMAKE_CURRENT_SOURCE_DIR}/bench_onlynew.cpp)
target_link_libraries(bench_onlynew PRIVATE tavelin_viewer)
