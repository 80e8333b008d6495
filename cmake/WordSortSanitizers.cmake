# An instrumented build for the whole test suite: any memory error or undefined behaviour
# stops the run at once.
include_guard(GLOBAL)

option(WORD_SORT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

# Sets the flags for every target of the including directory and below; a function, so that its
# list of flags stays its own.
function(word_sort_add_sanitizers)
  set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${flags})
  add_link_options(${flags})
endfunction()

if(WORD_SORT_SANITIZE)
  word_sort_add_sanitizers()
endif()
