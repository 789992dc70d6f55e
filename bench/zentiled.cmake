# zentiled on a private Mosquitto with zentile-boxsim: an MQTT command to the
# first byte of its request; a fleet of daemons, one command per box at once.
if(TARGET zentiled AND TARGET zentile-boxsim AND TARGET zt_mosquitto)
  add_executable(bench_zentiled ${CMAKE_CURRENT_LIST_DIR}/zentiled.cpp)
  target_link_libraries(bench_zentiled PRIVATE zt_mosquitto)
  target_compile_definitions(bench_zentiled PRIVATE ZENTILE_BOXSIM_PATH="$<TARGET_FILE:zentile-boxsim>"
                             ZENTILED_PATH="$<TARGET_FILE:zentiled>")
  add_dependencies(bench_zentiled zentile-boxsim zentiled)
endif()
