// Prints a few words, those whose length is nearest the first word's first, and words equally
// near in alphabetical order, ignoring letter case: a rule with state, a lambda that captures the
// length, handed to word_sort's list.
#include <word_sort/string_list.h>
#include <word_sort/word_order.h>

#include <cstddef>
#include <cstdio>
#include <string>

int main() {
  word_sort::string_list words{"pear", "Fig", "apple", "fig", "kiwi", "Banana"};
  const std::size_t preferred = words.front().size();
  const auto distance = [preferred](const std::string& word) {
    return word.size() > preferred ? word.size() - preferred : preferred - word.size();
  };
  // Strict, so that words equally near that are equal ignoring case keep their order.
  words.sort([&distance](const std::string& a, const std::string& b) {
    return distance(a) != distance(b) ? distance(a) < distance(b) : word_sort::less_nocase(a, b);
  });
  for (const std::string& word : words) {
    std::puts(word.c_str());
  }
}
