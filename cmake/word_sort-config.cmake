# Read by find_package(word_sort CONFIG): defines word_sort::list, the list and its word order, a
# static library whose users compile as C++17 or later. Its headers are a file set, which CMake
# makes an include folder from 3.23 on.
if(CMAKE_VERSION VERSION_LESS 3.23)
  set(word_sort_FOUND FALSE)
  set(word_sort_NOT_FOUND_MESSAGE "word_sort::list needs CMake 3.23 or later")
  return()
endif()
include("${CMAKE_CURRENT_LIST_DIR}/word_sort-targets.cmake")
