add_executable(bench_fetch ${CMAKE_CURRENT_SOURCE_DIR}/bench_fetch.cpp)
target_link_libraries(bench_fetch PRIVATE tavelin_cycle)

add_executable(bench_one_get ${CMAKE_CURRENT_SOURCE_DIR}/bench_one_get.cpp)
target_link_libraries(bench_one_get PRIVATE CURL::libcurl)
