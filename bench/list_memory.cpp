// Builds one list of N random short words, string_list or std::list<std::string>, sorts it with
// less_nocase, and prints the heap the list takes, where the C library tells it (glibc 2.33 and
// later: mallinfo2), for bench/compare_sorts.py --memory: nothing else here holds more than a
// word at a time, and short words keep their text inside their strings, so the heap is the
// nodes' alone, with the C library's bookkeeping and rounding.
//
// usage: list_memory string_list|std_list N

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <type_traits>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#define WORD_SORT_HAS_MALLINFO2 1
#endif

#include <word_sort/string_list.h>
#include <word_sort/word_order.h>

#include "random_words.h"

namespace {

using word_sort::less_nocase;
using word_sort::string_list;

int usage() {
  std::fputs("usage: list_memory string_list|std_list N\n", stderr);
  return 2;
}

// Bytes of heap handed out and not yet freed, or 0 where the C library does not tell them: its
// own bookkeeping and rounding included, as they are what a program pays for each allocation.
std::size_t heap_in_use() {
#ifdef WORD_SORT_HAS_MALLINFO2
  const struct mallinfo2 told = mallinfo2();
  return told.uordblks + told.hblkhd;
#else
  return 0;
#endif
}

// Builds and sorts the list, and returns the heap it takes.
template <typename List>
std::size_t build_and_sort(std::size_t count) {
  random_words source;
  const std::size_t heap_before = heap_in_use();
  List list;
  for (std::size_t i = 0; i < count; ++i) {
    list.push_back(source.next());
  }
  if constexpr (std::is_same_v<List, string_list>) {
    list.run_merge_sort(less_nocase);
  } else {
    list.sort(less_nocase);
  }
  return heap_in_use() - heap_before;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    return usage();
  }
  const std::size_t count = std::strtoull(argv[2], nullptr, 10);
  std::size_t heap = 0;
  if (std::strcmp(argv[1], "string_list") == 0) {
    heap = build_and_sort<string_list>(count);
  } else if (std::strcmp(argv[1], "std_list") == 0) {
    heap = build_and_sort<std::list<std::string>>(count);
  } else {
    return usage();
  }
  std::printf("%zu words\n", count);
  if (heap != 0) {
    std::printf("heap %zu bytes\n", heap);
  }
  return 0;
}
