# nlohmann-json from Debian's nlohmann-json3-dev, header-only, as the target
# zt_json. A cross build must not search /usr/include (it holds the Linux C
# library's headers), so it reaches the JSON headers through a folder of the
# build tree that holds nothing but a link to them, as it compiles
# GoogleTest from the sources Debian installs.
set(ZENTILE_NLOHMANN_JSON_DIR /usr/include/nlohmann CACHE PATH "nlohmann-json headers (the folder holding json.hpp)")
if(NOT EXISTS ${ZENTILE_NLOHMANN_JSON_DIR}/json.hpp)
  message(FATAL_ERROR "nlohmann-json not found in ${ZENTILE_NLOHMANN_JSON_DIR} (scripts/setup installs nlohmann-json3-dev)")
endif()
add_library(zt_json INTERFACE)
if(CMAKE_CROSSCOMPILING)
  set(zt_json_include ${CMAKE_BINARY_DIR}/json-include)
  file(MAKE_DIRECTORY ${zt_json_include})
  file(CREATE_LINK ${ZENTILE_NLOHMANN_JSON_DIR} ${zt_json_include}/nlohmann SYMBOLIC)
  target_include_directories(zt_json SYSTEM INTERFACE ${zt_json_include})
endif()
