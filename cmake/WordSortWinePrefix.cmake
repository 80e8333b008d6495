# The Wine prefix that the tests of a Windows build run in (see cmake/mingw-w64-x86_64.cmake,
# which finds Wine and makes it the emulator). A CTest fixture makes the prefix before the first
# test that needs it, once, so that tests started in parallel do not race to make it, and ends
# its wineserver after the last; what Wine says while it makes the prefix stays in the fixture's
# own log. word_sort_require_emulator(TEST) puts a test in the fixture; elsewhere it does nothing.
include_guard(GLOBAL)

if(WIN32 AND CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  message(FATAL_ERROR "The tests of a Windows build run under Wine, which is not installed. "
    "Install it (Debian: wine), or configure with -DBUILD_TESTING=OFF to build without them.")
endif()

if(WORD_SORT_WINE_PREFIX)
  find_program(BASH_PROGRAM bash REQUIRED)
  add_test(NAME wine_prefix.make COMMAND ${CMAKE_COMMAND} -E env
    "WINEPREFIX=${WORD_SORT_WINE_PREFIX}" WINEDEBUG=-all "${WORD_SORT_WINEBOOT}" --init)
  # The server may have ended by itself since the last test; --kill then fails, --wait not.
  add_test(NAME wine_prefix.end COMMAND ${CMAKE_COMMAND} -E env
    "WINEPREFIX=${WORD_SORT_WINE_PREFIX}" "${BASH_PROGRAM}" -c "\"$0\" --kill; \"$0\" --wait"
    "${WORD_SORT_WINESERVER}")
  set_tests_properties(wine_prefix.make PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
  set_tests_properties(wine_prefix.end PROPERTIES FIXTURES_CLEANUP wine_prefix)
endif()

function(word_sort_require_emulator test_name)
  if(WORD_SORT_WINE_PREFIX)
    set_tests_properties(${test_name} PROPERTIES FIXTURES_REQUIRED wine_prefix)
  endif()
endfunction()
