# The Debian package of the host programs, written by `cpack -G DEB` in a
# build tree: the programs in /usr/bin, the manual page under each name,
# the copyright file and the changelog. The install rules put the programs
# and pages in place; cmake/PackageDocs.cmake compresses the pages and adds
# the documents, as Debian has them.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME weave)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "routing generator for FidoNet nodes")
file(READ ${PROJECT_SOURCE_DIR}/packaging/description CPACK_DEBIAN_PACKAGE_DESCRIPTION)
string(STRIP "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}" CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The same as in the changelog's entries.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "weave developers <weave@fidonet.example>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION mail)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Programs linked in whole need no shared library, so the package depends on
# nothing; otherwise dpkg-shlibdeps finds what they link.
if(WEAVE_LINK_WHOLE)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
else()
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

# Read by cmake/PackageDocs.cmake when cpack runs.
set(CPACK_WEAVE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(CPACK_WEAVE_LINKED_WHOLE ${WEAVE_LINK_WHOLE})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageDocs.cmake)

include(CPack)
