# Finds GoogleTest for the unit tests and makes GTest::gtest_main and the GoogleTest module's
# commands available: the installed package where it fits the target; else the sources Debian's
# googletest package ships (as a cross build needs); else, only when asked, a pinned release
# downloaded. Without any of them the configuration stops at once and says what to do.
include_guard(GLOBAL)
include(FetchContent)

option(WORD_SORT_FETCH_GOOGLETEST "Download GoogleTest when no installed copy is found" OFF)

# A source folder given to FetchContent takes the place of any installed package, so it is only
# given when no installed package fits, unless the configuration gives one itself: the clang
# preset does, since the installed package is built for another standard library than libc++.
if(DEFINED FETCHCONTENT_SOURCE_DIR_GOOGLETEST)
  if(NOT EXISTS "${FETCHCONTENT_SOURCE_DIR_GOOGLETEST}/CMakeLists.txt")
    message(FATAL_ERROR "The tests need GoogleTest's sources in "
      "${FETCHCONTENT_SOURCE_DIR_GOOGLETEST}, and they are not there. Install them (Debian: "
      "googletest), or build the program alone with -DBUILD_TESTING=OFF.")
  endif()
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND AND EXISTS /usr/src/googletest/CMakeLists.txt)
    set(FETCHCONTENT_SOURCE_DIR_GOOGLETEST /usr/src/googletest)
  elseif(NOT GTest_FOUND AND NOT WORD_SORT_FETCH_GOOGLETEST)
    message(FATAL_ERROR "The tests need GoogleTest, and none is installed. Install it "
      "(Debian: libgtest-dev), or build the program alone with -DBUILD_TESTING=OFF, or let the "
      "build download GoogleTest with -DWORD_SORT_FETCH_GOOGLETEST=ON.")
  endif()
endif()

FetchContent_Declare(googletest
  URL https://github.com/google/googletest/archive/refs/tags/release-1.12.1.tar.gz
  URL_HASH SHA256=81964fe578e9bd7c94dfdb09c8e4d6e6759e19967e397dbea48d1c10e45d0df2
  FIND_PACKAGE_ARGS NAMES GTest)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
FetchContent_MakeAvailable(googletest)
# GoogleTest built from source before 1.13 defines only the plain target name.
if(NOT TARGET GTest::gtest_main)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()
include(GoogleTest)
