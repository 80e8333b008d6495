#ifndef WORD_SORT_TESTS_RECORDED_SORT_H
#define WORD_SORT_TESTS_RECORDED_SORT_H

// What the list's tests share: keyed test words, predicates that record their calls, and checks
// of a list against the model of its sort.

#include <gtest/gtest.h>
#include <word_sort/string_list.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "merge_sort_model.h"

namespace word_sort {

using words = std::vector<std::string>;

// Test words are a one-letter key followed by a serial number ("b7"): predicates look at the
// key only, so words with the same key are equal but still tell apart where they ended up.
inline char key_of(const std::string& word) { return word.at(0); }

// Every predicate call of a sort, as (first argument, second argument). Lists too long to log
// every call set digest_calls_only, and then keep just a count and a running digest of the calls'
// arguments, in order.
inline std::vector<std::pair<std::string, std::string>> call_log;
inline bool digest_calls_only = false;
inline std::uint64_t call_digest;
inline std::uint64_t call_count;

inline void record_call(const std::string& a, const std::string& b) {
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
inline bool by_key(const std::string& a, const std::string& b) { return key_of(a) < key_of(b); }

inline bool key_less(const std::string& a, const std::string& b) {
  record_call(a, b);
  return by_key(a, b);
}

inline bool key_greater_equal(const std::string& a, const std::string& b) {
  record_call(a, b);
  return key_of(a) >= key_of(b);
}

inline bool always_true(const std::string& a, const std::string& b) {
  record_call(a, b);
  return true;
}

inline bool always_false(const std::string& a, const std::string& b) {
  record_call(a, b);
  return false;
}

// Answers at random, so the sort has to cope with a predicate that contradicts itself.
inline std::minstd_rand coin;
inline bool coin_toss(const std::string& a, const std::string& b) {
  record_call(a, b);
  return coin() % 2 == 0;
}

// key_less until the call that `calls_until_given_up` counts down to, which throws.
inline std::size_t calls_until_given_up;
inline bool key_less_until_given_up(const std::string& a, const std::string& b) {
  if (--calls_until_given_up == 0) {
    throw std::runtime_error("predicate gave up");
  }
  return key_less(a, b);
}

// Starts a new record of calls: none logged, digested or counted, and the coin's answers from
// `coin_seed` on.
inline void restart_recording(std::uint32_t coin_seed) {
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

// While it lives, predicate calls are only counted and digested, for lists too long to log.
struct digesting_calls {
  digesting_calls() { digest_calls_only = true; }
  ~digesting_calls() { digest_calls_only = false; }
  digesting_calls(const digesting_calls&) = delete;
  digesting_calls& operator=(const digesting_calls&) = delete;
};

inline void fill(string_list& list, const words& contents) {
  for (const std::string& word : contents) {
    list.push_back(word);
  }
}

inline words contents_of(const string_list& list) { return words(list.begin(), list.end()); }

// Checks the links as the ring must have them: stepping forward then back returns to the same
// node everywhere, the sentinel included, and a walk forward meets size() words before it
// comes back round.
inline void expect_ring_intact(const string_list& list) {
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
inline words random_keyed_words(std::size_t count, std::uint32_t seed) {
  std::minstd_rand random(seed);
  words result;
  for (std::size_t serial = 0; serial < count; ++serial) {
    result.push_back(static_cast<char>('a' + random() % 4) + std::to_string(serial));
  }
  return result;
}

// `input` with each word lengthened past any string's inline buffer, its key still in front, so
// that each word keeps its text in a buffer of its own, outside its node.
inline words with_texts_outside_nodes(words input) {
  for (std::string& word : input) {
    word += ", in a text longer than any small-string buffer holds";
  }
  return input;
}

// The two ways into the sort: run_merge_sort, with the function itself, and sort, with a lambda
// that captures it, which the list calls through a reference of its own.
enum class sort_entry { function_pointer, capturing_lambda };
inline const char* name_of(sort_entry entry) {
  return entry == sort_entry::function_pointer ? "function_pointer" : "capturing_lambda";
}
inline void sort_through(sort_entry entry, string_list& list, word_predicate pred) {
  if (entry == sort_entry::function_pointer) {
    list.run_merge_sort(pred);
  } else {
    list.sort([pred](const std::string& a, const std::string& b) { return pred(a, b); });
  }
}

// Sorts the words of `list`, in the order they are in, with the model, and `list` itself through
// `entry`: the same calls, by count and digest, and the same order, with the ring intact.
inline void expect_calls_and_order_of_the_model(string_list& list, word_predicate pred,
                                                sort_entry entry) {
  const digesting_calls only_digests;
  words modelled = contents_of(list);
  restart_recording(5);
  model_sort(modelled, pred);
  const std::uint64_t model_digest = call_digest;
  const std::uint64_t model_count = call_count;

  restart_recording(5);
  sort_through(entry, list, pred);

  EXPECT_EQ(call_count, model_count);
  EXPECT_EQ(call_digest, model_digest);
  ASSERT_EQ(contents_of(list), modelled);
  expect_ring_intact(list);
}

// The same, on a list of `input` as appended.
inline void expect_calls_and_order_of_the_model(const words& input, word_predicate pred,
                                                sort_entry entry) {
  string_list list;
  fill(list, input);
  expect_calls_and_order_of_the_model(list, pred, entry);
}

// An order unrelated to the words' keys and to where their nodes lie: by a hash of the whole
// word. Sorting a list by it, without recording, scatters its nodes over memory along its order,
// as a long-lived list's are.
inline bool by_hash(const std::string& a, const std::string& b) {
  const std::hash<std::string> hash;
  return hash(a) < hash(b);
}

// After a sort that gave up: every word of `input` is in the list once, the links are
// consistent both ways, and what is left is merely some order of the words, which a strict
// predicate sorts stably.
inline void expect_whole_and_sorts_again(string_list& list, const words& input) {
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

}  // namespace word_sort

#endif  // WORD_SORT_TESTS_RECORDED_SORT_H
