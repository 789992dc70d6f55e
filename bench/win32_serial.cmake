add_executable(bench_win32_serial ${CMAKE_CURRENT_LIST_DIR}/win32_serial.cpp)
target_link_libraries(bench_win32_serial PRIVATE zt_device zt_win32)
