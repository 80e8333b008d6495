# Packages of the install tree, made by running `cpack` in a build folder: a tarball and a
# Debian package on Linux, a ZIP for Windows.
set(CPACK_PACKAGE_NAME "word_sort")
set(CPACK_PACKAGE_VENDOR "The word_sort project")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 72 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION [[
word_sort keeps nine built-in words in a circular doubly linked list,
sorts the list in place, ignoring letter case, in ascending and then in
descending order, and prints both listings. It reads nothing.]])
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_STRIP_FILES ON)
# The architecture in every package's name: the tarball's and the ZIP's say it as CMake does.
set(CPACK_SYSTEM_NAME "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}")
# `cpack --config CPackSourceConfig.cmake` packs the sources alone: no build trees, no Git.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/" "/\\\\.git$" "/\\\\.cache/" "/compile_commands\\\\.json$")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

# Debian package names allow no underscore. The Release binary is static, so it depends on
# nothing. A packager who publishes the package names themselves in WORD_SORT_MAINTAINER.
set(WORD_SORT_MAINTAINER "The word_sort project <word-sort@example.org>"
    CACHE STRING "The Debian package's Maintainer: a name and an e-mail address")
set(CPACK_DEBIAN_PACKAGE_NAME "word-sort")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WORD_SORT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")

if(NOT WIN32)
  # What Debian asks of a package beside the program: its copyright in Debian's machine-readable
  # form, a changelog, both under the package's own name, and the reason the binary is static.
  # The Debian package takes these in place of README.md and LICENSE.
  set(debian_files "${CMAKE_CURRENT_BINARY_DIR}/debian")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" word_sort_license_text)
  string(REGEX REPLACE "\n$" "" word_sort_license_text "${word_sort_license_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" word_sort_license_text "${word_sort_license_text}")
  string(REPLACE "\n" "\n " word_sort_license_text " ${word_sort_license_text}")
  configure_file(cmake/debian/copyright.in "${debian_files}/share/doc/word-sort/copyright" @ONLY)

  # Debian's changelog dates a release as RFC 2822 does; string(TIMESTAMP) writes that form for
  # SOURCE_DATE_EPOCH, so the release date becomes days since 1970 (Howard Hinnant's
  # days_from_civil).
  string(REGEX MATCH "^([0-9]+)-([0-9]+)-([0-9]+)$" _ "${word_sort_release_date}")
  math(EXPR year "${CMAKE_MATCH_1} - (14 - ${CMAKE_MATCH_2}) / 12")  # March starts a year
  math(EXPR year_of_era "${year} % 400")
  math(EXPR day_of_year "(153 * ((${CMAKE_MATCH_2} + 9) % 12) + 2) / 5 + ${CMAKE_MATCH_3} - 1")
  math(EXPR days "${year} / 400 * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 \
- ${year_of_era} / 100 + ${day_of_year} - 719468")
  set(saved_epoch "$ENV{SOURCE_DATE_EPOCH}")
  math(EXPR seconds "${days} * 86400")
  set(ENV{SOURCE_DATE_EPOCH} "${seconds}")
  string(TIMESTAMP word_sort_release_date_rfc2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
  if(saved_epoch STREQUAL "")
    unset(ENV{SOURCE_DATE_EPOCH})
  else()
    set(ENV{SOURCE_DATE_EPOCH} "${saved_epoch}")
  endif()
  configure_file(cmake/debian/changelog.in "${CMAKE_CURRENT_BINARY_DIR}/changelog" @ONLY)
  word_sort_add_compressed(debian_changelog "${CMAKE_CURRENT_BINARY_DIR}/changelog"
    "${debian_files}/share/doc/word-sort/changelog.gz")
  configure_file(cmake/debian/lintian-overrides
    "${debian_files}/share/lintian/overrides/word-sort" COPYONLY)

  # Read by cpack for each generator it runs; see the file.
  configure_file(cmake/WordSortCPackOptions.cmake.in
    "${CMAKE_CURRENT_BINARY_DIR}/WordSortCPackOptions.cmake" @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_BINARY_DIR}/WordSortCPackOptions.cmake")
endif()

include(CPack)
