// Test-only: linked with -Wl,--wrap=__cxa_allocate_exception, so that every throw finds the
// C++ runtime unable to create its exception object, as when memory is exhausted and the
// runtime's emergency pool is empty or was never set up. The runtime then calls std::terminate
// and no handler sees an exception; this stands in for it doing so.

#include <cstddef>
#include <exception>

extern "C" [[noreturn]] void* __wrap___cxa_allocate_exception(std::size_t) noexcept {
  std::terminate();
}
