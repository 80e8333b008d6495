# Packages of the install tree, made by running `cpack` in a build folder: a tarball and a
# Debian package on Linux, a ZIP for Windows.
set(CPACK_PACKAGE_NAME "word_sort")
set(CPACK_PACKAGE_VENDOR "The word_sort project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "word_sort keeps nine built-in words in a circular doubly linked list, sorts the list in place, ignoring letter case, in ascending and then in descending order, and prints both listings. It reads nothing.")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

# Debian package names allow no underscore. The Release binary is static, so it depends on
# nothing.
set(CPACK_DEBIAN_PACKAGE_NAME "word-sort")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The word_sort project")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")

include(CPack)
