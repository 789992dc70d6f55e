# zentile-align: a key press to the first byte of its request on the wire.
add_executable(bench_align_key ${CMAKE_CURRENT_LIST_DIR}/align_key.cpp)
target_link_libraries(bench_align_key PRIVATE zt_align zt_test_platform benchmark::benchmark)
