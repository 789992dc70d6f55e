# The main window's frame drawn with GDI+: ComposeFrame in full and one
# resolution-slider drag step on the headless host, with the skin set copied
# beside the program. A plain program that prints its own figures.
add_executable(bench_win32_compose ${CMAKE_CURRENT_LIST_DIR}/win32_compose.cpp)
target_link_libraries(bench_win32_compose PRIVATE zt_mainwindow zt_test_platform)
add_dependencies(bench_win32_compose skinset)
# The same frames on the layered-window host (the window system's update
# included), at the scale of the monitor.
add_executable(bench_win32_host_frame ${CMAKE_CURRENT_LIST_DIR}/win32_host_frame.cpp)
target_link_libraries(bench_win32_host_frame PRIVATE zt_mainwindow zt_win32 zt_test_platform)
add_dependencies(bench_win32_host_frame skinset)
