#ifndef WORD_SORT_BENCH_RANDOM_WORDS_H
#define WORD_SORT_BENCH_RANDOM_WORDS_H

#include <cstddef>
#include <random>
#include <string>

// The benchmarks' words: 3 to 12 letters from [A-Za-z_], the same sequence in every process.
class random_words {
 public:
  std::string next() {
    std::string word(length_(random_), ' ');
    for (char& c : word) {
      c = letters[letter_(random_)];
    }
    return word;
  }

 private:
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  std::mt19937 random_{20261213};
  std::uniform_int_distribution<std::size_t> length_{3, 12};
  std::uniform_int_distribution<std::size_t> letter_{0, sizeof letters - 2};
};

#endif  // WORD_SORT_BENCH_RANDOM_WORDS_H
