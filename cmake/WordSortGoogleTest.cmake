# GoogleTest: the system package where it fits the target, else built from the sources that
# Debian's googletest package ships (as a cross build needs).
set(WORD_SORT_GOOGLETEST_SOURCE_DIR "/usr/src/googletest"
    CACHE PATH "GoogleTest sources, used when no installed GoogleTest fits the target")

if(NOT CMAKE_CROSSCOMPILING)
  find_package(GTest QUIET)
endif()

if(NOT TARGET GTest::gtest_main)
  if(NOT EXISTS "${WORD_SORT_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt")
    message(FATAL_ERROR "GoogleTest not found: install libgtest-dev or googletest, or set "
                        "WORD_SORT_GOOGLETEST_SOURCE_DIR")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory("${WORD_SORT_GOOGLETEST_SOURCE_DIR}" googletest EXCLUDE_FROM_ALL)
  # Newer GoogleTest sources define the namespaced name themselves.
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
endif()

include(GoogleTest)
