# The main window's frame: ComposeFrame in full and a resolution-slider drag
# step on the headless host, with the skin set copied beside the binary.
add_executable(bench_main_frame ${CMAKE_CURRENT_LIST_DIR}/main_frame.cpp)
target_link_libraries(bench_main_frame PRIVATE zt_mainwindow zt_test_platform benchmark::benchmark)
add_dependencies(bench_main_frame skinset)
