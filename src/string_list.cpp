#include "string_list.h"

#include <cstdint>
#include <utility>

#include "speed_parts.h"
#include "string_list_look_ahead.h"

using string_list_look_ahead::look_ahead;
using string_list_look_ahead::looking;
using string_list_look_ahead::no_look_ahead;
using string_list_look_ahead::word_requests;
using string_list_ring::link;
using string_list_ring::word_at;

string_list::string_list() noexcept : sentinel_{&sentinel_, &sentinel_} {}

void string_list::push_back(const std::string& word) {
  // The steps that can throw come first, and change nothing the list keeps: copying the word,
  // then taking a slot for its node, which may need a new block. Nothing after them can fail.
  std::string copy = word;
  string_list_ring::node* const appended =
      nodes_.emplace_back(link{&sentinel_, sentinel_.prev}, std::move(copy));
  sentinel_.prev->next = appended;
  sentinel_.prev = appended;
  ++count_;
}

// The sort's parts, defined below in the order the sort calls them.
namespace {
template <typename LookAhead>
looking merge_pass_looking_ahead(link& sentinel, std::size_t count, std::size_t width,
                                 word_predicate pred, looking how);
template <typename LookAhead>
void merge_pass(link& sentinel, std::size_t width, word_predicate pred, LookAhead& ahead);
template <typename LookAhead>
void merge_single_nodes(link& sentinel, word_predicate pred, LookAhead& ahead);
template <typename LookAhead>
link* merge_adjacent_runs(link* before, link* back1, link* back2, word_predicate pred,
                          LookAhead& ahead);
void move_before(link* before_position, link* before_first, link* back) noexcept;
void restore_prev_links(link& sentinel) noexcept;
}  // namespace

// How the sort uses the links. Keeping every prev link right through each relink would cost more
// than rebuilding them all once, so while the sort runs:
// - the next links alone hold the order, and always close the ring through the sentinel;
// - the list is a row of adjacent runs, each ordered by pred; a pass merges neighbouring runs,
//   front to back, into runs of twice the width; nodes are only relinked, so a node keeps its
//   word and `count_` never changes;
// - a run's first node lends its prev link to the run's note, which names the run's last node,
//   so that each pass finds every pair of runs without walking. The life of a prev link in a
//   pass (runs of one node, in the first pass, need no note):
//
//     node                     its prev link holds    written                 read
//     first of a run that      the run's note         by the pass before      by merge_pass, as it
//       is still to merge                                                     takes the pair
//     first of a run this      the new run's note     by merge_pass (or, in   by the next pass
//       pass has finished                             the first pass, by
//                                                     merge_single_nodes),
//                                                     after the look-ahead's
//                                                     last write to it
//     any other node, and      spare: a skip link,    by the look-ahead       by the look-ahead,
//       the sentinel           or stale                                       only to request
//       nodes:
//                                                                             by the merge as it
//                                                                             reaches a node, and
//                                                                             by the trailer as it
//                                                                             arrives, before it
//                                                                             writes there
//
// - every prev link is given back, rebuilt from the next links, when the sort ends, and also
//   when pred throws.
void string_list::run_merge_sort(word_predicate pred) {
  struct prev_links_restorer {
    link& sentinel;
    ~prev_links_restorer() { restore_prev_links(sentinel); }
  } const restorer{sentinel_};
  if (count_ < 2) {
    return;  // Vacuously sorted.
  }
  // model_sort in tests/merge_sort_model.h is this algorithm written plainly, without the notes
  // and the look-ahead, and the tests hold every call of this one against it.
  looking how =
      string_list_look_ahead::pays_off_on(count_) ? looking::merge_requests : looking::off;
  const bool requests_words =
      how != looking::off && string_list_look_ahead::requests_words(begin());
  for (std::size_t width = 1; count_ > width; width *= 2) {
    if (how == looking::off) {
      no_look_ahead none;
      merge_pass(sentinel_, width, pred, none);
    } else if (requests_words) {
      how = merge_pass_looking_ahead<look_ahead<word_requests::on>>(sentinel_, count_, width, pred,
                                                                    how);
    } else {
      how = merge_pass_looking_ahead<look_ahead<word_requests::off>>(sentinel_, count_, width, pred,
                                                                     how);
    }
  }
}

namespace {

// One pass with a look-ahead of its own, looking ahead as `how` says; returns how the next pass
// should.
template <typename LookAhead>
looking merge_pass_looking_ahead(link& sentinel, std::size_t count, std::size_t width,
                                 word_predicate pred, looking how) {
  LookAhead ahead(&sentinel, count, width, how);
  merge_pass(sentinel, width, pred, ahead);
  return ahead.next_pass();
}

// The link a predicate's answer picks, found with a mask, since compilers turn a plain
// conditional back into a branch at will.
template <typename Link>
Link* choose(bool answer, Link* if_true, Link* if_false) noexcept {
  if constexpr (!speed_parts::has(speed_parts::part::branch_free_first_pass)) {
    return answer ? if_true : if_false;
  }
  const std::uintptr_t mask = std::uintptr_t{0} - static_cast<std::uintptr_t>(answer);
  const auto t = reinterpret_cast<std::uintptr_t>(if_true);
  const auto f = reinterpret_cast<std::uintptr_t>(if_false);
  return reinterpret_cast<Link*>(f ^ ((t ^ f) & mask));
}

// The first pass: merge_pass for runs of one node, which have no note. Merging two of them is
// one question, pred(second, first), and a true answer swaps them. Which nodes come next does
// not depend on the answer, and on random words the answer is a coin toss that a branch would
// mispredict half the time: so the swap is chosen without one.
template <typename LookAhead>
void merge_single_nodes(link& sentinel, word_predicate pred, LookAhead& ahead) {
  link* before_pair = &sentinel;
  for (link* first = sentinel.next; first != &sentinel;) {
    link* const second = first->next;
    if (second == &sentinel) {
      first->prev = first;  // A trailing node alone: a run of its own, whose note names itself.
      break;
    }
    ahead.pair_started();
    ahead.reached(first);
    ahead.reached(second);
    link* const after = second->next;
    const bool swaps = pred(word_at(second), word_at(first));
    link* const front = choose(swaps, second, first);
    link* const back = choose(swaps, first, second);
    before_pair->next = front;
    front->next = back;
    back->next = after;
    // In this order, as in merge_pass.
    ahead.placed_through(back);
    front->prev = back;
    before_pair = back;
    first = after;
  }
}

// Merges the runs of `width` nodes pairwise, front to back. Runs of more than one node have
// their notes: the pass before wrote them.
template <typename LookAhead>
void merge_pass(link& sentinel, std::size_t width, word_predicate pred, LookAhead& ahead) {
  if (width == 1) {
    merge_single_nodes(sentinel, pred, ahead);
    return;
  }
  link* before_pair = &sentinel;
  for (link* first1 = sentinel.next; first1 != &sentinel;) {
    link* const back1 = first1->prev;
    link* const first2 = back1->next;
    if (first2 == &sentinel) {
      return;  // A trailing run without a partner stays where it is, note and all.
    }
    link* const back2 = first2->prev;
    ahead.pair_started();
    link* const merged_back = merge_adjacent_runs(before_pair, back1, back2, pred, ahead);
    // In this order: the look-ahead may still write the merged run's first node's prev link
    // (see the table above), and the note must be the last word there.
    ahead.placed_through(merged_back);
    before_pair->next->prev = merged_back;
    before_pair = merged_back;
    first1 = merged_back->next;
  }
}

// Merges the run that follows `before` and ends at `back1` with the run that follows it and ends
// at `back2`; returns the merged run's last node. A run is named here by its last node, included:
// [first1, back1] is the half-open run [first1, back1->next), and back1->next is where the second
// run starts. The nodes of the first run not yet passed are always first1 to back1: a move takes
// nodes from behind back1, a pass takes first1 off the front. So back1 is also the node in front
// of the second run's next candidate.
//
// The predicate calls made here, their arguments and their order, are the program's behaviour:
// the RunMergeSortCalls tests replay them against a model of the merge.
template <typename LookAhead>
link* merge_adjacent_runs(link* before, link* back1, link* back2, word_predicate pred,
                          LookAhead& ahead) {
  link* first1 = before->next;
  ahead.reached(first1);
  ahead.reached(back1->next);
  for (;;) {
    // The second-run word is the candidate and the first-run word the incumbent: only a true
    // answer moves the candidate in front. So a strict predicate keeps equal words in order, and
    // a non-strict one puts the later of two equal words first.
    if (pred(word_at(back1->next), word_at(first1))) {
      // Ask the same of the candidates behind it, and move every one that must precede the
      // incumbent with one relink: the same questions, in the same order, as moving them one at
      // a time.
      link* back = back1->next;
      while (back != back2) {
        ahead.reached(back->next);
        if (!pred(word_at(back->next), word_at(first1))) {
          break;
        }
        back = back->next;
      }
      move_before(before, back1, back);
      if (back == back2) {
        return back1;  // The second run is used up; the rest of the first is in place.
      }
      before = back;
    }
    // The incumbent stands: pass it.
    if (first1 == back1) {
      return back2;  // The first run is used up; the rest of the second is in place behind it.
    }
    before = first1;
    first1 = first1->next;
    ahead.reached(first1);
    ahead.placed_through(before);
  }
}

// Unlinks the nodes from before_first->next to `back`, in their order, and links them in just in
// front of the node that follows `before_position`. Only next links are touched: it serves the
// sort, which keeps no other link whole. `before_position` must not be one of the moved nodes.
void move_before(link* before_position, link* before_first, link* back) noexcept {
  link* const first = before_first->next;
  before_first->next = back->next;
  back->next = before_position->next;
  before_position->next = first;
}

// Gives every node its prev link back from the next links, in one walk.
void restore_prev_links(link& sentinel) noexcept {
  link* previous = &sentinel;
  do {
    link* const position = previous->next;
    // Where the last pass looked ahead, it left a skip link here to a node further on in the
    // final order, so this walk too has many misses in flight. Elsewhere the link names some
    // node of the ring or the sentinel, and the request is at worst wasted.
    string_list_look_ahead::prefetch_node(position->prev);
    position->prev = previous;
    previous = position;
  } while (previous != &sentinel);
}

}  // namespace
