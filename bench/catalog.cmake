add_executable(bench_catalog ${CMAKE_CURRENT_SOURCE_DIR}/bench_catalog.cpp)
target_link_libraries(bench_catalog PRIVATE tavelin_app)
