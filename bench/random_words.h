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

  // A number from 0 to `n` - 1, from the same stream as the words.
  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  std::mt19937 random_{20261213};
  std::uniform_int_distribution<std::size_t> length_{3, 12};
  std::uniform_int_distribution<std::size_t> letter_{0, sizeof letters - 2};
};

#endif  // WORD_SORT_BENCH_RANDOM_WORDS_H
