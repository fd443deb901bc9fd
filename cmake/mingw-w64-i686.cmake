# Cross-build for 32-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-i686):
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(weave_mingw_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${weave_mingw_prefix}-gcc)
set(CMAKE_CXX_COMPILER ${weave_mingw_prefix}-g++)
set(CMAKE_RC_COMPILER ${weave_mingw_prefix}-windres)

# Libraries and headers come from the MinGW tree only; programs from the
# build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${weave_mingw_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
