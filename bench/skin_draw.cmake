add_executable(bench_skin_draw ${CMAKE_CURRENT_LIST_DIR}/skin_draw.cpp)
target_link_libraries(bench_skin_draw PRIVATE zt_skin zt_test_platform benchmark::benchmark)
