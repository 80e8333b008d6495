#include "string_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <new>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "allocation_hooks.h"
#include "merge_sort_model.h"
#include "word_order.h"

namespace {

using words = std::vector<std::string>;

// Test words are a one-letter key followed by a serial number ("b7"): predicates look at the
// key only, so words with the same key are equal but still tell apart where they ended up.
char key_of(const std::string& word) { return word.at(0); }

// Every predicate call of a sort, as (first argument, second argument). Lists too long to log
// every call set digest_calls_only, and then keep just a count and a running digest of the calls'
// arguments, in order.
std::vector<std::pair<std::string, std::string>> call_log;
bool digest_calls_only = false;
std::uint64_t call_digest;
std::uint64_t call_count;

void record_call(const std::string& a, const std::string& b) {
  if (!digest_calls_only) {
    call_log.emplace_back(a, b);
    return;
  }
  constexpr std::uint64_t prime = 1099511628211u;
  for (const std::string* word : {&a, &b}) {
    for (const char c : *word) {
      call_digest = (call_digest ^ static_cast<unsigned char>(c)) * prime;
    }
    call_digest = (call_digest ^ 0x100u) * prime;  // Ends the word.
  }
  ++call_count;
}

// Orders by key without recording the call: for the standard algorithms that the tests compare
// with, and for sorts that must not allocate.
bool by_key(const std::string& a, const std::string& b) { return key_of(a) < key_of(b); }

bool key_less(const std::string& a, const std::string& b) {
  record_call(a, b);
  return by_key(a, b);
}

bool key_greater_equal(const std::string& a, const std::string& b) {
  record_call(a, b);
  return key_of(a) >= key_of(b);
}

// Answers at random, so the sort has to cope with a predicate that contradicts itself.
std::minstd_rand coin;
bool coin_toss(const std::string& a, const std::string& b) {
  record_call(a, b);
  return coin() % 2 == 0;
}

// Starts a new record of calls: none logged, digested or counted, and the coin's answers from
// `coin_seed` on.
void restart_recording(std::uint32_t coin_seed) {
  call_log.clear();
  call_digest = 0;
  call_count = 0;
  coin.seed(coin_seed);
}

// For tests whose predicates record their calls: each starts from an empty record, whatever the
// test before it left.
class RecordedSortTest : public testing::Test {
 protected:
  void SetUp() override {
    digest_calls_only = false;
    restart_recording(1);
  }
};
using RunMergeSort = RecordedSortTest;

void fill(string_list& list, const words& contents) {
  for (const std::string& word : contents) {
    list.push_back(word);
  }
}

words contents_of(const string_list& list) { return words(list.begin(), list.end()); }

// Checks the links as the ring must have them: stepping forward then back returns to the same
// node everywhere, the sentinel included, and a walk forward meets size() words before it
// comes back round.
void expect_ring_intact(const string_list& list) {
  std::size_t words_met = 0;
  auto position = list.end();
  do {
    const auto next = std::next(position);
    ASSERT_EQ(std::prev(next), position) << "a prev link does not undo its next link";
    position = next;
    ASSERT_LE(words_met, list.size()) << "the ring does not close";
    ++words_met;
  } while (position != list.end());
  EXPECT_EQ(words_met - 1, list.size());
}

// `count` words with keys drawn from a few letters, so that many compare equal.
words random_words(std::size_t count, std::uint32_t seed) {
  std::minstd_rand random(seed);
  words result;
  for (std::size_t serial = 0; serial < count; ++serial) {
    result.push_back(static_cast<char>('a' + random() % 4) + std::to_string(serial));
  }
  return result;
}

// Longer than any string's inline buffer, so that its text takes an allocation of its own.
std::string long_word(std::size_t serial) {
  return "a word longer than any small-string buffer holds, number " + std::to_string(serial);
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

// A push_back that runs out of memory, for the word's copy or for a new block of nodes, must
// leave the list as it was and leak nothing: in the first block, and on either side of the
// boundary between two later ones.
TEST(StringList, PushBackThatRunsOutOfMemoryLeavesTheListUnchanged) {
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

  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what_fails) + ", at size " + std::to_string(c.size));
    words contents;
    for (std::size_t serial = 0; serial < c.size; ++serial) {
      contents.push_back("w" + std::to_string(serial));
    }
    string_list list;
    fill(list, contents);
    const std::size_t live_before = allocation_hooks::live_block_count();

    allocation_hooks::fail_nth_allocation(c.failing_allocation);
    EXPECT_THROW(list.push_back(c.word), std::bad_alloc);
    allocation_hooks::fail_nth_allocation(0);

    EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
    EXPECT_EQ(list.size(), c.size);
    EXPECT_EQ(contents_of(list), contents);
    expect_ring_intact(list);

    list.push_back(c.word);
    contents.push_back(c.word);
    EXPECT_EQ(contents_of(list), contents);
    expect_ring_intact(list);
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

class RunMergeSortCalls : public RecordedSortTest,
                          public testing::WithParamInterface<named_predicate> {};

// Every length from 0 to 70 and some longer ones, with and without a power of two, on random
// keys: the list must make exactly the model's calls and end in the model's order.
TEST_P(RunMergeSortCalls, MatchTheBottomUpAlgorithm) {
  const word_predicate pred = GetParam().pred;
  std::vector<std::size_t> lengths(71);
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    lengths[i] = i;
  }
  lengths.insert(lengths.end(), {127, 128, 129, 200, 255, 256, 257, 1000, 1023, 1025, 4095, 5000});

  for (const std::size_t length : lengths) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE("length " + std::to_string(length) + ", seed " + std::to_string(seed));
      const words input = random_words(length, seed);

      words modelled = input;
      restart_recording(seed);
      model_sort(modelled, pred);
      const auto model_calls = call_log;

      string_list list;
      fill(list, input);
      restart_recording(seed);
      list.run_merge_sort(pred);

      ASSERT_EQ(call_log, model_calls);
      ASSERT_EQ(contents_of(list), modelled);
      expect_ring_intact(list);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Predicates, RunMergeSortCalls,
                         testing::Values(named_predicate{"strict", key_less},
                                         named_predicate{"non_strict", key_greater_equal},
                                         named_predicate{"inconsistent", coin_toss}),
                         [](const auto& predicate) { return std::string(predicate.param.name); });

// While it lives, predicate calls are only counted and digested, for lists too long to log.
struct digesting_calls {
  digesting_calls() { digest_calls_only = true; }
  ~digesting_calls() { digest_calls_only = false; }
  digesting_calls(const digesting_calls&) = delete;
  digesting_calls& operator=(const digesting_calls&) = delete;
};

// Sorts `input` with the model and with the list: the same calls, by count and digest, and the
// same order, with the ring intact.
void expect_calls_and_order_of_the_model(const words& input, word_predicate pred) {
  const digesting_calls only_digests;
  words modelled = input;
  restart_recording(5);
  model_sort(modelled, pred);
  const std::uint64_t model_digest = call_digest;
  const std::uint64_t model_count = call_count;

  string_list list;
  fill(list, input);
  restart_recording(5);
  list.run_merge_sort(pred);

  EXPECT_EQ(call_count, model_count);
  EXPECT_EQ(call_digest, model_digest);
  ASSERT_EQ(contents_of(list), modelled);
  expect_ring_intact(list);
}

bool always_true(const std::string& a, const std::string& b) {
  record_call(a, b);
  return true;
}

bool always_false(const std::string& a, const std::string& b) {
  record_call(a, b);
  return false;
}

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
  fill(list, random_words(100, 7));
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

// After a sort that gave up: every word of `input` is in the list once, the links are
// consistent both ways, and what is left is merely some order of the words, which a strict
// predicate sorts stably.
void expect_whole_and_sorts_again(string_list& list, const words& input) {
  words contents = contents_of(list);
  words sorted = input;
  std::sort(contents.begin(), contents.end());
  std::sort(sorted.begin(), sorted.end());
  ASSERT_EQ(contents, sorted);
  expect_ring_intact(list);

  words left = contents_of(list);
  std::stable_sort(left.begin(), left.end(), by_key);
  list.run_merge_sort(key_less);
  ASSERT_EQ(contents_of(list), left);
  expect_ring_intact(list);
}

// A predicate that gives up half way, at any call, leaves a whole list: every word once, the
// links consistent both ways, the size unchanged, and a list that sorts correctly again.
TEST_F(RunMergeSort, LeavesAWholeListWhenThePredicateThrows) {
  const digesting_calls only_count;
  static std::size_t calls_left;
  const word_predicate give_up = [](const std::string& a, const std::string& b) {
    if (--calls_left == 0) {
      throw std::runtime_error("predicate gave up");
    }
    return key_less(a, b);
  };

  for (const std::size_t length :
       {std::size_t{2}, std::size_t{3}, std::size_t{9}, std::size_t{64}, std::size_t{100}}) {
    const words input = random_words(length, 11);
    words expected_after = input;
    model_sort(expected_after, key_less);

    // Throws at every call the whole sort would make, then not at all.
    for (std::size_t calls = 1;; ++calls) {
      SCOPED_TRACE("length " + std::to_string(length) + ", throws at call " +
                   std::to_string(calls));
      string_list list;
      fill(list, input);
      calls_left = calls;
      try {
        list.run_merge_sort(give_up);
        EXPECT_EQ(contents_of(list), expected_after);
        break;
      } catch (const std::runtime_error&) {
      }
      expect_whole_and_sorts_again(list, input);
    }
  }

  // A list long enough to look ahead, given up in its first pass, while the walker from the
  // back is under way and after, in a middle pass and in the last.
  const words input = random_words(40000, 13);
  restart_recording(1);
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
    calls_left = static_cast<std::size_t>(calls);
    EXPECT_THROW(list.run_merge_sort(give_up), std::runtime_error);
    expect_whole_and_sorts_again(list, input);
  }
}

TEST_F(RunMergeSort, LeavesASortedListAsItIs) {
  string_list list;
  fill(list, random_words(37, 3));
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
