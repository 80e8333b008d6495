// Builds one list of N random words, string_list or std::list<std::string>, sorts it with
// less_nocase and exits. bench/compare_sorts.py --memory reads the process's peak resident
// memory: nothing else here holds more than a word at a time.
//
// usage: list_memory string_list|std_list N

#include <cstdio>
#include <cstdlib>
#include <cstring>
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
  return 0;
}
