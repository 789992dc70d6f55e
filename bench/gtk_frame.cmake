# The main window's frame on the GTK host and a private Xvfb (GDK_SCALE=2 for
# 200 %), with the skin set copied beside the binary.
if(TARGET zt_gtk)
  add_executable(bench_gtk_frame ${CMAKE_CURRENT_LIST_DIR}/gtk_frame.cpp)
  target_link_libraries(bench_gtk_frame PRIVATE zt_mainwindow zt_gtk zt_test_platform benchmark::benchmark)
  add_dependencies(bench_gtk_frame skinset)
endif()
