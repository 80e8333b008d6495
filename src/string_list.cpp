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

// Unlinks the nodes from before_first->next to `back`, in their order, and links them in just in
// front of the node that follows `before_position`. Only next links are touched: it serves the
// sort, which keeps no other link whole (see run_merge_sort). `before_position` must not be one
// of the moved nodes.
void string_list::move_before(link* before_position, link* before_first, link* back) noexcept {
  link* const first = before_first->next;
  before_first->next = back->next;
  back->next = before_position->next;
  before_position->next = first;
}

// Merges the run that follows `before` and ends at `last1` with the run that follows it and ends
// at `last2`; returns the merged run's last node. The nodes of the first run not yet passed are
// always first1 to last1: a move takes nodes from behind last1, a pass takes first1 off the
// front. So last1 is also the node in front of the second run's next candidate.
string_list::link* string_list::merge_adjacent_runs(link* before, link* last1, link* last2,
                                                    word_predicate pred) {
  link* first1 = before->next;
  for (;;) {
    // The second-run word is the candidate and the first-run word the incumbent: only a true
    // answer moves the candidate in front. So a strict predicate keeps equal words in order,
    // and a non-strict one puts the later of two equal words first.
    if (pred(word_at(last1->next), word_at(first1))) {
      // Ask the same of the candidates behind it, and move every one that must precede the
      // incumbent with one relink.
      link* back = last1->next;
      while (back != last2 && pred(word_at(back->next), word_at(first1))) {
        back = back->next;
      }
      move_before(before, last1, back);
      if (back == last2) {
        return last1;  // The second run is used up; the rest of the first is in place.
      }
      before = back;
    }
    // The incumbent stands: pass it.
    if (first1 == last1) {
      return last2;  // The first run is used up; the rest of the second is in place behind it.
    }
    before = first1;
    first1 = first1->next;
  }
}

// One pass: merges the runs pairwise, front to back; a trailing run without a partner stays as
// it is.
void string_list::merge_pass(word_predicate pred) {
  link* before_pair = &sentinel_;
  for (link* first1 = sentinel_.next; first1 != &sentinel_;) {
    link* const last1 = first1->prev;
    link* const first2 = last1->next;
    if (first2 == &sentinel_) {
      return;
    }
    link* const last2 = first2->prev;
    link* const after_pair = last2->next;
    link* const merged_last = merge_adjacent_runs(before_pair, last1, last2, pred);
    before_pair->next->prev = merged_last;
    before_pair = merged_last;
    first1 = after_pair;
  }
}

// Gives every node its prev link back from the next links, in one walk.
void string_list::restore_prev_links() noexcept {
  link* previous = &sentinel_;
  do {
    previous->next->prev = previous;
    previous = previous->next;
  } while (previous != &sentinel_);
}

// How the sort uses the links. Keeping every prev link right through each relink would cost more
// than rebuilding them all once, so while the sort runs:
// - the next links alone hold the order, and always close the ring through the sentinel;
// - the list is a row of adjacent runs, each ordered by pred; the prev link of a run's first
//   node names the run's last node, so each pass finds every pair of runs without walking, and
//   every other prev link is stale;
// - a pass merges neighbouring runs, front to back, into runs of twice the width; nodes are only
//   relinked, so a node keeps its word and `count_` never changes;
// - every prev link is rebuilt from the next links when the sort ends, and also before an
//   exception from pred leaves it.
void string_list::run_merge_sort(word_predicate pred) {
  if (count_ < 2) {
    return;  // Vacuously sorted.
  }
  // Every word starts as a run of its own.
  for (link* position = sentinel_.next; position != &sentinel_; position = position->next) {
    position->prev = position;
  }
  try {
    // More than one run: the first ends before the sentinel.
    while (sentinel_.next->prev->next != &sentinel_) {
      merge_pass(pred);
    }
  } catch (...) {
    restore_prev_links();
    throw;
  }
  restore_prev_links();
}
