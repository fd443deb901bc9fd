# Cross-build for OS/2 (a 32-bit LX console program, WEAVE2.EXE):
#   cmake -S . -B build-os2 -DCMAKE_TOOLCHAIN_FILE=cmake/os2.cmake \
#     [-DOS2_GCC_PREFIX=/opt/os2-gcc] [-DWATCOM=/opt/watcom]
# GCC for a bare 386 (i386-elf-g++, with newlib's C library and libstdc++,
# built without PIC and thread-local storage) compiles the C++; OpenWatcom
# compiles the few system calls (src/platform/os2_calls.c) and links the
# program with its OS/2 C library (cmake/Os2Program.cmake). Each tool is
# taken from the PATH or from the prefix named.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i386)
set(WEAVE_OS2 ON)

set(OS2_GCC_TARGET i386-elf CACHE STRING "Target name of the GCC that compiles the OS/2 program")
set(OS2_GCC_PREFIX "" CACHE PATH "Where that GCC is installed (bin/ below it); empty: from the PATH")
if(NOT WATCOM AND DEFINED ENV{WATCOM})
  set(WATCOM $ENV{WATCOM})
endif()
set(WATCOM "${WATCOM}" CACHE PATH "Where OpenWatcom is installed (h/, lib386/ and binl64/ below it)")
# The compiler checks run in fresh projects that see only these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES OS2_GCC_TARGET OS2_GCC_PREFIX WATCOM)

if(OS2_GCC_PREFIX)
  set(weave_os2_gcc_hints HINTS ${OS2_GCC_PREFIX}/bin NO_DEFAULT_PATH)
endif()
find_program(weave_os2_cxx ${OS2_GCC_TARGET}-g++ ${weave_os2_gcc_hints})
if(NOT weave_os2_cxx)
  message(FATAL_ERROR "${OS2_GCC_TARGET}-g++ not found: put it on the PATH or name its "
                      "prefix with -DOS2_GCC_PREFIX=...")
endif()
set(CMAKE_CXX_COMPILER ${weave_os2_cxx})
get_filename_component(weave_os2_bin ${weave_os2_cxx} DIRECTORY)
set(CMAKE_AR ${weave_os2_bin}/${OS2_GCC_TARGET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${weave_os2_bin}/${OS2_GCC_TARGET}-ranlib CACHE FILEPATH "")

if(WATCOM)
  set(weave_watcom_hints HINTS ${WATCOM}/binl64 ${WATCOM}/binl)
endif()
find_program(WEAVE_WCC386 wcc386 ${weave_watcom_hints})
find_program(WEAVE_WLINK wlink ${weave_watcom_hints})
if(NOT WEAVE_WCC386 OR NOT WEAVE_WLINK)
  message(FATAL_ERROR "OpenWatcom's wcc386 and wlink not found: put them on the PATH or "
                      "name OpenWatcom's directory with -DWATCOM=...")
endif()
if(NOT WATCOM)
  # The tools stand in binl64/ or binl/ below OpenWatcom's directory.
  get_filename_component(WATCOM ${WEAVE_WLINK} DIRECTORY)
  get_filename_component(WATCOM ${WATCOM} DIRECTORY)
endif()

# A bare target links no program of its own: the checks build libraries.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)

# Code for the 386, the least that OS/2 runs on, tuned for the Pentium.
set(CMAKE_CXX_FLAGS_INIT "-march=i386 -mtune=i586")

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
