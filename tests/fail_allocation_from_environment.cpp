// Test-only: turns a build of the whole program into one whose Nth allocation fails, for
// WORD_SORT_FAIL_ALLOCATION=N, and whose run fails if any allocation is still live at exit.
// The shipped program reads no environment.

#include <cstdio>
#include <cstdlib>

#include "allocation_hooks.h"

namespace {

constexpr int leak_status = 99;

struct allocation_failure_from_environment {
  allocation_failure_from_environment() {
    if (const char* n = std::getenv("WORD_SORT_FAIL_ALLOCATION")) {
      allocation_hooks::fail_nth_allocation(std::strtoul(n, nullptr, 10));
    }
  }
  // Runs after main has returned, when everything the program allocated must be released.
  ~allocation_failure_from_environment() {
    const std::size_t live = allocation_hooks::live_block_count();
    if (live != 0) {
      std::fprintf(stderr, "leak: %lu block(s) still allocated at exit\n",
                   static_cast<unsigned long>(live));
      std::fflush(stderr);
      std::_Exit(leak_status);
    }
  }
} const arm_from_environment;

}  // namespace
