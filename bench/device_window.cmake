# The window against simulated boxes: the Serial COM switch to the composed,
# connected frame, and apply with the pauses taken out. Headless host, real
# termios ports, zentile-boxsim; the skin set beside the binary.
if(TARGET zentile-boxsim)
  add_executable(bench_device_window ${CMAKE_CURRENT_LIST_DIR}/device_window.cpp)
  target_link_libraries(bench_device_window PRIVATE zt_mainwindow zt_test_platform)
  target_compile_definitions(bench_device_window PRIVATE ZENTILE_BOXSIM_PATH="$<TARGET_FILE:zentile-boxsim>")
  add_dependencies(bench_device_window zentile-boxsim skinset)
endif()
