# zentile-align: one pattern frame at 3840 x 2160 with the platform's drawing.
add_executable(bench_align_frame ${CMAKE_CURRENT_LIST_DIR}/align_frame.cpp)
target_link_libraries(bench_align_frame PRIVATE zt_align zt_test_platform benchmark::benchmark)
