# zentilectl against zentile-boxsim: set minus its pauses, and doctor.
if(TARGET zentile-boxsim AND TARGET zt_zentilectl)
  add_executable(bench_zentilectl ${CMAKE_CURRENT_LIST_DIR}/zentilectl.cpp
                 ${CMAKE_SOURCE_DIR}/tools/zentilectl/PosixDoctorSystem.cpp)
  target_link_libraries(bench_zentilectl PRIVATE zt_zentilectl zt_posix)
  target_compile_definitions(bench_zentilectl PRIVATE ZENTILE_BOXSIM_PATH="$<TARGET_FILE:zentile-boxsim>")
  add_dependencies(bench_zentilectl zentile-boxsim)
endif()
