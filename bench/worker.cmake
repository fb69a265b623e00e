add_executable(bench_fetch ${CMAKE_CURRENT_SOURCE_DIR}/bench_fetch.cpp)
target_link_libraries(bench_fetch PRIVATE tavelin_cycle)
