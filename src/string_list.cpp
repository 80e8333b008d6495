#include "string_list.h"

#include <array>

namespace {

// Asks for the node's memory ahead of its use; whichever way the merge's next comparison goes,
// the node it moves on to is then already on its way.
inline void prefetch(const void* address) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

}  // namespace

string_list::string_list() noexcept : sentinel_{&sentinel_, &sentinel_} {}

string_list::~string_list() {
  link* position = sentinel_.next;
  while (position != &sentinel_) {
    link* const next = position->next;
    delete static_cast<node*>(position);
    position = next;
  }
}

void string_list::push_back(const std::string& word) {
  // Allocate and copy before touching any link, so a failure leaves the list as it was.
  node* const appended = new node{{&sentinel_, sentinel_.prev}, word};
  sentinel_.prev->next = appended;
  sentinel_.prev = appended;
  ++count_;
}

// Steps forward `steps` times but stops at the sentinel, so a run that is cut short by the end
// of the list simply ends there.
string_list::link* string_list::advance_bounded(link* position, std::size_t steps) noexcept {
  for (; steps != 0 && position != &sentinel_; --steps) {
    position = position->next;
  }
  return position;
}

// Unlinks the nodes [first, last) and links them, in their order, just in front of `position`.
// `position` must not be one of the moved nodes.
void string_list::move_before(link* position, link* first, link* last) noexcept {
  link* const back = last->prev;

  first->prev->next = last;
  last->prev = first->prev;

  first->prev = position->prev;
  back->next = position;
  position->prev->next = first;
  position->prev = back;
}

// Finds the next pair's runs while the current pair is being merged: each call of step() moves
// one node along the list, and once 2 * width steps are taken (or the sentinel is reached)
// middle() and last() are advance_bounded(start, width) and advance_bounded(start, 2 * width).
// Stepped from the merge's loop, its pointer chase overlaps the merge's own instead of
// following it. It reads only the next links of nodes from `start` on, which merging the pair
// before `start` never changes. An idle finder takes no steps.
class string_list::pair_finder {
 public:
  static pair_finder idle() noexcept { return pair_finder(nullptr, 0, nullptr); }

  pair_finder(link* start, std::size_t width, link* end) noexcept
      : position_(start), middle_(end), end_(end), width_(width) {}

  void step() noexcept {
    if (taken_ < 2 * width_ && position_ != end_) {
      position_ = position_->next;
      if (++taken_ == width_) {
        middle_ = position_;
      }
    }
  }
  // Takes the steps the merge left over.
  void finish() noexcept {
    while (taken_ < 2 * width_ && position_ != end_) {
      step();
    }
  }
  // Until width steps are taken the middle is the sentinel, where stepping that stops short of
  // width steps ends.
  link* middle() const noexcept { return middle_; }
  link* last() const noexcept { return position_; }

 private:
  link* position_;
  link* middle_;
  link* end_;
  std::size_t width_;
  std::size_t taken_ = 0;
};

// The first node of every run the next pass will merge, noted while this pass merges: the
// merged pairs, and a trailing run left without a partner. Run k of the next pass starts where
// advance_bounded(begin, k * its width) would arrive, since every merged pair holds exactly the
// nodes it held before. With the starts at hand the next pass need not walk the list to find
// them, which on a list too large for the caches costs a cache miss per node. A list with more
// runs than there is room for is walked instead.
class string_list::run_starts {
 public:
  void clear() noexcept {
    count_ = 0;
    complete_ = true;
  }
  void note(link* start) noexcept {
    if (count_ < starts_.size()) {
      starts_[count_++] = start;
    } else {
      complete_ = false;
    }
  }
  bool complete() const noexcept { return complete_; }
  // The start of run `index`, or `end` past the last run: where bounded stepping stops.
  link* at(std::size_t index, link* end) const noexcept {
    return index < count_ ? starts_[index] : end;
  }

 private:
  std::array<link*, 256> starts_;  // Only the first count_ are ever read.
  std::size_t count_ = 0;
  bool complete_ = false;  // Nothing noted yet.
};

// Merges the ordered run [first1, last1) with the ordered run [last1, last2) that follows it.
// Nodes of the second run are moved in front of the first-run node they must precede; nothing
// outside the two runs is touched, so `last2` still follows the merged run. Meanwhile `next`
// walks over the pair that follows.
//
// The first-run nodes not yet passed always lie in [first1, first2): a move takes first2 out
// from behind them, a pass takes first1 off their front. So "every first-run node passed"
// (passed == the first run's length) is first1 == first2, and the run needs no counting walk.
void string_list::merge_adjacent_runs(link* first1, link* last1, link* last2, word_predicate pred,
                                      pair_finder& next) {
  link* first2 = last1;
  while (first1 != first2 && first2 != last2) {
    next.step();
    prefetch(first1->next);
    prefetch(first2->next);
    // The second-run word is the candidate and the first-run word the incumbent: only a true
    // answer moves the candidate in front. So a strict predicate keeps equal words in order,
    // and a non-strict one puts the later of two equal words first.
    if (pred(word_at(first2), word_at(first1))) {
      first2 = move_candidates_before(first1, first2, last2, pred, next);
      if (first2 == last2) {
        break;
      }
    }
    // The incumbent stands: pass it.
    first1 = first1->next;
  }
}

// Called once pred(word at first2, word at first1) has said true: goes on asking the same
// question of the candidates that follow first2, exactly as the merge would, and moves the
// whole stretch that must precede first1 with one relink instead of one per node. Returns the
// first candidate that stays, whose question has already been answered false, or `last2`.
string_list::link* string_list::move_candidates_before(link* first1, link* first2, link* last2,
                                                       word_predicate pred, pair_finder& next) {
  link* stays = first2->next;
  while (stays != last2) {
    next.step();
    prefetch(stays->next);
    if (!pred(word_at(stays), word_at(first1))) {
      break;
    }
    stays = stays->next;
  }
  move_before(first1, first2, stays);
  return stays;
}

// One pass: merges the neighbouring runs of `width` nodes pairwise, front to back. `known`
// holds where this pass's runs start, if the previous pass noted them all; `found` receives
// where the next pass's runs start.
void string_list::merge_pass(std::size_t width, word_predicate pred, const run_starts& known,
                             run_starts& found) {
  const std::size_t pair_width = 2 * width;
  // Every complete pair of runs, plus one for a trailing pair whose second run is short.
  const std::size_t repetitions = (count_ + pair_width) / pair_width;

  found.clear();
  link* first = sentinel_.next;
  link* middle = known.complete() ? known.at(1, &sentinel_) : advance_bounded(first, width);
  link* last = known.complete() ? known.at(2, &sentinel_) : advance_bounded(middle, width);
  for (std::size_t pair = 0; pair < repetitions; ++pair) {
    if (first == &sentinel_) {
      continue;  // Nothing left to pair up in this pass.
    }
    if (middle == &sentinel_) {
      found.note(first);   // A trailing run without a partner stays as it is,
      first = &sentinel_;  // and is the last run of the pass.
      continue;
    }
    // The node before the pair is outside it, so after the merge it leads to the merged run.
    link* const before_pair = first->prev;
    if (known.complete()) {
      pair_finder idle = pair_finder::idle();
      merge_adjacent_runs(first, middle, last, pred, idle);
      // The next pair is runs 2 * pair + 2 and 2 * pair + 3; run 2 * pair + 4 follows it.
      first = last;
      middle = known.at(2 * pair + 3, &sentinel_);
      last = known.at(2 * pair + 4, &sentinel_);
    } else {
      pair_finder next(last, width, &sentinel_);
      merge_adjacent_runs(first, middle, last, pred, next);
      next.finish();
      first = last;
      middle = next.middle();
      last = next.last();
    }
    found.note(before_pair->next);
  }
}

// Invariants of the sort:
// - the ring always closes through the sentinel, and `count_` never changes;
// - a pass merges neighbouring runs of `width` words, front to back, into runs of 2 * width;
//   a trailing run without a partner stays where it is;
// - positions name nodes, not indices, so `last` still follows a pair after it is merged.
void string_list::run_merge_sort(word_predicate pred) {
  std::array<run_starts, 2> starts;
  std::size_t pass = 0;
  // A list of 0 or 1 words never enters the loop: vacuously sorted.
  for (std::size_t width = 1; count_ > width; width *= 2, ++pass) {
    merge_pass(width, pred, starts[pass % 2], starts[(pass + 1) % 2]);
  }
}
