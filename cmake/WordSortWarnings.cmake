# Compiler warnings for the project's own targets. The presets and CI turn them into errors; a
# newcomer's newer compiler with a new warning still builds by default.
include_guard(GLOBAL)

option(WORD_SORT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

function(word_sort_set_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 $<$<BOOL:${WORD_SORT_WARNINGS_AS_ERRORS}>:/WX>)
  else()
    target_compile_options(${target} PRIVATE
      -Wall -Wextra -Wpedantic -Wconversion -Wsign-conversion -Wshadow -Wold-style-cast
      -Wnon-virtual-dtor -Woverloaded-virtual -Wcast-qual -Wformat=2
      $<$<BOOL:${WORD_SORT_WARNINGS_AS_ERRORS}>:-Werror>)
  endif()
endfunction()
