# Compiler warnings for the project's own targets. CI turns them into errors; a newcomer's
# newer compiler with a new warning still builds by default.
if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
  set(_word_sort_werror_default ON)
else()
  set(_word_sort_werror_default OFF)
endif()
option(WORD_SORT_WARNINGS_AS_ERRORS "Treat compiler warnings as errors"
       ${_word_sort_werror_default})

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
