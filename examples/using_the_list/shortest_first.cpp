// Prints a few words shortest first, and words of one length in alphabetical order, ignoring
// letter case: a predicate of its own, handed to word_sort's list.
#include <cstdio>
#include <string>

#include "string_list.h"
#include "word_order.h"

namespace {

// Strict, so that words of one length that are equal ignoring case keep their order.
bool shorter_first(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : less_nocase(a, b);
}

}  // namespace

int main() {
  string_list words;
  for (const char* word : {"pear", "Fig", "apple", "fig", "kiwi", "Banana"}) {
    words.push_back(word);
  }
  words.run_merge_sort(shorter_first);
  for (const std::string& word : words) {
    std::puts(word.c_str());
  }
}
