/*
 * Turns a byte string into a series of list operations, applied alike to a string_list and a
 * std::list, and reports the first point where the two disagree. replay reads one operation byte
 * per step and hands it to step, which draws any arguments from the same reader and changes one or
 * both of two pairs of lists. After each step, differences compares the pairs. An empty string
 * means agreement, and any other text ends the replay. The bytes alone decide the run, so the same
 * input repeats the same steps.
 */
#include "differential_replay.h"

#include <word_sort/string_list.h>
#include <word_sort/word_order.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace word_sort::differential {
namespace {

using reference_list = std::list<std::string>;

// The bytes, read one at a time; zeros once they run out.
class byte_reader {
 public:
  byte_reader(const std::uint8_t* bytes, std::size_t size) : next_(bytes), end_(bytes + size) {}
  bool done() const { return next_ == end_; }
  // A step that starts on the last byte still gets its arguments, all 0, without a read past the
  // end.
  unsigned read() { return next_ == end_ ? 0 : *next_++; }

 private:
  const std::uint8_t* next_;
  const std::uint8_t* end_;
};

// Words that compare equal ignoring case, or as strings; empty; and long enough to keep their text
// outside the string.
std::string make_word(byte_reader& bytes) {
  static const char* const stems[] = {
      "a",
      "A",
      "b",
      "apple",
      "Apple",
      "",
      "kiwi",
      "a word long enough for a buffer of its own",
      "A WORD LONG ENOUGH FOR A BUFFER OF ITS OWN, AND LONGER",
  };
  constexpr unsigned stem_count = sizeof stems / sizeof *stems;
  // The remainder picks the stem, the quotient whether the number is added: 9 gives 9 % 9 = 0 and
  // 9 / 9 = 1, so a bare "a"; 10 gives a bare "A"; 36 gives 36 / 9 = 4, so "a36". Several bytes
  // lead to the same bare stem, so duplicates turn up.
  const unsigned choice = bytes.read();
  std::string word = stems[choice % stem_count];
  if (choice / stem_count % 4 == 0) {
    word += std::to_string(choice);
  }
  return word;
}

// A place in both lists alike: the same number of steps from the front, end() included.
template <typename List>
typename List::iterator place(List& list, unsigned steps) {
  // With 3 words, 7 steps give 7 % 4 = 3, which is end(). In an empty list every number gives
  // end().
  return std::next(list.begin(), static_cast<std::ptrdiff_t>(steps % (list.size() + 1)));
}

// A place that holds a word; both lists must hold one.
template <typename List>
typename List::iterator word_place(List& list, unsigned steps) {
  // With 3 words, 7 steps give 7 % 3 = 1, the second word. An empty list would mean a division by
  // zero, so the callers check for that first.
  return std::next(list.begin(), static_cast<std::ptrdiff_t>(steps % list.size()));
}

// The predicates the sorts take. Strict, as std::list::sort needs, with a reverse of each.
bool greater_nocase(const std::string& a, const std::string& b) { return less_nocase(b, a); }

// A type of its own, so that the catch around the sort takes this exception alone and lets others,
// such as std::bad_alloc, pass.
struct predicate_gave_up : std::runtime_error {
  predicate_gave_up() : std::runtime_error("the predicate gave up") {}
};

std::string differences(const string_list& mine, const reference_list& theirs) {
  if (mine.size() != theirs.size()) {
    return "size " + std::to_string(mine.size()) + ", not " + std::to_string(theirs.size());
  }
  if (mine.empty() != theirs.empty()) {
    return "empty() disagrees";
  }
  if (!std::equal(mine.begin(), mine.end(), theirs.begin(), theirs.end())) {
    return "the words differ, front to back";
  }
  // Walks the ring the other way, so a prev link left wrong shows even where the next links are
  // right.
  if (!std::equal(mine.rbegin(), mine.rend(), theirs.rbegin(), theirs.rend())) {
    return "the words differ, back to front";
  }
  if (!mine.empty() && (mine.front() != theirs.front() || mine.back() != theirs.back())) {
    return "front() or back() differs";
  }
  return {};
}

// One of the two pairs: a string_list and the std::list it must match.
struct pair_of_lists {
  string_list mine;
  reference_list theirs;
};

// Sorts both lists by a predicate that gives up after `calls` calls: the string_list keeps every
// word in some order, which std::list then takes, to go on from there.
std::string sort_until_given_up(pair_of_lists& lists, unsigned calls) {
  unsigned left = calls;
  try {
    // The count is captured by reference, so copies of the predicate share it. With calls = 3,
    // three calls answer and the fourth throws.
    lists.mine.sort([&left](const std::string& a, const std::string& b) {
      if (left == 0) {
        throw predicate_gave_up();
      }
      --left;
      return less_nocase(a, b);
    });
  } catch (const predicate_gave_up&) {
  }
  std::vector<std::string> kept(lists.mine.begin(), lists.mine.end());
  std::vector<std::string> expected(lists.theirs.begin(), lists.theirs.end());
  // The order after a sort cut short is open, so both sides are put in std::string's own order.
  // That order tells letter cases apart, so "a" turned into "A" shows.
  std::sort(kept.begin(), kept.end());
  std::sort(expected.begin(), expected.end());
  if (kept != expected) {
    return "a sort that gave up lost or changed words";
  }
  // Calls left over prove that the predicate never threw, so the sort finished and std::list must
  // reach the same order by itself. At 0 the sort may have been cut short or may just have
  // finished, so std::list takes over the order found.
  if (left != 0) {
    lists.theirs.sort(less_nocase);
  } else {
    lists.theirs.assign(lists.mine.begin(), lists.mine.end());
  }
  return {};
}

// One step on the pair `lists`, with `other` for the steps that take two lists.
std::string step(unsigned operation, byte_reader& bytes, pair_of_lists& lists,
                 pair_of_lists& other) {
  string_list& mine = lists.mine;
  reference_list& theirs = lists.theirs;
  // The operation arrives as 0 to 127, so several values share a case: 5, 39, 73 and 107 all pop
  // the front. An argument that both lists need is read once, into a variable, so that they get
  // the same one.
  switch (operation % 34) {
    case 0: {
      const std::string word = make_word(bytes);
      mine.push_back(word);
      theirs.push_back(word);
      break;
    }
    case 1: {
      std::string word = make_word(bytes);
      // std::list takes its copy first, because the move below leaves `word` unspecified.
      theirs.push_back(word);
      mine.push_back(std::move(word));
      break;
    }
    case 2: {
      const std::string word = make_word(bytes);
      if (mine.emplace_back(word.c_str()) != theirs.emplace_back(word.c_str())) {
        return "emplace_back returned another word";
      }
      break;
    }
    case 3: {
      const std::string word = make_word(bytes);
      mine.push_front(word);
      theirs.push_front(word);
      break;
    }
    case 4: {
      // Count and letter are read in separate statements, which fixes the order in which they use
      // up bytes. They build words from empty up to 39 letters.
      const std::size_t count = bytes.read() % 40;
      const char letter = static_cast<char>('a' + bytes.read() % 3);
      mine.emplace_front(count, letter);
      theirs.emplace_front(count, letter);
      break;
    }
    case 5:
      if (!theirs.empty()) {
        mine.pop_front();
        theirs.pop_front();
      }
      break;
    case 6:
      if (!theirs.empty()) {
        mine.pop_back();
        theirs.pop_back();
      }
      break;
    case 7: {
      const unsigned steps = bytes.read();
      std::string word = make_word(bytes);
      const auto added = mine.insert(place(mine, steps), word);
      const auto expected = theirs.insert(place(theirs, steps), std::move(word));
      // Iterators of different lists cannot be compared, so their distances from the front are.
      if (std::distance(mine.begin(), added) != std::distance(theirs.begin(), expected)) {
        return "insert returned another place";
      }
      break;
    }
    case 8: {
      const unsigned steps = bytes.read();
      const std::string word = make_word(bytes);
      // The three arguments reach std::string's substring constructor: "apple" becomes "app". An
      // empty word works too, since position 0 may equal its size.
      const auto added = mine.emplace(place(mine, steps), word, std::size_t{0}, std::size_t{3});
      const auto expected =
          theirs.emplace(place(theirs, steps), word, std::size_t{0}, std::size_t{3});
      if (*added != *expected) {
        return "emplace returned another word";
      }
      break;
    }
    case 9:
      if (!theirs.empty()) {
        const unsigned steps = bytes.read();
        const auto after = mine.erase(word_place(mine, steps));
        const auto expected = theirs.erase(word_place(theirs, steps));
        if (std::distance(mine.begin(), after) != std::distance(theirs.begin(), expected)) {
          return "erase returned another place";
        }
      }
      break;
    case 10: {
      const unsigned from = bytes.read();
      const unsigned length = bytes.read();
      const auto first = place(mine, from);
      // The remainder keeps the range inside the list: with 5 words and from = 8, first is at 8 %
      // 6 = 2, three words remain, and length = 6 gives 6 % 4 = 2 words to erase.
      const auto last = std::next(
          first, static_cast<std::ptrdiff_t>(length % (std::distance(first, mine.end()) + 1)));
      const auto expected_first = place(theirs, from);
      // Must run before mine.erase, which invalidates the iterators this distance is measured
      // between.
      theirs.erase(expected_first, std::next(expected_first, std::distance(first, last)));
      mine.erase(first, last);
      break;
    }
    case 11:
      mine.clear();
      theirs.clear();
      break;
    case 12:
      if (!theirs.empty()) {
        // A word of the list itself, as std::list allows.
        const unsigned steps = bytes.read();
        // The argument lives in a node that this very call has to erase, so its text must stay
        // readable until the last comparison.
        const std::size_t erased = mine.remove(*word_place(mine, steps));
        // std::list::remove returns a count only from C++20 on, so the number is taken from the
        // sizes before and after.
        const std::size_t before = theirs.size();
        theirs.remove(*word_place(theirs, steps));
        if (erased != before - theirs.size()) {
          return "remove counted another number of words";
        }
      } else {
        const std::string word = make_word(bytes);
        mine.remove(word);
        theirs.remove(word);
      }
      break;
    case 13: {
      const std::size_t length = bytes.read() % 8;
      const auto of_length = [length](const std::string& word) { return word.size() == length; };
      mine.remove_if(of_length);
      theirs.remove_if(of_length);
      break;
    }
    case 14:
      mine.unique();
      theirs.unique();
      break;
    case 15: {
      const auto equal_nocase = [](const std::string& a, const std::string& b) {
        return compare_nocase(a, b) == 0;
      };
      mine.unique(equal_nocase);
      theirs.unique(equal_nocase);
      break;
    }
    case 16:
      mine.reverse();
      theirs.reverse();
      break;
    case 17:
      mine.run_merge_sort(less_nocase);
      theirs.sort(less_nocase);
      break;
    case 18:
      // Non-strict: words equal ignoring case end up in the reverse of the order they had.
      mine.run_merge_sort(greater_equal_nocase);
      // Reversing and then sorting stably by the strict predicate gives that order: "a", "A"
      // becomes "A", "a", and the sort leaves it so, as neither is greater.
      theirs.reverse();
      theirs.sort(greater_nocase);
      break;
    case 19: {
      // A rule with state: by length, shorter or longer first as captured, then ignoring case.
      const bool longer_first = bytes.read() % 2 == 1;
      std::size_t calls = 0;
      const auto by_length = [longer_first, &calls](const std::string& a, const std::string& b) {
        ++calls;
        // Equal lengths must not reach the flip: with longer_first set, false != true would put
        // each of two such words before the other, and std::list::sort needs a strict order.
        if (a.size() != b.size()) {
          return (a.size() < b.size()) != longer_first;
        }
        return less_nocase(a, b);
      };
      mine.sort(by_length);
      // Sets the shared counter back to 0, so that the calls std::list is about to make are not
      // taken for the string_list's. Two or more words cannot be sorted without a call.
      const std::size_t my_calls = std::exchange(calls, 0);
      theirs.sort(by_length);
      if (theirs.size() >= 2 && my_calls == 0) {
        return "sort never called the captured predicate";
      }
      break;
    }
    case 20:
      return sort_until_given_up(lists, bytes.read() % 64);
    case 21:
      mine.sort();
      theirs.sort();
      break;
    case 22:
      mine = other.mine;
      theirs = other.theirs;
      break;
    case 23:
      mine = std::move(other.mine);
      theirs = std::move(other.theirs);
      // A string_list must be empty once moved from, while std::list leaves its source
      // unspecified; the clear below brings the pair level again.
      if (!other.mine.empty()) {
        return "a list moved from still holds words";
      }
      other.theirs.clear();
      break;
    case 24:
      if (bytes.read() % 2 == 0) {
        mine.swap(other.mine);
      } else {
        swap(mine, other.mine);
      }
      theirs.swap(other.theirs);
      break;
    case 25: {
      const unsigned steps = bytes.read();
      mine.splice(place(mine, steps), other.mine);
      theirs.splice(place(theirs, steps), other.theirs);
      break;
    }
    case 26:
      if (!theirs.empty()) {
        // The target may be the moved word itself or the place right after it. std::list then
        // stays as it is, and the string_list must too.
        const unsigned to = bytes.read();
        const unsigned from = bytes.read();
        mine.splice(place(mine, to), mine, word_place(mine, from));
        theirs.splice(place(theirs, to), theirs, word_place(theirs, from));
      }
      break;
    case 27: {
      // A range moved within the list, to a place outside it.
      const std::size_t size = theirs.size();
      const std::size_t first = bytes.read() % (size + 1);
      const std::size_t last = first + bytes.read() % (size - first + 1);
      // Picks among the places left once the range is taken out, then skips over the range, since
      // std::list forbids a target inside it. With 5 words, first = 1 and last = 3, `to` is 0 to
      // 3: 0 stays, while 1, 2 and 3 become 3, 4 and 5, the last being end().
      std::size_t to = bytes.read() % (size + 1 - (last - first));
      if (to >= first) {
        to += last - first;
      }
      const auto at = [](auto& list, std::size_t steps) {
        return std::next(list.begin(), static_cast<std::ptrdiff_t>(steps));
      };
      mine.splice(at(mine, to), mine, at(mine, first), at(mine, last));
      theirs.splice(at(theirs, to), theirs, at(theirs, first), at(theirs, last));
      break;
    }
    case 28:
      if (!other.theirs.empty()) {
        const unsigned to = bytes.read();
        const unsigned from = bytes.read();
        mine.splice(place(mine, to), other.mine, word_place(other.mine, from));
        theirs.splice(place(theirs, to), other.theirs, word_place(other.theirs, from));
      }
      break;
    case 29:
      // Both in order first, as merge needs.
      mine.sort(less_nocase);
      theirs.sort(less_nocase);
      other.mine.sort(less_nocase);
      other.theirs.sort(less_nocase);
      // Of words equal ignoring case, those already in the list come before those of `other`,
      // which ends up empty. The comparison of both pairs after the step covers both rules.
      mine.merge(other.mine, less_nocase);
      theirs.merge(other.theirs, less_nocase);
      break;
    case 30:
      mine.sort();
      theirs.sort();
      other.mine.sort();
      other.theirs.sort();
      mine.merge(std::move(other.mine));
      theirs.merge(std::move(other.theirs));
      break;
    case 31:
      if (!theirs.empty()) {
        // A word changed in place, through an iterator.
        const unsigned steps = bytes.read();
        *word_place(mine, steps) += "!";
        *word_place(theirs, steps) += "!";
      }
      break;
    case 32: {
      string_list copy(mine);
      string_list moved(std::move(copy));
      if (!copy.empty() || moved != mine) {
        return "a copy, moved on, is not the list";
      }
      // Goes through the range constructor and a move assignment; the words come from std::list,
      // so the list must still match it afterwards.
      mine = string_list(theirs.begin(), theirs.end());
      break;
    }
    case 33: {
      const std::string first = make_word(bytes);
      const std::string second = make_word(bytes);
      mine = {first, second};
      theirs = {first, second};
      break;
    }
    default:
      break;
  }
  return {};
}

}  // namespace

std::string replay(const std::uint8_t* bytes, std::size_t size) {
  byte_reader reader(bytes, size);
  pair_of_lists lists[2];
  // Each round reads at least the operation byte, so the loop ends; empty input runs no step.
  for (std::size_t steps = 1; !reader.done(); ++steps) {
    const unsigned operation = reader.read();
    // The top bit picks the pair to act on, the low seven bits the operation: 0x85 pops the front
    // of lists[1], with lists[0] as `other`.
    pair_of_lists& acted_on = lists[operation >> 7];
    pair_of_lists& other = lists[1 - (operation >> 7)];
    std::string difference = step(operation & 0x7f, reader, acted_on, other);
    for (const pair_of_lists& pair : lists) {
      // What step itself reported is kept. Otherwise both pairs are compared, because steps such
      // as swap and splice change `other` as well.
      if (difference.empty()) {
        difference = differences(pair.mine, pair.theirs);
      }
    }
    if (!difference.empty()) {
      // Gives the operation as its case number in step, so 0x85 is reported as operation 5.
      return "after step " + std::to_string(steps) + " (operation " +
             std::to_string((operation & 0x7f) % 34) + "): " + difference;
    }
  }
  return {};
}

}  // namespace word_sort::differential
