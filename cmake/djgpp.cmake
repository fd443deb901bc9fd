# Cross-build for DOS with DJGPP (GCC for DOS, i586-pc-msdosdjgpp-g++ with
# libstdc++), the compiler taken from the PATH or from a prefix:
#   cmake -S . -B build-dos -DCMAKE_TOOLCHAIN_FILE=cmake/djgpp.cmake \
#     [-DDJGPP_PREFIX=/opt/djgpp] [-DWEAVE_CWSDPMI=/path/to/CWSDPMI.EXE]
# The program is a 32-bit protected-mode one that needs a DPMI host.
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR i586)
set(WEAVE_DOS ON)

set(DJGPP_TARGET i586-pc-msdosdjgpp CACHE STRING "Target name of the DJGPP cross tools")
set(DJGPP_PREFIX "" CACHE PATH "Where the DJGPP cross tools are installed (bin/ below it); empty: from the PATH")
# The compiler checks run in fresh projects that see only these.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DJGPP_TARGET DJGPP_PREFIX)

if(DJGPP_PREFIX)
  set(weave_djgpp_hints HINTS ${DJGPP_PREFIX}/bin NO_DEFAULT_PATH)
endif()
find_program(weave_djgpp_cxx ${DJGPP_TARGET}-g++ ${weave_djgpp_hints})
find_program(weave_djgpp_cc ${DJGPP_TARGET}-gcc ${weave_djgpp_hints})
if(NOT weave_djgpp_cxx)
  message(FATAL_ERROR "${DJGPP_TARGET}-g++ not found: put the DJGPP cross tools on the "
                      "PATH or name their prefix with -DDJGPP_PREFIX=...")
endif()
set(CMAKE_CXX_COMPILER ${weave_djgpp_cxx})
if(weave_djgpp_cc)
  set(CMAKE_C_COMPILER ${weave_djgpp_cc})
endif()
get_filename_component(weave_djgpp_bin ${weave_djgpp_cxx} DIRECTORY)
set(CMAKE_AR ${weave_djgpp_bin}/${DJGPP_TARGET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${weave_djgpp_bin}/${DJGPP_TARGET}-ranlib CACHE FILEPATH "")
set(CMAKE_STRIP ${weave_djgpp_bin}/${DJGPP_TARGET}-strip CACHE FILEPATH "")

# Code for the 386, the least the program runs on, tuned for the Pentium,
# as DJGPP's own C library is built. (The C++ runtime is as the compiler's
# was built: for a 386, build it with these flags too.)
set(CMAKE_C_FLAGS_INIT "-march=i386 -mtune=i586")
set(CMAKE_CXX_FLAGS_INIT "-march=i386 -mtune=i586")

# DJGPP links a complete DOS program, stub and all, into NAME.exe.
set(CMAKE_EXECUTABLE_SUFFIX .exe)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .exe)

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
