#include "abnormal_termination.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// The message goes out as these exact bytes: in text mode a Windows console stream would turn
// each line feed into CR LF and so double the carriage returns.
constexpr char abnormal_termination_message[] = "\r\nAbnormal program termination\r\n";

void write_abnormal_termination_message() noexcept {
  std::fflush(stderr);
#ifdef _WIN32
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  std::fwrite(abnormal_termination_message, 1, sizeof abnormal_termination_message - 1, stderr);
  std::fflush(stderr);
}

}  // namespace

int run_or_terminate_abnormally(int (*program)()) noexcept {
  try {
    return program();
  } catch (...) {
    // Catching here is what unwinds the stack; an exception with no handler at all may end the
    // process without releasing anything.
    std::fflush(stdout);
    write_abnormal_termination_message();
    return abnormal_termination_status;
  }
}
