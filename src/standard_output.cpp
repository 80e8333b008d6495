#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool flush_standard_output() noexcept {
  errno = 0;
  const bool flush_failed = std::fflush(stdout) != 0;
  const int error = errno;
  if (!flush_failed && !std::ferror(stdout)) {
    return true;
  }
  // A write that failed before this flush has left no error number behind; then there is no
  // description to give.
  if (error != 0) {
    std::fprintf(stderr, "word_sort: write error: %s\n", std::strerror(error));
  } else {
    std::fputs("word_sort: write error\n", stderr);
  }
  return false;
}
