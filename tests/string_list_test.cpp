#include <gtest/gtest.h>
#include <word_sort/string_list.h>
#include <word_sort/word_order.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "allocation_hooks.h"
#include "recorded_sort.h"
#include "speed_parts.h"
#include "string_list_look_ahead.h"

namespace word_sort {
namespace {

using RunMergeSort = RecordedSortTest;

// Longer than any string's inline buffer, so that its text takes an allocation of its own.
std::string long_word(std::size_t serial) {
  return "a word longer than any small-string buffer holds, number " + std::to_string(serial);
}

// Whether a scattered list too short to look ahead requests the node after each one the merge
// reaches in this build, and the build has `part`, which acts only where it does.
bool requests_next_and_has(detail::speed_parts::part part) {
  return detail::string_list_look_ahead::can_prefetch &&
         detail::speed_parts::has(detail::speed_parts::part::next_requests) &&
         detail::speed_parts::has(part);
}

TEST(StringList, StartsEmptyAndAppendsInOrder) {
  string_list list;
  EXPECT_EQ(list.size(), 0u);
  EXPECT_EQ(list.begin(), list.end());
  expect_ring_intact(list);

  fill(list, {"drive", "", "Drive"});
  EXPECT_EQ(contents_of(list), (words{"drive", "", "Drive"}));
  expect_ring_intact(list);
}

TEST(StringList, KeepsItsOwnCopyOfEachWord) {
  std::string word = long_word(0);
  string_list list;
  list.push_back(word);
  word.assign("changed");
  EXPECT_EQ(*list.begin(), long_word(0));
}

// The list's sizes below `limit` at which appending a word takes a new block of nodes, found
// by counting the allocations of words that need none of their own.
std::vector<std::size_t> sizes_that_take_a_block(std::size_t limit) {
  std::vector<std::size_t> sizes;
  string_list list;
  for (std::size_t size = 0; size < limit; ++size) {
    const std::size_t allocations_before = allocation_hooks::allocation_count();
    list.push_back("w");
    if (allocation_hooks::allocation_count() != allocations_before) {
      sizes.push_back(size);
    }
  }
  return sizes;
}

// Every node and every word's text is released once, whatever the list went through, with
// words that hold their text on the heap in a list of several blocks.
TEST(StringList, ReleasesEveryNodeAndWord) {
  const std::vector<std::size_t> block_starts = sizes_that_take_a_block(200);
  ASSERT_GE(block_starts.size(), 3u) << "200 words should span several blocks";

  words long_words;
  for (std::size_t serial = 0; serial < 200; ++serial) {
    long_words.push_back(long_word(serial));
  }
  const word_predicate descending = [](const std::string& a, const std::string& b) {
    return a > b;
  };
  const word_predicate gives_up = [](const std::string&, const std::string&) -> bool {
    throw std::runtime_error("predicate gave up");
  };
  const struct {
    const char* name;
    words contents;
    word_predicate sort_with;
  } cases[] = {
      {"empty", {}, nullptr},
      {"short and long words", {"short", long_word(0), "x"}, nullptr},
      {"several blocks, never sorted", long_words, nullptr},
      {"several blocks, sorted", long_words, descending},
      {"several blocks, sort given up", long_words, gives_up},
  };

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t live_before = allocation_hooks::live_block_count();
    {
      string_list list;
      fill(list, c.contents);
      if (c.sort_with != nullptr) {
        try {
          list.run_merge_sort(c.sort_with);
        } catch (const std::runtime_error&) {
        }
      }
    }
    EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
  }
}

// Adding a word that runs out of memory, for the word's copy or for a new block of nodes, must
// leave the list as it was and leak nothing: in the first block, and on either side of the
// boundary between two later ones; at the back, the front or in the middle.
TEST(StringList, AddingAWordThatRunsOutOfMemoryLeavesTheListUnchanged) {
  const std::vector<std::size_t> block_starts = sizes_that_take_a_block(100);
  ASSERT_GE(block_starts.size(), 2u);
  const std::size_t boundary = block_starts[1];
  const struct {
    std::size_t size;
    std::string word;
    std::size_t failing_allocation;
    const char* what_fails;
  } cases[] = {
      {0, "drive", 1, "the first block"},
      {2, long_word(0), 1, "the word's copy"},
      {boundary - 1, long_word(0), 1, "the word's copy into a block's last slot"},
      {boundary, "drive", 1, "a new block"},
      {boundary, long_word(0), 1, "the word's copy, before a new block"},
      {boundary, long_word(0), 2, "a new block, after the word's copy"},
  };
  // Each adds `word` at the place the middle of a list of `size` words is, for insert and
  // emplace, or at either end.
  using adder = void (*)(string_list & list, const std::string& word);
  const struct {
    const char* name;
    adder add;
    std::size_t (*place)(std::size_t size);
  } adders[] = {
      {"push_back", [](string_list& list, const std::string& word) { list.push_back(word); },
       [](std::size_t size) { return size; }},
      {"emplace_back", [](string_list& list, const std::string& word) { list.emplace_back(word); },
       [](std::size_t size) { return size; }},
      {"push_front", [](string_list& list, const std::string& word) { list.push_front(word); },
       [](std::size_t) { return std::size_t{0}; }},
      {"insert",
       [](string_list& list, const std::string& word) {
         list.insert(std::next(list.begin(), static_cast<std::ptrdiff_t>(list.size() / 2)), word);
       },
       [](std::size_t size) { return size / 2; }},
      {"emplace",
       [](string_list& list, const std::string& word) {
         list.emplace(std::next(list.begin(), static_cast<std::ptrdiff_t>(list.size() / 2)),
                      word.c_str());
       },
       [](std::size_t size) { return size / 2; }},
  };

  for (const auto& adding : adders) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(adding.name) + ": " + c.what_fails + ", at size " +
                   std::to_string(c.size));
      words contents;
      for (std::size_t serial = 0; serial < c.size; ++serial) {
        contents.push_back("w" + std::to_string(serial));
      }
      string_list list;
      fill(list, contents);
      const std::size_t live_before = allocation_hooks::live_block_count();

      allocation_hooks::fail_nth_allocation(c.failing_allocation);
      EXPECT_THROW(adding.add(list, c.word), std::bad_alloc);
      allocation_hooks::fail_nth_allocation(0);

      EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
      EXPECT_EQ(list.size(), c.size);
      EXPECT_EQ(contents_of(list), contents);
      expect_ring_intact(list);

      adding.add(list, c.word);
      contents.insert(
          std::next(contents.begin(), static_cast<std::ptrdiff_t>(adding.place(c.size))), c.word);
      EXPECT_EQ(contents_of(list), contents);
      expect_ring_intact(list);
    }
  }
}

TEST_F(RunMergeSort, LeavesEmptyAndOneWordListsWithoutCallingThePredicate) {
  for (const words& contents : {words{}, words{"a0"}}) {
    string_list list;
    fill(list, contents);
    list.run_merge_sort(key_less);
    list.run_merge_sort(key_greater_equal);
    EXPECT_TRUE(call_log.empty());
    EXPECT_EQ(contents_of(list), contents);
    expect_ring_intact(list);
  }
}

// Small lists whose call sequences are worked out by hand; they also pin down the model.
TEST_F(RunMergeSort, MakesThePrescribedCallsOnSmallLists) {
  using calls = std::vector<std::pair<std::string, std::string>>;
  const struct {
    words input;
    word_predicate pred;
    calls expected_calls;
    words expected_order;
  } cases[] = {
      // Already in order: one call, nothing moves.
      {{"a0", "b1"}, key_less, {{"b1", "a0"}}, {"a0", "b1"}},
      // Equal words: a strict predicate keeps them, a non-strict one swaps them.
      {{"a0", "a1"}, key_less, {{"a1", "a0"}}, {"a0", "a1"}},
      {{"a0", "a1"}, key_greater_equal, {{"a1", "a0"}}, {"a1", "a0"}},
      // Width 1 merges the first pair and leaves the third word alone; width 2 merges the
      // pair with it.
      {{"c0", "b1", "a2"}, key_less, {{"b1", "c0"}, {"a2", "b1"}}, {"a2", "b1", "c0"}},
      {{"a0", "c1", "b2"},
       key_less,
       {{"c1", "a0"}, {"b2", "a0"}, {"b2", "c1"}},
       {"a0", "b2", "c1"}},
      // Width 1 merges two pairs, width 2 merges the two runs of two.
      {{"b0", "d1", "a2", "c3"},
       key_less,
       {{"d1", "b0"}, {"c3", "a2"}, {"a2", "b0"}, {"c3", "b0"}, {"c3", "d1"}},
       {"a2", "b0", "c3", "d1"}},
  };

  for (const auto& c : cases) {
    string_list list;
    fill(list, c.input);
    restart_recording(1);
    list.run_merge_sort(c.pred);
    EXPECT_EQ(call_log, c.expected_calls);
    EXPECT_EQ(contents_of(list), c.expected_order);

    words modelled = c.input;
    restart_recording(1);
    model_sort(modelled, c.pred);
    EXPECT_EQ(call_log, c.expected_calls) << "the model disagrees";
    EXPECT_EQ(modelled, c.expected_order) << "the model disagrees";
  }
}

struct named_predicate {
  const char* name;
  word_predicate pred;
};
void PrintTo(const named_predicate& predicate, std::ostream* out) { *out << predicate.name; }

class RunMergeSortCalls
    : public RecordedSortTest,
      public testing::WithParamInterface<std::tuple<named_predicate, sort_entry>> {};

// Every length from 0 to 70 and some longer ones, with and without a power of two, on random
// keys: the list must make exactly the model's calls and end in the model's order, whichever
// way the predicate comes in.
TEST_P(RunMergeSortCalls, MatchTheBottomUpAlgorithm) {
  const auto [predicate, entry] = GetParam();
  const word_predicate pred = predicate.pred;
  std::vector<std::size_t> lengths(71);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = i;
  }
  lengths.insert(lengths.end(), {127, 128, 129, 200, 255, 256, 257, 1000, 1023, 1025, 4095, 5000});

  for (const std::size_t length : lengths) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("length " + std::to_string(length) + ", seed " + std::to_string(seed));
      const words input = random_keyed_words(length, seed);

      words modelled = input;
      restart_recording(seed);
      model_sort(modelled, pred);
      const auto model_calls = call_log;

      string_list list;
      fill(list, input);
      restart_recording(seed);
      sort_through(entry, list, pred);

      ASSERT_EQ(call_log, model_calls);
      ASSERT_EQ(contents_of(list), modelled);
      expect_ring_intact(list);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Predicates, RunMergeSortCalls,
    testing::Combine(testing::Values(named_predicate{"strict", key_less},
                                     named_predicate{"non_strict", key_greater_equal},
                                     named_predicate{"inconsistent", coin_toss}),
                     testing::Values(sort_entry::function_pointer, sort_entry::capturing_lambda)),
    [](const auto& tested) {
      return std::string(std::get<0>(tested.param).name) + "_" + name_of(std::get<1>(tested.param));
    });

// A list too short to look ahead but scattered over memory, as a long-lived list is, requests the
// node after each node the merge reaches, and its first pass leaves skip links that later passes
// request, if it is long enough for them to pay: every pass while runs are short, and the wider
// passes only where merges leave runs in place (a sorted list re-sorted the same way, always
// false) or move them whole (re-sorted the other way, always true); random words stop them. Where
// its words keep their text outside their nodes, the passes that request no skip links request
// the next node's word too. A list whose nodes lie in its order does none of this. Either way the
// calls and the order are the model's, with merges that end on either run, the ring's end among
// them.
TEST_F(RunMergeSort, MakesTheModelsCallsWhetherOrNotItRequestsTheNextNode) {
  namespace look_ahead = detail::string_list_look_ahead;
  const bool can_request = look_ahead::can_prefetch &&
                           detail::speed_parts::has(detail::speed_parts::part::next_requests);
  const bool requests_words = detail::speed_parts::has(detail::speed_parts::part::word_requests);
  const struct {
    const char* name;
    word_predicate sorted_by;
    word_predicate pred;
  } cases[] = {{"strict", nullptr, key_less},
               {"non_strict", nullptr, key_greater_equal},
               {"inconsistent", nullptr, coin_toss},
               {"always_true", nullptr, always_true},
               {"always_false", nullptr, always_false},
               {"sorted, re-sorted the same way", by_key, key_less},
               {"sorted, re-sorted the other way", by_key, key_greater_equal}};
  for (const std::size_t length : {std::size_t{1000}, look_ahead::short_skip_fewest_words - 1,
                                   look_ahead::short_skip_fewest_words + 3}) {
    for (const bool long_words : {false, true}) {
      words input = random_keyed_words(length, 13);
      if (long_words) {
        input = with_texts_outside_nodes(std::move(input));
      }
      for (const bool scattered : {false, true}) {
        for (const auto& c : cases) {
          for (const sort_entry entry :
               {sort_entry::function_pointer, sort_entry::capturing_lambda}) {
            SCOPED_TRACE(std::to_string(length) + (long_words ? " long words" : " short words") +
                         (scattered ? ", scattered, " : ", fresh, ") + c.name + ", through " +
                         name_of(entry));
            string_list list;
            fill(list, input);
            if (scattered) {
              list.run_merge_sort(by_hash);
            }
            if (c.sorted_by != nullptr) {
              list.run_merge_sort(c.sorted_by);
            }
            ASSERT_EQ(look_ahead::requests_next(list.size(), list.begin()),
                      scattered && can_request);
            ASSERT_EQ(look_ahead::requests_words(list.begin(), look_ahead::short_sample_steps),
                      long_words && requests_words);
            expect_calls_and_order_of_the_model(list, c.pred, entry);
          }
        }
      }
    }
  }
}

// With a strict predicate equal words keep their order; with a non-strict one they end up in
// exactly the reverse of it. Each key appears twice so that every length has ties.
TEST_F(RunMergeSort, OrdersEqualWordsByThePredicatesStrictness) {
  for (std::size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE("length " + std::to_string(length));
    words input;
    for (std::size_t serial = 0; serial < length; ++serial) {
      input.push_back(static_cast<char>('a' + serial / 2) + std::to_string(serial));
    }
    std::shuffle(input.begin(), input.end(), std::minstd_rand(static_cast<unsigned>(length)));

    string_list ascending;
    fill(ascending, input);
    ascending.run_merge_sort(key_less);
    words expected = input;
    std::stable_sort(expected.begin(), expected.end(), by_key);
    EXPECT_EQ(contents_of(ascending), expected);

    string_list descending;
    fill(descending, input);
    descending.run_merge_sort(key_greater_equal);
    std::reverse(expected.begin(), expected.end());
    EXPECT_EQ(contents_of(descending), expected);
    expect_ring_intact(descending);
  }
}

TEST_F(RunMergeSort, RelinksNodesWithoutCopyingWordsOrAllocating) {
  string_list list;
  fill(list, random_keyed_words(100, 7));
  std::map<const std::string*, std::string> word_at_address;
  for (const std::string& word : list) {
    word_at_address.emplace(&word, word);
  }

  // These predicates keep no log, which would allocate.
  const word_predicate ascending = by_key;
  const word_predicate descending = [](const std::string& a, const std::string& b) {
    return key_of(a) >= key_of(b);
  };
  const std::size_t allocations_before = allocation_hooks::allocation_count();
  list.run_merge_sort(ascending);
  list.run_merge_sort(descending);
  EXPECT_EQ(allocation_hooks::allocation_count(), allocations_before);

  std::size_t seen = 0;
  for (const std::string& word : list) {
    const auto found = word_at_address.find(&word);
    ASSERT_NE(found, word_at_address.end()) << word << " is not in a node of the list";
    EXPECT_EQ(found->second, word) << "a word changed nodes";
    ++seen;
  }
  EXPECT_EQ(seen, word_at_address.size());
}

// On a list long enough to look ahead, whose words the look-ahead requests too, it reads a word
// only through a node, never through the sentinel, which holds none. The list lies on the heap
// with its sentinel last, so that such a read would read past it, which memcheck reports (and
// AddressSanitizer, where the string's accessors are compiled with the test).
TEST_F(RunMergeSort, ReadsNoWordThroughTheSentinelWhenItRequestsWords) {
  if (!detail::speed_parts::has(detail::speed_parts::part::word_requests)) {
    GTEST_SKIP() << "this build of the list requests no words";
  }
  auto list = std::make_unique<string_list>();
  for (std::size_t serial = 0; serial < detail::string_list_look_ahead::fewest_words + 1;
       ++serial) {
    list->push_back(long_word(serial));
  }
  ASSERT_TRUE(detail::string_list_look_ahead::requests_words(list->begin()));
  list->run_merge_sort(by_hash);
  expect_ring_intact(*list);
}

// So does a list too short to look ahead, scattered over memory, whose passes request the word of
// each next node: the next node of the list's last one is the sentinel. So too where the first
// pass requests the words that the walk before it names: the first node's prev link, which no
// walker writes, names the sentinel.
TEST_F(RunMergeSort, ReadsNoWordThroughTheSentinelWhenAShortListRequestsWords) {
  namespace look_ahead = detail::string_list_look_ahead;
  if (!requests_next_and_has(detail::speed_parts::part::word_requests)) {
    GTEST_SKIP() << "this build of the list requests no words on short lists";
  }
  for (const std::size_t length : {std::size_t{1000}, look_ahead::short_walk_fewest_words + 1}) {
    SCOPED_TRACE("length " + std::to_string(length));
    auto list = std::make_unique<string_list>();
    for (std::size_t serial = 0; serial < length; ++serial) {
      list->push_back(long_word(serial));
    }
    list->run_merge_sort(by_hash);  // Its order no longer follows its memory.
    ASSERT_TRUE(look_ahead::requests_next(list->size(), list->begin()));
    ASSERT_TRUE(look_ahead::requests_words(list->begin(), look_ahead::short_sample_steps));
    list->run_merge_sort([](const std::string& a, const std::string& b) { return a > b; });
    expect_ring_intact(*list);
  }
}

// A scattered list too short to look ahead but long enough for it rebuilds its prev links after
// the sort from nodes taken over its blocks, all at once, whichever nodes those are: here every
// other node has been given back, and the nodes given back lie among them. The walks meet where
// they should whether the sort ends or the predicate gives up part of the way. A longer one of
// long words is also walked from such nodes before its first pass, which requests what the walk
// names.
TEST_F(RunMergeSort, WalksAShortScatteredListFromNodesTakenAmongNodesGivenBack) {
  namespace look_ahead = detail::string_list_look_ahead;
  if (!requests_next_and_has(detail::speed_parts::part::spread_restore)) {
    GTEST_SKIP() << "this build of the list rebuilds the prev links in one walk";
  }
  const bool can_walk = detail::speed_parts::has(detail::speed_parts::part::spread_walkers) &&
                        detail::speed_parts::has(detail::speed_parts::part::short_skip_links) &&
                        detail::speed_parts::has(detail::speed_parts::part::word_requests);
  for (const std::size_t length :
       {look_ahead::short_skip_fewest_words + 1, look_ahead::short_walk_fewest_words + 1}) {
    const bool long_words = length > look_ahead::short_walk_fewest_words;
    words filled = random_keyed_words(2 * length, 17);
    if (long_words) {
      filled = with_texts_outside_nodes(std::move(filled));
    }
    for (const std::size_t gives_up_at : {std::size_t{0}, std::size_t{20000}}) {
      SCOPED_TRACE(std::to_string(length) +
                   (gives_up_at == 0 ? " words, sorted" : " words, given up"));
      string_list list;
      fill(list, filled);
      for (auto position = list.begin(); position != list.end(); ++position) {
        position = list.erase(position);
      }
      list.run_merge_sort(by_hash);  // Its order no longer follows its memory.
      ASSERT_EQ(list.size(), length);
      ASSERT_TRUE(look_ahead::requests_next(list.size(), list.begin()));
      ASSERT_TRUE(look_ahead::spreads_restore(list.size()));
      ASSERT_EQ(look_ahead::requests_words(list.begin(), look_ahead::short_sample_steps) &&
                    look_ahead::walks_short_list(list.size()),
                long_words && can_walk);
      const words input = contents_of(list);
      if (gives_up_at == 0) {
        expect_calls_and_order_of_the_model(list, key_less, sort_entry::function_pointer);
      } else {
        calls_until_given_up = gives_up_at;
        EXPECT_THROW(list.run_merge_sort(key_less_until_given_up), std::runtime_error);
        expect_whole_and_sorts_again(list, input);
      }
    }
  }
}

// A predicate that gives up half way, at any call, leaves a whole list: every word once, the
// links consistent both ways, the size unchanged, and a list that sorts correctly again.
TEST_F(RunMergeSort, LeavesAWholeListWhenThePredicateThrows) {
  const digesting_calls only_count;
  for (const std::size_t length :
       {std::size_t{2}, std::size_t{3}, std::size_t{9}, std::size_t{64}, std::size_t{100}}) {
    const words input = random_keyed_words(length, 11);
    words expected_after = input;
    model_sort(expected_after, key_less);

    // Throws at every call the whole sort would make, then not at all.
    for (std::size_t calls = 1;; ++calls) {
      SCOPED_TRACE("length " + std::to_string(length) + ", throws at call " +
                   std::to_string(calls));
      string_list list;
      fill(list, input);
      calls_until_given_up = calls;
      try {
        list.run_merge_sort(key_less_until_given_up);
        EXPECT_EQ(contents_of(list), expected_after);
        break;
      } catch (const std::runtime_error&) {
      }
      expect_whole_and_sorts_again(list, input);
    }
  }
}

TEST_F(RunMergeSort, LeavesASortedListAsItIs) {
  string_list list;
  fill(list, random_keyed_words(37, 3));
  list.run_merge_sort(key_less);
  std::vector<const std::string*> nodes;
  for (const std::string& word : list) {
    nodes.push_back(&word);
  }

  list.run_merge_sort(key_less);
  std::vector<const std::string*> nodes_after;
  for (const std::string& word : list) {
    nodes_after.push_back(&word);
  }
  EXPECT_EQ(nodes_after, nodes);
}

TEST_F(RunMergeSort, SortsTheBuiltInWordsBothWays) {
  string_list list;
  fill(list,
       {"drive_crazed", "hey", "Hey", "Babe", "drive", "Me", "crazed", "Drive_crazed", "Drive"});

  list.run_merge_sort(less_nocase);
  EXPECT_EQ(contents_of(list), (words{"Babe", "crazed", "drive", "Drive", "drive_crazed",
                                      "Drive_crazed", "hey", "Hey", "Me"}));

  list.run_merge_sort(greater_equal_nocase);
  EXPECT_EQ(contents_of(list), (words{"Me", "Hey", "hey", "Drive_crazed", "drive_crazed", "Drive",
                                      "drive", "crazed", "Babe"}));
  expect_ring_intact(list);
}

}  // namespace
}  // namespace word_sort
