// What string_list promises as std::list<std::string> does, beyond the words it holds, which the
// differential test compares: which operations never throw, which node a word takes, what is
// freed when, where iterators lead after words move between lists, and what a copy that runs out
// of memory leaves.
#include <gtest/gtest.h>
#include <word_sort/node_blocks.h>
#include <word_sort/string_list.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <numeric>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "allocation_hooks.h"
#include "recorded_sort.h"

namespace word_sort {
namespace {

// Where std::list promises no exception, so does the list.
static_assert(std::is_nothrow_default_constructible_v<string_list>);
static_assert(std::is_nothrow_move_constructible_v<string_list>);
static_assert(std::is_nothrow_move_assignable_v<string_list>);
static_assert(std::is_nothrow_swappable_v<string_list>);
static_assert(noexcept(std::declval<string_list&>().erase(string_list::const_iterator())));
static_assert(noexcept(std::declval<string_list&>().pop_front()));
static_assert(noexcept(std::declval<string_list&>().pop_back()));
static_assert(noexcept(std::declval<string_list&>().clear()));
static_assert(noexcept(std::declval<string_list&>().reverse()));
static_assert(noexcept(std::declval<string_list&>().splice(string_list::const_iterator(),
                                                           std::declval<string_list&>())));
// The types the standard algorithms and adaptors look for.
static_assert(std::is_same_v<string_list::value_type, std::string>);
static_assert(std::is_same_v<std::iterator_traits<string_list::iterator>::iterator_category,
                             std::bidirectional_iterator_tag>);
static_assert(std::is_same_v<decltype(*std::declval<string_list::iterator>()), std::string&>);
static_assert(std::is_convertible_v<string_list::iterator, string_list::const_iterator>);
static_assert(!std::is_convertible_v<string_list::const_iterator, string_list::iterator>);

const std::string* address_of_word(const string_list& list, std::size_t place) {
  return &*std::next(list.begin(), static_cast<std::ptrdiff_t>(place));
}

TEST(StringListNodes, AWordAddedAfterAnEraseTakesTheErasedWordsNode) {
  string_list list{"a", "b", "c", "d"};
  const std::string* const second = address_of_word(list, 1);
  const std::string* const last = address_of_word(list, 3);
  list.erase(std::next(list.begin()));
  list.pop_back();

  const std::size_t allocations_before = allocation_hooks::allocation_count();
  list.push_front("e");
  list.insert(std::next(list.begin()), "f");
  EXPECT_EQ(allocation_hooks::allocation_count(), allocations_before);
  // The node erased last is taken first.
  EXPECT_EQ(&list.front(), last);
  EXPECT_EQ(address_of_word(list, 1), second);
  EXPECT_EQ(contents_of(list), (words{"e", "f", "a", "c"}));
  expect_ring_intact(list);
}

// A queue of 10,000 words, each round taking one off the front and adding one at the back,
// allocates nothing once it is full: each new word takes the node the last one left.
TEST(StringListNodes, ChurnTakesNoNewMemory) {
  string_list queue;
  for (int serial = 0; serial < 10000; ++serial) {
    queue.push_back("w" + std::to_string(serial % 1000));
  }
  const std::size_t allocations_before = allocation_hooks::allocation_count();
  const std::size_t live_before = allocation_hooks::live_block_count();
  for (int round = 0; round < 1000000; ++round) {
    queue.pop_front();
    queue.push_back("short");
  }
  EXPECT_EQ(allocation_hooks::allocation_count(), allocations_before);
  EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
  EXPECT_EQ(queue.size(), 10000u);
  EXPECT_EQ(queue.front(), "short");
}

// clear() frees every block and every word's text, as destruction does, with nodes linked and
// nodes waiting after an erase; the list is as good as new afterwards.
TEST(StringListNodes, ClearFreesEveryBlock) {
  const std::size_t live_before = allocation_hooks::live_block_count();
  string_list list;
  for (std::size_t serial = 0; serial < 200; ++serial) {
    list.push_back("a word that needs a buffer of its own, number " + std::to_string(serial));
  }
  list.erase(std::next(list.begin(), 10), std::next(list.begin(), 150));
  list.clear();
  EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
  EXPECT_TRUE(list.empty());
  expect_ring_intact(list);

  list.push_back("again");
  EXPECT_EQ(contents_of(list), (words{"again"}));
}

// The nodes the sort's walkers set out from: each taken at the gap asked for after the one
// before, counted as the storage counts every node taken, also across the ends of its blocks,
// the first of which are small.
TEST(StringListNodes, TakenAtGapsAreCountedOnAcrossBlocks) {
  struct numbered {
    numbered* next = nullptr;
    std::size_t serial = 0;
  };
  detail::node_blocks<numbered> nodes;
  constexpr std::size_t count = 1000;
  for (std::size_t serial = 0; serial < count; ++serial) {
    nodes.take()->serial = serial;
  }
  std::vector<std::size_t> every;
  nodes.for_each_taken_at_gaps([] { return std::size_t{1}; },
                               [&every](const numbered* taken) { every.push_back(taken->serial); });
  std::vector<std::size_t> each_once = every;
  std::sort(each_once.begin(), each_once.end());
  std::vector<std::size_t> serials(count);
  std::iota(serials.begin(), serials.end(), std::size_t{0});
  ASSERT_EQ(each_once, serials);

  std::size_t drawn = 0;
  const auto next_gap = [&drawn] { return drawn++ % 7 + 1; };
  std::vector<std::size_t> at_gaps;
  nodes.for_each_taken_at_gaps(
      next_gap, [&at_gaps](const numbered* taken) { at_gaps.push_back(taken->serial); });
  std::vector<std::size_t> expected;
  for (std::size_t place = 0, gap = 0; place < count; place += gap % 7 + 1, ++gap) {
    expected.push_back(every[place]);
  }
  EXPECT_EQ(at_gaps, expected);
}

// Words that move to another list with their nodes stay where iterators name them: after a
// splice of a whole list, a merge, a move and a swap, an iterator to a moved word still reads
// it, and walking on from it reaches the end of the list that now holds it.
TEST(StringListNodes, IteratorsFollowTheirWordsIntoAnotherList) {
  const auto steps_to_end = [](string_list::const_iterator position, const string_list& list) {
    return std::distance(position, list.end());
  };
  {
    string_list list{"a", "d"};
    string_list other{"b", "c"};
    const string_list::iterator b = other.begin();
    list.splice(std::next(list.begin()), other);
    EXPECT_EQ(*b, "b");
    EXPECT_EQ(steps_to_end(b, list), 3);
    EXPECT_TRUE(other.empty());
  }
  {
    string_list list{"a", "c"};
    string_list other{"b", "d"};
    const string_list::iterator d = std::next(other.begin());
    list.merge(other);
    EXPECT_EQ(contents_of(list), (words{"a", "b", "c", "d"}));
    EXPECT_EQ(steps_to_end(d, list), 1);
  }
  {
    string_list other{"a", "b"};
    const string_list::iterator a = other.begin();
    string_list list(std::move(other));
    EXPECT_EQ(steps_to_end(a, list), 2);
    string_list third{"c"};
    swap(list, third);
    EXPECT_EQ(steps_to_end(a, third), 2);
    EXPECT_EQ(contents_of(list), (words{"c"}));
  }
}

// A node spliced in from another list is freed with its new list, and the erased nodes of the
// other list are taken again by the new one.
TEST(StringListNodes, ASplicedListsNodesBelongToTheListThatTookThem) {
  const std::size_t live_before = allocation_hooks::live_block_count();
  {
    string_list list{"a"};
    const std::string* erased;
    {
      string_list other{"b", "c", "d"};
      erased = &other.back();
      other.pop_back();
      list.splice(list.end(), other);
    }
    EXPECT_EQ(contents_of(list), (words{"a", "b", "c"}));
    const std::size_t allocations_before = allocation_hooks::allocation_count();
    list.push_back("e");
    EXPECT_EQ(allocation_hooks::allocation_count(), allocations_before);
    EXPECT_EQ(&list.back(), erased);
    expect_ring_intact(list);
  }
  EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
}

// A word spliced in from another list moves into a node of this one: when taking that node runs
// out of memory, the word stays in the other list, whole.
TEST(StringListNodes, ASpliceFromAnotherListThatRunsOutOfMemoryMovesNothing) {
  // As many words as the first block holds, found by appending until a word takes a block.
  string_list probe{"w"};
  for (;;) {
    const std::size_t allocations_before = allocation_hooks::allocation_count();
    probe.push_back("w");
    if (allocation_hooks::allocation_count() != allocations_before) {
      break;
    }
  }
  const std::size_t first_block_words = probe.size() - 1;
  const words kept(first_block_words, "w");
  string_list list(kept.begin(), kept.end());
  const std::string word = "a word that needs a buffer of its own, and keeps it";
  string_list other{word};

  allocation_hooks::fail_nth_allocation(1);
  EXPECT_THROW(list.splice(list.end(), other, other.begin()), std::bad_alloc);
  allocation_hooks::fail_nth_allocation(0);

  EXPECT_EQ(contents_of(list), kept);
  EXPECT_EQ(contents_of(other), (words{word}));
  list.splice(list.end(), other, other.begin());
  EXPECT_EQ(list.back(), word);
  EXPECT_TRUE(other.empty());
}

// A copy that runs out of memory part way leaves the list it was assigned to as it was, and
// frees what it had taken.
TEST(StringListCopy, AssignmentThatRunsOutOfMemoryLeavesTheListUnchanged) {
  string_list source;
  for (std::size_t serial = 0; serial < 40; ++serial) {
    source.push_back("a word that needs a buffer of its own, number " + std::to_string(serial));
  }
  const words kept{"x", "y"};
  for (std::size_t failing = 1;; ++failing) {
    SCOPED_TRACE("allocation " + std::to_string(failing) + " fails");
    string_list list{"x", "y"};
    const std::size_t live_before = allocation_hooks::live_block_count();
    allocation_hooks::fail_nth_allocation(failing);
    try {
      list = source;
    } catch (const std::bad_alloc&) {
      allocation_hooks::fail_nth_allocation(0);
      EXPECT_EQ(contents_of(list), kept);
      EXPECT_EQ(allocation_hooks::live_block_count(), live_before);
      continue;
    }
    allocation_hooks::fail_nth_allocation(0);
    EXPECT_EQ(list, source);
    break;
  }
}

}  // namespace
}  // namespace word_sort
