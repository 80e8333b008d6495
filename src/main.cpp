#include <word_sort/string_list.h>
#include <word_sort/word_order.h>

#include <cstdio>
#include <string>

#include "abnormal_termination.h"
#include "standard_output.h"

namespace {

// Appended in this order; the order decides how words that differ only in letter case end up.
constexpr const char* built_in_words[] = {
    "drive_crazed", "hey", "Hey", "Babe", "drive", "Me", "crazed", "Drive_crazed", "Drive",
};

void print_words(const word_sort::string_list& words) {
  for (const std::string& word : words) {
    std::printf("%s\n", word.c_str());
  }
}

// Sorts the words ascending and lists them, then sorts that result descending and lists it
// again under a heading. The list is released on the way out, also when appending runs out of
// memory.
void write_report() {
  word_sort::string_list words;
  for (const char* word : built_in_words) {
    words.push_back(word);
  }

  words.run_merge_sort(word_sort::less_nocase);
  print_words(words);

  words.run_merge_sort(word_sort::greater_equal_nocase);
  std::printf("\nBackwards:\n\n");
  print_words(words);
}

int run_word_sort() {
  write_report();
  // The report is the program's only product: if it did not all get out, the run failed.
  return flush_standard_output() ? 0 : write_error_status;
}

}  // namespace

// Arguments, environment and standard input are deliberately ignored.
int main() { return run_or_terminate_abnormally(run_word_sort); }
