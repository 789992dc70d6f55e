# Start-up as seen from outside on an X display (scripts/measure-startup).
if(TARGET ZentileMaster)
  add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/startup.cpp)
  target_link_libraries(bench_startup PRIVATE PkgConfig::GTK3)
endif()
