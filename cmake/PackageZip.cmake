# The archive of the Win32 or the DOS program, written by `cpack -G ZIP` in
# its build tree: the program, the manual and a READ.ME as DOS text files,
# and the example node (the Squish one) in 8.3 names. The DOS archive also
# holds the DPMI host CWSDPMI.EXE, taken from WEAVE_CWSDPMI, with the note
# that says where its sources are.

if(WEAVE_DOS)
  set(weave_zip_program weave16)
  set(weave_zip_packaging ${PROJECT_SOURCE_DIR}/packaging/dos)
  set(CPACK_PACKAGE_FILE_NAME weave16-${PROJECT_VERSION}-dos)
else()
  set(weave_zip_program weave32)
  set(weave_zip_packaging ${PROJECT_SOURCE_DIR}/packaging/win32)
  set(CPACK_PACKAGE_FILE_NAME weave32-${PROJECT_VERSION}-win32)
endif()
string(TOUPPER ${weave_zip_program}.exe weave_zip_exe)

find_program(WEAVE_GROFF groff)
if(NOT WEAVE_GROFF)
  message(STATUS "groff not found: the archive cannot be made (Debian package groff-base)")
  install(CODE "message(FATAL_ERROR \"The archive needs groff to set the manual as text\")")
endif()

# The DOS text files, made at build time.
set(weave_text_dir ${PROJECT_BINARY_DIR}/dos-text)
set(weave_text_files)
function(weave_dos_text from to)
  set(out ${weave_text_dir}/${to})
  set(groff)
  if(ARGN STREQUAL "MANUAL")
    set(groff -DGROFF=${WEAVE_GROFF})
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DIN=${from} -DOUT=${out} ${groff}
      -P ${PROJECT_SOURCE_DIR}/cmake/DosText.cmake
    DEPENDS ${from} ${PROJECT_SOURCE_DIR}/cmake/DosText.cmake VERBATIM)
  set(weave_text_files ${weave_text_files} ${out} PARENT_SCOPE)
endfunction()

if(WEAVE_GROFF)
  weave_dos_text(${PROJECT_SOURCE_DIR}/man/weave32.1 WEAVE.TXT MANUAL)
endif()
weave_dos_text(${weave_zip_packaging}/READ.ME READ.ME)
set(weave_example ${PROJECT_SOURCE_DIR}/examples/node)
foreach(file weavegen.cfg route.cfg routes.rf trust.tf)
  string(TOUPPER ${file} name)
  weave_dos_text(${weave_example}/${file} EXAMPLE/${name})
endforeach()
file(GLOB weave_nodelists RELATIVE ${weave_example}/nodelist ${weave_example}/nodelist/nodelist.*)
foreach(file IN LISTS weave_nodelists)
  string(TOUPPER ${file} name)
  weave_dos_text(${weave_example}/nodelist/${file} EXAMPLE/NODELIST/${name})
endforeach()
if(WEAVE_DOS)
  weave_dos_text(${weave_zip_packaging}/CWSDPMI.TXT CWSDPMI.TXT)
endif()
add_custom_target(dos_text ALL DEPENDS ${weave_text_files})

install(PROGRAMS $<TARGET_FILE:${weave_zip_program}> DESTINATION . RENAME ${weave_zip_exe})
foreach(file IN LISTS weave_text_files)
  file(RELATIVE_PATH name ${weave_text_dir} ${file})
  get_filename_component(dir ${name} DIRECTORY)
  if(NOT dir)
    set(dir .)
  endif()
  install(FILES ${file} DESTINATION ${dir})
endforeach()

if(WEAVE_DOS)
  set(WEAVE_CWSDPMI "" CACHE FILEPATH "CWSDPMI.EXE, the DPMI host that the DOS archive holds")
  if(WEAVE_CWSDPMI AND EXISTS ${WEAVE_CWSDPMI})
    install(PROGRAMS ${WEAVE_CWSDPMI} DESTINATION . RENAME CWSDPMI.EXE)
  else()
    message(STATUS "WEAVE_CWSDPMI names no CWSDPMI.EXE: the DOS archive cannot be made")
    install(CODE "message(FATAL_ERROR \"The DOS archive needs CWSDPMI.EXE: configure with -DWEAVE_CWSDPMI=/path/to/CWSDPMI.EXE\")")
  endif()
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME weave)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES OFF)
include(CPack)
