#ifndef WORD_SORT_BENCH_RANDOM_WORDS_H
#define WORD_SORT_BENCH_RANDOM_WORDS_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

// The kinds of word the benchmarks draw, each the same sequence in every process:
// - short: 3 to 12 letters from [A-Za-z_], all held in std::string's inline buffer;
// - long: 20 to 40 such letters, each in a buffer of its own;
// - paths: file paths of about 40 to 100 bytes, walked down a generated tree of folders, so that
//   words sorted next to each other share long prefixes;
// - prose: words of 1 to 15 letters drawn from a vocabulary of 4,000 with Zipf-like frequencies,
//   the most common a few times in a hundred, some capitalised, so that many repeat.
enum class word_kind { short_words, long_words, paths, prose };
constexpr std::array<std::pair<word_kind, const char*>, 4> word_kinds{
    {{word_kind::short_words, "short"},
     {word_kind::long_words, "long"},
     {word_kind::paths, "paths"},
     {word_kind::prose, "prose"}}};

class random_words {
 public:
  explicit random_words(word_kind kind = word_kind::short_words) : kind_(kind) {
    if (kind == word_kind::prose) {
      std::vector<double> weights;
      for (std::size_t rank = 1; rank <= prose_vocabulary_size; ++rank) {
        // The commoner a word, the shorter it tends to be: up to 4 letters at rank 1, one more
        // at each power of two, up to 15.
        std::size_t longest = 4;
        for (std::size_t r = rank; r > 1 && longest < 15; r /= 2) {
          ++longest;
        }
        vocabulary_.push_back(letters_word(1 + below(longest), lower_case));
        weights.push_back(1.0 / static_cast<double>(rank));
      }
      prose_rank_ = std::discrete_distribution<std::size_t>(weights.begin(), weights.end());
    }
  }

  std::string next() {
    switch (kind_) {
      case word_kind::short_words:
        return letters_word(3 + below(10), all_letters);
      case word_kind::long_words:
        return letters_word(20 + below(21), all_letters);
      case word_kind::paths:
        return path();
      case word_kind::prose:
        break;
    }
    std::string word = vocabulary_[prose_rank_(random_)];
    if (below(10) == 0) {
      word[0] = static_cast<char>(word[0] - ('a' - 'A'));  // At the start of a sentence.
    }
    return word;
  }

  // A number from 0 to `n` - 1, from the same stream as the words.
  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

 private:
  static constexpr char all_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_";
  static constexpr char lower_case[] = "abcdefghijklmnopqrstuvwxyz";
  static constexpr std::size_t prose_vocabulary_size = 4000;

  template <std::size_t N>
  std::string letters_word(std::size_t length, const char (&letters)[N]) {
    std::string word(length, ' ');
    for (char& c : word) {
      c = letters[below(N - 1)];
    }
    return word;
  }

  // A path down a tree whose every folder has up to 8 subfolders and whose names follow from the
  // folder's place in the tree, so that one folder always has the same name: 3 to 7 folders
  // under one of four roots, then a file name with an extension.
  std::string path() {
    static constexpr const char* roots[] = {"/home/", "/usr/share/", "/srv/projects/", "/var/lib/"};
    static constexpr const char* extensions[] = {".txt", ".cpp", ".h", ".md", ".json", ".png"};
    const std::size_t root = below(4);
    std::string word = roots[root];
    std::uint64_t folder = root + 1;
    const std::size_t depth = 3 + below(5);
    for (std::size_t level = 0; level < depth; ++level) {
      folder = folder * 8 + below(8) + 1;
      word += folder_name(folder);
      word += '/';
    }
    word += letters_word(3 + below(10), lower_case);
    word += extensions[below(6)];
    return word;
  }

  // 4 to 12 letters that depend on `folder` alone, from a few rounds of splitmix64.
  static std::string folder_name(std::uint64_t folder) {
    std::uint64_t state = folder;
    const auto next_bits = [&state] {
      std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      return z ^ (z >> 31);
    };
    std::string name(4 + next_bits() % 9, ' ');
    for (char& c : name) {
      c = lower_case[next_bits() % (sizeof lower_case - 1)];
    }
    return name;
  }

  word_kind kind_;
  std::mt19937 random_{20261213};
  std::vector<std::string> vocabulary_;
  std::discrete_distribution<std::size_t> prose_rank_;
};

#endif  // WORD_SORT_BENCH_RANDOM_WORDS_H
