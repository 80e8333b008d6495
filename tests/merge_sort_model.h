#ifndef WORD_SORT_TESTS_MERGE_SORT_MODEL_H
#define WORD_SORT_TESTS_MERGE_SORT_MODEL_H

// The bottom-up merge sort replayed on a vector, step by step as the algorithm is written down,
// for the tests to hold the list's sort against: the same predicate calls, with the same
// arguments in the same order, and the same final order.

#include <word_sort/string_list.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace word_sort {

// A position `steps` further on, but never past `end`.
inline std::size_t advance_bounded(std::size_t position, std::size_t steps, std::size_t end) {
  return std::min(position + steps, end);
}

// The merge of the half-open runs [first1, last1) and [last1, last2); the list's merge names the
// same runs by their last nodes, included: back1 is last1 - 1 and back2 is last2 - 1. Moving the
// candidate in front of the incumbent settles it there for good, as does passing the incumbent;
// the words are collected in the order they settle, and what is left of either run stays where
// it is, behind them.
inline void model_merge_adjacent_runs(std::vector<std::string>& v, std::size_t first1,
                                      std::size_t last1, std::size_t last2, word_predicate pred) {
  const std::size_t n = last1 - first1;
  std::size_t incumbent = first1;
  std::size_t first2 = last1;
  std::size_t passed = 0;
  std::vector<std::string> settled;
  while (passed < n && first2 != last2) {
    if (pred(v[first2], v[incumbent])) {
      settled.push_back(std::move(v[first2++]));  // The candidate moves in front of the incumbent.
    } else {
      settled.push_back(std::move(v[incumbent++]));
      ++passed;
    }
  }
  std::move(v.begin() + static_cast<std::ptrdiff_t>(incumbent),
            v.begin() + static_cast<std::ptrdiff_t>(last1), std::back_inserter(settled));
  std::move(v.begin() + static_cast<std::ptrdiff_t>(first2),
            v.begin() + static_cast<std::ptrdiff_t>(last2), std::back_inserter(settled));
  std::move(settled.begin(), settled.end(), v.begin() + static_cast<std::ptrdiff_t>(first1));
}

// Sorts `v` as the list sorts itself: positions are indices and the end of the list is index
// `count`; each pass merges neighbouring runs of `width` words, front to back.
inline void model_sort(std::vector<std::string>& v, word_predicate pred) {
  const std::size_t count = v.size();
  const std::size_t end = count;
  for (std::size_t width = 1; count > width; width = 2 * width) {
    std::size_t first = 0;
    std::size_t middle = advance_bounded(0, width, end);
    std::size_t last = advance_bounded(0, 2 * width, end);
    for (std::size_t repetition = 0; repetition < (count + 2 * width) / (2 * width); ++repetition) {
      if (first != end && middle != end) {
        model_merge_adjacent_runs(v, first, middle, last, pred);
        first = last;
        middle = advance_bounded(last, width, end);
        last = advance_bounded(last, 2 * width, end);
      }
    }
  }
}

}  // namespace word_sort

#endif  // WORD_SORT_TESTS_MERGE_SORT_MODEL_H
