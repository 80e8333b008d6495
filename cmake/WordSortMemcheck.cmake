# Valgrind's settings for `ctest -T memcheck`, which include(CTest) reads: any error or leak
# fails a test. Set in a function, so that nothing but the two cache entries reaches the includer.
include_guard(GLOBAL)

function(word_sort_set_memcheck_options)
  string(JOIN " " options
    # Any error fails the test, with a status no run of the program ends with.
    --error-exitcode=97
    # So does any leak, of whatever kind.
    --leak-check=full --errors-for-leak-kinds=all
    # The end-to-end tests are scripts: follow them into the programs they start...
    --trace-children=yes
    # ...but not into the system's own tools (cmp, od, mktemp...).
    --trace-children-skip=/usr/*,/bin/*
    # Leave the test builds' own operator new (tests/allocation_hooks.cpp), which counts and
    # fails allocations, in place: valgrind would replace it in the executable as it does in the
    # C++ runtime.
    --soname-synonyms=somalloc=nouserintercepts)
  set(MEMORYCHECK_COMMAND_OPTIONS "${options}"
      CACHE STRING "Options for valgrind under ctest -T memcheck")
  set(MEMORYCHECK_SUPPRESSIONS_FILE "${PROJECT_SOURCE_DIR}/tests/memcheck.supp"
      CACHE FILEPATH "Valgrind suppressions under ctest -T memcheck")
endfunction()
word_sort_set_memcheck_options()
