# Packages of the install tree, made by running `cpack` in a build folder: a tarball and a Debian
# package on Linux, a ZIP for Windows; and `cpack --config CPackSourceConfig.cmake`, the sources
# alone. What the Debian package declares follows from how word_sort is linked
# (word_sort_links_statically), and the same commit gives the same package bytes.
include_guard(GLOBAL)
include(WordSortCompress)

# The release date as Debian's changelog writes it (RFC 2822), and as seconds since 1970, which
# is what SOURCE_DATE_EPOCH holds: `iso_date` is YYYY-MM-DD, midnight UTC.
function(word_sort_release_timestamps iso_date epoch_variable rfc2822_variable)
  if(NOT iso_date MATCHES "^([0-9]+)-([0-9]+)-([0-9]+)$")
    message(FATAL_ERROR "The release date ${iso_date} is not YYYY-MM-DD")
  endif()
  # Days since 1970 (Howard Hinnant's days_from_civil): a year that starts in March puts the
  # leap day last.
  math(EXPR year "${CMAKE_MATCH_1} - (14 - ${CMAKE_MATCH_2}) / 12")
  math(EXPR year_of_era "${year} % 400")
  math(EXPR day_of_year "(153 * ((${CMAKE_MATCH_2} + 9) % 12) + 2) / 5 + ${CMAKE_MATCH_3} - 1")
  math(EXPR days "${year} / 400 * 146097 + ${year_of_era} * 365 + ${year_of_era} / 4 \
- ${year_of_era} / 100 + ${day_of_year} - 719468")
  math(EXPR seconds "${days} * 86400")
  # 1970-01-01 was a Thursday.
  math(EXPR weekday "(${days} + 4) % 7")
  set(weekday_names Sun Mon Tue Wed Thu Fri Sat)
  list(GET weekday_names ${weekday} weekday_name)
  math(EXPR month_index "${CMAKE_MATCH_2} - 1")
  set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET month_names ${month_index} month_name)
  set(${epoch_variable} "${seconds}" PARENT_SCOPE)
  set(${rfc2822_variable}
      "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${CMAKE_MATCH_1} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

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

# The sources alone, named as Debian names an upstream tarball. In a Git work tree the package
# takes the tracked files only (see WordSortCPackOptions.cmake.in); elsewhere it leaves out
# build trees and what editors and Git keep.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME "word-sort_${PROJECT_VERSION}.orig")
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/" "/\\\\.git$" "/\\\\.cache/" "/compile_commands\\\\.json$")
find_package(Git QUIET)

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

# Debian splits what the tarball holds in one: the program and its man page (the install
# component `program`) in word-sort, the list's headers, library and CMake package
# (`development`) in libword-sort-dev, as Debian names the development files of a library.
# Debian package names allow no underscore. A packager who publishes the packages names
# themselves in WORD_SORT_MAINTAINER.
set(WORD_SORT_MAINTAINER "The word_sort project <word-sort@example.org>"
    CACHE STRING "The Debian packages' Maintainer: a name and an e-mail address")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${WORD_SORT_MAINTAINER}")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME "word-sort")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION
    "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "libword-sort-dev")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel")
# Lines of at most 72 characters, as Debian's tools show them.
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION [[
word_sort's list of words, sorted in place by a predicate (C++17)
word_sort's list for C++17 programs: a circular doubly linked list of
words that sorts itself in place, by relinking its nodes, with a
bottom-up merge sort driven by an ordering predicate of the program's
own; and the word order, ignoring letter case, that word_sort sorts by.
A static library, its headers and a CMake package configuration:
find_package(word_sort CONFIG) defines the target word_sort::list.]])
# The program built statically depends on nothing, and a dynamic one on the libraries
# dpkg-shlibdeps finds; the development files, a static library and headers, depend on nothing.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "")
if(word_sort_links_statically)
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "")
else()
  set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
endif()

# The time stamps inside the packages, unless the packager sets SOURCE_DATE_EPOCH: the release
# date, so that one commit gives the same bytes.
word_sort_release_timestamps("${word_sort_release_date}"
  word_sort_release_epoch word_sort_release_date_rfc2822)

if(NOT WIN32)
  # What Debian asks of each package beside its files: its copyright in Debian's machine-readable
  # form and a changelog, both under the package's own name, and, for a static word_sort, the
  # reason it is static. They are installed with the package's component, but only where that
  # component is installed alone, as the Debian packages install theirs: the tarball and a plain
  # `cmake --install` take README.md and LICENSE instead. Being install rules, they are built
  # before cpack copies them.
  set(debian_files "${CMAKE_CURRENT_BINARY_DIR}/debian")
  file(READ "${PROJECT_SOURCE_DIR}/LICENSE" word_sort_license_text)
  string(REGEX REPLACE "\n$" "" word_sort_license_text "${word_sort_license_text}")
  string(REGEX REPLACE "\n\n" "\n.\n" word_sort_license_text "${word_sort_license_text}")
  string(REPLACE "\n" "\n " word_sort_license_text " ${word_sort_license_text}")
  configure_file(cmake/debian/copyright.in "${debian_files}/copyright" @ONLY)
  configure_file(cmake/debian/changelog.in "${debian_files}/changelog" @ONLY)
  word_sort_add_compressed(debian_changelog "${debian_files}/changelog"
    "${debian_files}/changelog.gz")
  foreach(component IN ITEMS PROGRAM DEVELOPMENT)
    string(TOLOWER "${component}" component_name)
    install(FILES "${debian_files}/copyright" "${debian_files}/changelog.gz"
      DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_${component}_PACKAGE_NAME}"
      COMPONENT ${component_name} EXCLUDE_FROM_ALL)
  endforeach()
  if(word_sort_links_statically)
    install(FILES cmake/debian/lintian-overrides
      DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides" RENAME word-sort
      COMPONENT program EXCLUDE_FROM_ALL)
  endif()
endif()

# Read by cpack for each generator it runs; see the file.
configure_file(cmake/WordSortCPackOptions.cmake.in
  "${CMAKE_CURRENT_BINARY_DIR}/WordSortCPackOptions.cmake" @ONLY)
set(CPACK_PROJECT_CONFIG_FILE "${CMAKE_CURRENT_BINARY_DIR}/WordSortCPackOptions.cmake")

include(CPack)
