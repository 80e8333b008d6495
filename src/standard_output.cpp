#include "standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool flush_standard_output() noexcept {
  // errno is deliberately not cleared first: a runtime may write the report line by line (the
  // Windows one does), and then the error number left by the write that failed is the only
  // description of the error there is.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
    return true;
  }
  const int error = errno;
  if (error != 0) {
    std::fprintf(stderr, "word_sort: write error: %s\n", std::strerror(error));
  } else {
    std::fputs("word_sort: write error\n", stderr);
  }
  return false;
}
