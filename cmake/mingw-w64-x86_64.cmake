# Cross build for 64-bit Windows with mingw-w64 (Debian's posix-thread flavour,
# so std::thread and std::mutex work). scripts/build-windows uses this file.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZENTILE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ZENTILE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZENTILE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZENTILE_MINGW_TRIPLE}-windres)

# Libraries, headers and CMake packages come from the mingw-w64 tree only, so
# nothing of the Linux system (GTK, Cairo, the Linux GoogleTest) is found.
set(CMAKE_FIND_ROOT_PATH /usr/${ZENTILE_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the cross-built test programs under Wine, in the build tree's
# own prefix (scripts/wine-run).
get_filename_component(_zt_root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_zt_root}/scripts/wine-run)
