#include "string_list.h"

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

// Merges the ordered run [first1, last1) with the ordered run [last1, last2) that follows it.
// Nodes of the second run are moved in front of the first-run node they must precede; nothing
// outside the two runs is touched, so `last2` still follows the merged run.
void string_list::merge_adjacent_runs(link* first1, link* last1, link* last2, word_predicate pred) {
  std::size_t first_run_length = 0;
  for (const link* position = first1; position != last1; position = position->next) {
    ++first_run_length;
  }

  link* first2 = last1;
  std::size_t passed = 0;
  while (passed < first_run_length && first2 != last2) {
    // The second-run word is the candidate and the first-run word the incumbent: only a true
    // answer moves the candidate in front. So a strict predicate keeps equal words in order,
    // and a non-strict one puts the later of two equal words first.
    if (pred(static_cast<node*>(first2)->word, static_cast<node*>(first1)->word)) {
      link* const next = first2->next;
      move_before(first1, first2, next);
      first2 = next;
    } else {
      first1 = first1->next;
      ++passed;
    }
  }
}

// Invariants of the sort:
// - the ring always closes through the sentinel, and `count_` never changes;
// - a pass merges neighbouring runs of `width` words, front to back, into runs of 2 * width;
//   a trailing run without a partner stays where it is;
// - positions name nodes, not indices, so `last` still follows a pair after it is merged.
void string_list::run_merge_sort(word_predicate pred) {
  // A list of 0 or 1 words never enters the loop: vacuously sorted.
  for (std::size_t width = 1; count_ > width; width *= 2) {
    const std::size_t pair_width = 2 * width;
    // Every complete pair of runs, plus one for a trailing pair whose second run is short.
    const std::size_t repetitions = (count_ + pair_width) / pair_width;

    link* first = sentinel_.next;
    link* middle = advance_bounded(first, width);
    link* last = advance_bounded(first, pair_width);
    for (std::size_t repetition = 0; repetition < repetitions; ++repetition) {
      if (first == &sentinel_ || middle == &sentinel_) {
        continue;  // Nothing left to pair up in this pass.
      }
      merge_adjacent_runs(first, middle, last, pred);
      first = last;
      middle = advance_bounded(last, width);
      last = advance_bounded(last, pair_width);
    }
  }
}
