// Builds one list of N random words, string_list or std::list<std::string>, sorts it with
// less_nocase, and prints the process's peak resident memory, where the system tells it
// (Linux: VmHWM in /proc/self/status), for bench/compare_sorts.py --memory: nothing else here
// holds more than a word at a time. The peak the parent reads when the process ends would also
// count what the process held before it started this program, a Python interpreter's worth.
//
// usage: list_memory string_list|std_list N

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <list>
#include <string>
#include <type_traits>

#include "random_words.h"
#include "string_list.h"
#include "word_order.h"

namespace {

int usage() {
  std::fputs("usage: list_memory string_list|std_list N\n", stderr);
  return 2;
}

template <typename List>
std::size_t build_and_sort(std::size_t count) {
  random_words source;
  List list;
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(source.next());
  }
  if constexpr (std::is_same_v<List, string_list>) {
    list.run_merge_sort(less_nocase);
  } else {
    list.sort(less_nocase);
  }
  return list.size();
}

// The process's peak resident memory in KiB, or 0 where the system does not tell it.
unsigned long long peak_resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string field;
  while (status >> field) {
    unsigned long long kib = 0;
    if (field == "VmHWM:" && status >> kib) {
      return kib;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return usage();
  }
  const std::size_t count = std::strtoull(argv[2], nullptr, 10);
  std::size_t built = 0;
  if (std::strcmp(argv[1], "string_list") == 0) {
    built = build_and_sort<string_list>(count);
  } else if (std::strcmp(argv[1], "std_list") == 0) {
    built = build_and_sort<std::list<std::string>>(count);
  } else {
    return usage();
  }
  std::printf("%zu words\n", built);
  if (const unsigned long long kib = peak_resident_kib(); kib != 0) {
    std::printf("peak %llu KiB\n", kib);
  }
  return 0;
}
