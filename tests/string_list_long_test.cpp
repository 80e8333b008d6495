// The sort on lists long enough to look ahead (see src/string_list_look_ahead.h): on every path
// the look-ahead takes, each test saying which by what the look-ahead decides for the list it
// builds. They take most of the suite's time, and under valgrind far more, so they form an
// executable of their own.

#include <gtest/gtest.h>
#include <word_sort/string_list.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>

#include "recorded_sort.h"
#include "speed_parts.h"
#include "string_list_look_ahead.h"

namespace word_sort {
namespace {

namespace look_ahead = detail::string_list_look_ahead;
constexpr std::size_t fewest_words = look_ahead::fewest_words;
constexpr std::size_t skip_distance = look_ahead::skip_distance;

using RunMergeSortOnALongList = RecordedSortTest;

// Where a list's nodes lie along its order: fresh, as appended, one after another in memory; or
// scattered over memory, as a long-lived list's are. Only a scattered list's first pass looks
// ahead, after the walkers, and where most merges leave a run's tail in place, only its later
// passes do.
enum class layout { fresh, scattered };
const char* name_of(layout nodes) { return nodes == layout::fresh ? "fresh" : "scattered"; }
void PrintTo(layout nodes, std::ostream* out) { *out << name_of(nodes); }

// A list of `input`, laid out as `nodes` says, then put in order by `sorted_by` where it is
// given. The look-ahead's two decisions for it are checked to be the ones the test means to reach.
void build(string_list& list, const words& input, layout nodes, word_predicate sorted_by,
           bool words_outside_nodes) {
  fill(list, input);
  if (nodes == layout::scattered) {
    list.run_merge_sort(by_hash);
  }
  if (sorted_by != nullptr) {
    list.run_merge_sort(sorted_by);
  }
  EXPECT_EQ(look_ahead::scattered(list.begin()), nodes == layout::scattered);
  EXPECT_EQ(
      look_ahead::requests_words(list.begin()),
      words_outside_nodes && detail::speed_parts::has(detail::speed_parts::part::word_requests));
}

// A length for the look-ahead, and what its binary form makes the sort meet. The look-ahead
// works on lists of fewest_words words or more; its skip links reach skip_distance nodes along a
// stream, and what it writes depends on where runs start and end, so on the length's low bits.
struct look_ahead_length {
  std::size_t words;
  const char* why;
};
void PrintTo(const look_ahead_length& length, std::ostream* out) { *out << length.words; }

class LookAheadLengths : public RecordedSortTest,
                         public testing::WithParamInterface<std::tuple<look_ahead_length, layout>> {
};
std::string length_test_name(const testing::TestParamInfo<LookAheadLengths::ParamType>& tested) {
  const auto& [length, nodes] = tested.param;
  return std::to_string(length.words) + "_" + name_of(nodes);
}

// Every predicate, and inputs on which every merge moves a whole run with one relink (always
// true, a sorted list re-sorted the other way) or passes a whole run and leaves the next in place
// (always false, a sorted list re-sorted the same way): that is where the look-ahead and the
// merge's notes meet at a run's first node, and on a scattered list the look-ahead goes on
// through the wide passes of such inputs, its trailer requesting the tails no merge reaches, and
// in the passes of short runs their successors. The words are short, inside their nodes.
TEST_P(LookAheadLengths, MakeTheSameCallsAsTheModel) {
  const auto [length, nodes] = GetParam();
  SCOPED_TRACE(length.why);
  const words input = random_keyed_words(length.words, 5);
  const struct {
    const char* name;
    word_predicate sorted_by;
    word_predicate pred;
  } cases[] = {
      {"strict", nullptr, key_less},
      {"non-strict", nullptr, key_greater_equal},
      {"inconsistent", nullptr, coin_toss},
      {"always true: every second run moves whole", nullptr, always_true},
      {"always false: every first run is passed whole", nullptr, always_false},
      {"sorted, re-sorted the other way: every second run moves whole", by_key, key_greater_equal},
      {"sorted, re-sorted the same way: every second run stays in place", by_key, key_less},
  };
  for (const auto& c : cases) {
    for (const sort_entry entry : {sort_entry::function_pointer, sort_entry::capturing_lambda}) {
      SCOPED_TRACE(std::string(c.name) + ", through " + name_of(entry));
      string_list list;
      build(list, input, nodes, c.sorted_by, false);
      expect_calls_and_order_of_the_model(list, c.pred, entry);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, LookAheadLengths,
    testing::Combine(
        testing::Values(
            look_ahead_length{fewest_words - 1, "the longest list that sorts without skip links"},
            look_ahead_length{fewest_words, "the shortest list that looks ahead; only whole pairs"},
            look_ahead_length{fewest_words + 1,
                              "a trailing run of one node, alone until the last pass"},
            look_ahead_length{fewest_words + skip_distance - 1,
                              "trailing runs one node short of a full run, then a lone run just "
                              "shorter than a skip link"},
            look_ahead_length{fewest_words + skip_distance,
                              "a lone trailing run as long as a skip link"},
            look_ahead_length{fewest_words + skip_distance + 1,
                              "a pair of a skip link's length and 1, then a lone run just longer "
                              "than a skip link"},
            look_ahead_length{2 * fewest_words - 1,
                              "every pass ends on a pair whose second run is one node short, "
                              "the first on a lone node"},
            look_ahead_length{fewest_words + 3617,
                              "of mixed bits: in some passes a last pair whose second run is "
                              "short, in others a run alone, of 1, 33 or 3617 nodes"},
            look_ahead_length{2 * fewest_words + 1,
                              "past twice the shortest, one node alone until the last pass"}),
        testing::Values(layout::fresh, layout::scattered)),
    length_test_name);

// A list long enough to look ahead, given up early and late in its first pass, which takes no
// look-ahead on a list as fresh as this one, in the second pass, the first that looks ahead, in a
// middle pass and in the last: as on a short list, what is left is whole and sorts again.
TEST_F(RunMergeSortOnALongList, LeavesAWholeListWhenThePredicateThrows) {
  const digesting_calls only_count;
  const words input = random_keyed_words(40000, 13);
  {
    string_list list;
    fill(list, input);
    list.run_merge_sort(key_less);
  }
  const std::uint64_t total_calls = call_count;
  for (const std::uint64_t calls : {std::uint64_t{1}, std::uint64_t{5000}, std::uint64_t{19000},
                                    std::uint64_t{25000}, total_calls / 2, total_calls - 10}) {
    SCOPED_TRACE("length 40000, throws at call " + std::to_string(calls));
    string_list list;
    fill(list, input);
    calls_until_given_up = static_cast<std::size_t>(calls);
    EXPECT_THROW(list.run_merge_sort(key_less_until_given_up), std::runtime_error);
    expect_whole_and_sorts_again(list, input);
  }
}

// A scattered list whose node blocks also hold nodes given back, as a list that has shrunk
// has: popped from the back, each keeps the links it had, which lead on to the node popped
// before it and end in a null link. The walkers that leave the first pass's skip links start
// from nodes picked over the blocks, so given-back ones among them; they must walk the ring
// alone. Then the calls and the order are the model's, and every link is whole again.
TEST_F(RunMergeSortOnALongList, WalksOnlyTheRingWhereGivenBackNodesLieAmongItsNodes) {
  const words input = random_keyed_words(3 * fewest_words, 23);
  for (const word_predicate pred : {key_less, key_greater_equal, coin_toss}) {
    for (const sort_entry entry : {sort_entry::function_pointer, sort_entry::capturing_lambda}) {
      SCOPED_TRACE(name_of(entry));
      string_list list;
      fill(list, input);
      while (list.size() > fewest_words) {
        list.pop_back();
      }
      list.run_merge_sort(by_hash);
      ASSERT_TRUE(look_ahead::scattered(list.begin()));
      expect_calls_and_order_of_the_model(list, pred, entry);
    }
  }
}

// Words too long for a string's inline buffer, which the look-ahead requests too, fresh and
// scattered (there also the words of the successors it requests, the trailer's among them), and
// in the wider passes after a longer wait for their nodes: the same calls and order as the model
// on lengths either side of where looking ahead starts, for every kind of predicate, and a whole
// list where the predicate gives up.
class WordsOutsideTheirNodes : public RecordedSortTest,
                               public testing::WithParamInterface<layout> {};
std::string layout_test_name(const testing::TestParamInfo<layout>& tested) {
  return name_of(tested.param);
}

TEST_P(WordsOutsideTheirNodes, GetTheModelsCalls) {
  const layout nodes = GetParam();
  for (const std::size_t length : {fewest_words - 1, fewest_words + 1, fewest_words + 3617}) {
    SCOPED_TRACE("length " + std::to_string(length));
    const words input = with_texts_outside_nodes(random_keyed_words(length, 17));
    for (const word_predicate pred : {key_less, key_greater_equal, coin_toss, always_true}) {
      for (const sort_entry entry : {sort_entry::function_pointer, sort_entry::capturing_lambda}) {
        SCOPED_TRACE(name_of(entry));
        string_list list;
        build(list, input, nodes, nullptr, true);
        expect_calls_and_order_of_the_model(list, pred, entry);
      }
    }

    const digesting_calls only_count;
    string_list list;
    build(list, input, nodes, nullptr, true);
    const words built = contents_of(list);
    calls_until_given_up = length * 4;
    EXPECT_THROW(list.run_merge_sort(key_less_until_given_up), std::runtime_error);
    expect_whole_and_sorts_again(list, built);
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, WordsOutsideTheirNodes,
                         testing::Values(layout::fresh, layout::scattered), layout_test_name);

}  // namespace
}  // namespace word_sort
