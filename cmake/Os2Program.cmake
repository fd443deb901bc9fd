# The OS/2 programs. GCC (cmake/os2.cmake) has compiled the C++; ld -r
# merges a program's objects, weavecore and GCC's C and C++ libraries into
# one relocatable object (cmake/os2-object.ld); tools/wlink-object.cc lays
# that out for OpenWatcom's linker; wlink links it with the system calls
# (src/platform/os2_calls.c, compiled by OpenWatcom) and OpenWatcom's OS/2 C
# library into a 32-bit LX program that needs no DLL beyond the system's.

# A program of the build machine, built with its own compiler.
find_program(WEAVE_HOST_CXX NAMES c++ g++ clang++)
if(NOT WEAVE_HOST_CXX)
  message(FATAL_ERROR "No C++ compiler of the build machine (c++) for tools/wlink-object.cc")
endif()
set(weave_wlink_object ${PROJECT_BINARY_DIR}/wlink-object)
add_custom_command(OUTPUT ${weave_wlink_object}
  COMMAND ${WEAVE_HOST_CXX} -std=c++20 -O2 -o ${weave_wlink_object}
    ${PROJECT_SOURCE_DIR}/tools/wlink-object.cc
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/wlink-object.cc VERBATIM)

set(weave_os2_calls ${PROJECT_BINARY_DIR}/os2_calls.obj)
add_custom_command(OUTPUT ${weave_os2_calls}
  COMMAND ${CMAKE_COMMAND} -E env WATCOM=${WATCOM}
    ${WEAVE_WCC386} -zq -bt=os2 -ox -wx -we -i=${WATCOM}/h -i=${WATCOM}/h/os2
    -fo=${weave_os2_calls} ${PROJECT_SOURCE_DIR}/src/platform/os2_calls.c
  DEPENDS ${PROJECT_SOURCE_DIR}/src/platform/os2_calls.c
    ${PROJECT_SOURCE_DIR}/src/platform/os2_calls.h VERBATIM)
add_custom_target(os2_calls DEPENDS ${weave_os2_calls} ${weave_wlink_object})

set(weave_os2_ld ${PROJECT_SOURCE_DIR}/cmake/os2-object.ld)
# wlink reads its systems (os2v2 among them) from wlink.lnk beside it.
get_filename_component(weave_wlink_dir ${WEAVE_WLINK} DIRECTORY)

# weave_os2_program(NAME SOURCES...): NAME.exe in the current build
# directory, from SOURCES (one of them with main()) and weavecore. The
# program's C runtime (src/platform/os2_runtime.cc) is one of its objects,
# so that its heap stands in for the C library's.
function(weave_os2_program name)
  add_library(${name}_objects OBJECT ${ARGN} ${PROJECT_SOURCE_DIR}/src/platform/os2_runtime.cc)
  target_link_libraries(${name}_objects PRIVATE weavecore)
  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${name}.elf)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${name}.o)
  set(program ${CMAKE_CURRENT_BINARY_DIR}/${name}.exe)
  add_custom_command(OUTPUT ${program}
    COMMAND ${CMAKE_CXX_COMPILER} -nostdlib -r -Wl,-d -Wl,--force-group-allocation
      -Wl,-T,${weave_os2_ld} -o ${elf} $<TARGET_OBJECTS:${name}_objects>
      $<TARGET_FILE:weavecore> -Wl,--start-group -lstdc++ -lc -lgcc -Wl,--end-group
    COMMAND ${weave_wlink_object} ${elf} ${object}
    COMMAND ${CMAKE_COMMAND} -E env WATCOM=${WATCOM} WLINK_LNK=${weave_wlink_dir}/wlink.lnk
      ${WEAVE_WLINK} system os2v2 name ${program} option quiet option stack=1m
      file ${object} file ${weave_os2_calls}
    DEPENDS ${name}_objects $<TARGET_OBJECTS:${name}_objects> weavecore os2_calls
      ${weave_os2_calls} ${weave_wlink_object} ${weave_os2_ld}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${program})
  set_target_properties(${name} PROPERTIES OS2_PROGRAM ${program})
endfunction()
