# An instrumented build for the whole test suite: any memory error or undefined behaviour
# stops the run at once.
option(WORD_SORT_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(WORD_SORT_SANITIZE)
  set(_word_sort_sanitizer_flags
      -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_word_sort_sanitizer_flags})
  add_link_options(${_word_sort_sanitizer_flags})
endif()
