# The main window's frame drawn with GDI+: ComposeFrame in full and one
# resolution-slider drag step on the headless host, with the skin set copied
# beside the program. A plain program that prints its own figures.
add_executable(bench_win32_compose ${CMAKE_CURRENT_LIST_DIR}/win32_compose.cpp)
target_link_libraries(bench_win32_compose PRIVATE zt_mainwindow zt_test_platform)
add_dependencies(bench_win32_compose skinset)
