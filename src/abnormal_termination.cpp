#include "abnormal_termination.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The message goes out as these exact bytes: in text mode a Windows console stream would turn
// each line feed into CR LF and so double the carriage returns.
constexpr char abnormal_termination_message[] = "\r\nAbnormal program termination\r\n";

// Flushes what standard output holds, as the runtime would, then writes the message. Allocates
// nothing: it also runs when memory is exhausted.
void write_abnormal_termination_message() noexcept {
  std::fflush(stdout);
  std::fflush(stderr);
#ifdef _WIN32
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::fwrite(abnormal_termination_message, 1, sizeof abnormal_termination_message - 1, stderr);
  std::fflush(stderr);
}

// When memory is so short that the runtime cannot even allocate the std::bad_alloc it means to
// throw, it calls std::terminate instead, and no handler ever sees an exception. The run still
// ends the same way; only the list is left for the operating system to reclaim, since there is
// no stack to unwind.
[[noreturn]] void terminate_abnormally() noexcept {
  write_abnormal_termination_message();
  std::_Exit(abnormal_termination_status);
}

}  // namespace

int run_or_terminate_abnormally(int (*program)()) noexcept {
  std::set_terminate(terminate_abnormally);
  try {
    return program();
  } catch (...) {
    // Catching here is what unwinds the stack; an exception with no handler at all may end the
    // process without releasing anything.
    write_abnormal_termination_message();
    return abnormal_termination_status;
  }
}
