# Run by cpack after the install into its staging tree, before the package
# is made: the manual pages compressed as Debian has them, the copyright
# file and the changelog in the package's documentation directory, and the
# lintian override.

set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${root}/share/doc/${CPACK_PACKAGE_NAME})
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
set(listable OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
  WORLD_READ WORLD_EXECUTE)

find_program(gzip gzip)
if(NOT gzip)
  message(FATAL_ERROR "gzip is needed to build the package")
endif()
if(NOT CPACK_WEAVE_LINKED_WHOLE)
  # Without these cpack would quietly make a package that depends on nothing.
  foreach(tool dpkg-shlibdeps file)
    find_program(found_${tool} ${tool})
    if(NOT found_${tool})
      message(FATAL_ERROR "${tool} is needed to find the libraries the programs link "
                          "(Debian packages dpkg-dev and file)")
    endif()
  endforeach()
endif()

# gzip -9n: the smallest file, and no name or time in it, so that the same
# page always gives the same bytes.
function(compress from to)
  execute_process(COMMAND ${gzip} -9nc ${from} OUTPUT_FILE ${to} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${from}: ${status}")
  endif()
  file(CHMOD ${to} PERMISSIONS ${readable})
endfunction()

file(GLOB pages ${root}/share/man/man*/*.[1-9])
foreach(page IN LISTS pages)
  compress(${page} ${page}.gz)
  file(REMOVE ${page})
endforeach()

file(MAKE_DIRECTORY ${doc})
file(CHMOD ${root}/share/doc ${doc} PERMISSIONS ${listable})
file(COPY ${CPACK_WEAVE_PACKAGING_DIR}/copyright DESTINATION ${doc}
  FILE_PERMISSIONS ${readable})
compress(${CPACK_WEAVE_PACKAGING_DIR}/changelog ${doc}/changelog.gz)

# Only programs linked in whole draw the lintian tag that the override
# answers; an override nothing draws is a complaint of its own.
if(CPACK_WEAVE_LINKED_WHOLE)
  set(overrides ${root}/share/lintian/overrides)
  file(MAKE_DIRECTORY ${overrides})
  file(CHMOD ${root}/share/lintian ${overrides} PERMISSIONS ${listable})
  file(COPY_FILE ${CPACK_WEAVE_PACKAGING_DIR}/lintian-overrides
    ${overrides}/${CPACK_PACKAGE_NAME})
  file(CHMOD ${overrides}/${CPACK_PACKAGE_NAME} PERMISSIONS ${readable})
endif()
