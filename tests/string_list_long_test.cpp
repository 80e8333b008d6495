// The sort on lists long enough to look ahead (see src/string_list_look_ahead.h). They take
// most of the suite's time, and under valgrind far more, so they form an executable of their own.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>

#include "recorded_sort.h"
#include "string_list.h"

namespace {

using RunMergeSortOnALongList = RecordedSortTest;

// A length for the look-ahead, and what its binary form makes the sort meet. The look-ahead
// works on lists of 2^14 words or more; its skip links reach 64 nodes along a stream, and what
// it writes depends on where runs start and end, so on the length's low bits.
struct look_ahead_length {
  std::size_t words;
  const char* why;
};
void PrintTo(const look_ahead_length& length, std::ostream* out) { *out << length.words; }

class LookAheadLengths : public RecordedSortTest,
                         public testing::WithParamInterface<look_ahead_length> {};

// Every predicate, and inputs on which every merge moves a whole run with one relink (always
// true, a sorted list re-sorted the other way) or passes a whole run (always false): that is
// where the look-ahead and the merge's notes meet at a run's first node.
TEST_P(LookAheadLengths, MakeTheSameCallsAsTheModel) {
  const look_ahead_length length = GetParam();
  SCOPED_TRACE(length.why);
  const words input = random_words(length.words, 5);
  words ascending = input;
  std::stable_sort(ascending.begin(), ascending.end(), by_key);
  const struct {
    const char* name;
    const words& input;
    word_predicate pred;
  } cases[] = {
      {"strict", input, key_less},
      {"non-strict", input, key_greater_equal},
      {"inconsistent", input, coin_toss},
      {"always true: every second run moves whole", input, always_true},
      {"always false: every first run is passed whole", input, always_false},
      {"sorted, re-sorted the other way: every second run moves whole", ascending,
       key_greater_equal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_calls_and_order_of_the_model(c.input, c.pred);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, LookAheadLengths,
    testing::Values(
        look_ahead_length{16383, "2^14 - 1: the longest list that sorts without skip links"},
        look_ahead_length{16384, "2^14: the shortest list that looks ahead; only whole pairs"},
        look_ahead_length{16385, "2^14 + 1: a trailing run of one node, alone until the last pass"},
        look_ahead_length{16384 + 63,
                          "2^14 + 2^6 - 1: trailing runs one node short of a full "
                          "run, then a lone run just shorter than a skip link"},
        look_ahead_length{16384 + 64, "2^14 + 2^6: a lone trailing run as long as a skip link"},
        look_ahead_length{16384 + 65,
                          "2^14 + 2^6 + 1: a pair of 64 and 1, then a lone run just "
                          "longer than a skip link"},
        look_ahead_length{32767,
                          "2^15 - 1: every pass ends on a pair whose second run is one "
                          "node short; the back walker starts on a lone node"},
        look_ahead_length{20001,
                          "2^14 + 3617, of mixed bits: in some passes a last pair whose "
                          "second run is short, in others a run alone, of 1, 33 or 3617 nodes"},
        look_ahead_length{32769, "2^15 + 1: past 2^15, one node alone until the last pass"}),
    [](const auto& length) { return std::to_string(length.param.words); });

// A list long enough to look ahead, given up in its first pass, while the walker from the back
// is under way and after, in a middle pass and in the last: as on a short list, what is left is
// whole and sorts again.
TEST_F(RunMergeSortOnALongList, LeavesAWholeListWhenThePredicateThrows) {
  const digesting_calls only_count;
  const words input = random_words(40000, 13);
  {
    string_list list;
    fill(list, input);
    list.run_merge_sort(key_less);
  }
  const std::uint64_t total_calls = call_count;
  for (const std::uint64_t calls : {std::uint64_t{1}, std::uint64_t{5000}, std::uint64_t{19000},
                                    total_calls / 2, total_calls - 10}) {
    SCOPED_TRACE("length 40000, throws at call " + std::to_string(calls));
    string_list list;
    fill(list, input);
    calls_until_given_up = static_cast<std::size_t>(calls);
    EXPECT_THROW(list.run_merge_sort(key_less_until_given_up), std::runtime_error);
    expect_whole_and_sorts_again(list, input);
  }
}

// Words too long for a string's inline buffer, which the look-ahead requests too: the same calls
// and order as the model on lengths either side of where looking ahead starts, for every kind of
// predicate, and a whole list where the predicate gives up.
TEST_F(RunMergeSortOnALongList, MakesTheModelsCallsOnWordsOutsideTheirNodes) {
  for (const std::size_t length : {std::size_t{16383}, std::size_t{16385}, std::size_t{20001}}) {
    SCOPED_TRACE("length " + std::to_string(length));
    words input = random_words(length, 17);
    for (std::string& word : input) {
      word += " and enough letters to need a buffer of its own";
    }
    for (const word_predicate pred : {key_less, key_greater_equal, coin_toss}) {
      expect_calls_and_order_of_the_model(input, pred);
    }

    const digesting_calls only_count;
    string_list list;
    fill(list, input);
    calls_until_given_up = length * 4;
    EXPECT_THROW(list.run_merge_sort(key_less_until_given_up), std::runtime_error);
    expect_whole_and_sorts_again(list, input);
  }
}

}  // namespace
