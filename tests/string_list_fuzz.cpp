// libFuzzer's entry: string_list against std::list<std::string> on the operations the bytes
// spell (differential_replay.h); a difference ends the run, and libFuzzer keeps the input.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "differential_replay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string difference = word_sort::differential::replay(data, size);
  if (!difference.empty()) {
    std::fprintf(stderr, "string_list and std::list differ %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
