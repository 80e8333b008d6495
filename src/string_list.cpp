#include "string_list.h"

#include <cstdint>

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

namespace {

// How far ahead, in nodes, a skip link reaches: enough cache misses in flight to hide the
// latency of one, few enough not to evict the merge's own nodes before it reaches them.
constexpr std::size_t skip_distance = 32;

// Asks for both cache lines a node of `node_size` bytes at `address` may span: the links and
// the word's inline buffer often lie in different ones.
inline void prefetch_node(const void* address, std::size_t node_size) noexcept {
#if defined(__GNUC__) || defined(__clang__)
  const auto first_byte = reinterpret_cast<std::uintptr_t>(address);
  __builtin_prefetch(reinterpret_cast<const void*>(first_byte));
  __builtin_prefetch(reinterpret_cast<const void*>(first_byte + node_size - 1));
#else
  static_cast<void>(address);
  static_cast<void>(node_size);
#endif
}

}  // namespace

// One pass of the sort over the runs of `width` nodes. Besides merging, it gives the nodes skip
// links for the next pass: a trailer follows the merge's output `skip_distance` nodes behind
// it and points the prev link of each node it passes at the node that is now that far ahead,
// unless the node starts a run of the next pass. The merges are 2 * width nodes long but for
// the last, so those are exactly the output nodes whose index in the pass is a multiple of
// 2 * width. In the next pass, each node the merge reaches has its memory-bound successors
// `skip_distance` nodes ahead requested at once, so that many cache misses are in flight instead
// of one at a time down the chain of next links. A skip link that is stale or missing points at
// some node of the list all the same, so it can only cost a wasted prefetch.
class string_list::merge_pass {
 public:
  merge_pass(link* sentinel, std::size_t width, word_predicate pred) noexcept
      : sentinel_(sentinel), width_(width), pred_(pred), lead_(sentinel), trail_(sentinel) {}

  // Merges the runs pairwise, front to back; a trailing run without a partner stays as it is.
  void run() {
    link* before_pair = sentinel_;
    for (link* first1 = sentinel_->next; first1 != sentinel_;) {
      // Runs of one node need no note of where they end.
      link* const last1 = width_ == 1 ? first1 : first1->prev;
      link* const first2 = last1->next;
      if (first2 == sentinel_) {
        first1->prev = last1;  // In the next pass this run is found like any other.
        return;
      }
      link* const last2 = width_ == 1 ? first2 : first2->prev;
      link* const after_pair = last2->next;
      link* const merged_last = merge_adjacent_runs(before_pair, last1, last2);
      follow_output_to(merged_last);
      before_pair->next->prev = merged_last;
      before_pair = merged_last;
      first1 = after_pair;
    }
  }

 private:
  // Requests the node `skip_distance` ahead of one the merge has reached.
  static void look_ahead(const link* reached) noexcept {
    prefetch_node(reached->prev, sizeof(node));
  }

  // Merges the run that follows `before` and ends at `last1` with the run that follows it and
  // ends at `last2`; returns the merged run's last node. The nodes of the first run not yet
  // passed are always first1 to last1: a move takes nodes from behind last1, a pass takes first1
  // off the front. So last1 is also the node in front of the second run's next candidate.
  link* merge_adjacent_runs(link* before, link* last1, link* last2) {
    link* first1 = before->next;
    look_ahead(first1);
    look_ahead(last1->next);
    for (;;) {
      // The second-run word is the candidate and the first-run word the incumbent: only a true
      // answer moves the candidate in front. So a strict predicate keeps equal words in order,
      // and a non-strict one puts the later of two equal words first.
      if (pred_(word_at(last1->next), word_at(first1))) {
        // Ask the same of the candidates behind it, and move every one that must precede the
        // incumbent with one relink.
        link* back = last1->next;
        while (back != last2) {
          look_ahead(back->next);
          if (!pred_(word_at(back->next), word_at(first1))) {
            break;
          }
          back = back->next;
        }
        move_before(before, last1, back);
        if (back == last2) {
          return last1;  // The second run is used up; the rest of the first is in place.
        }
        before = back;
        follow_output_to(before);
      }
      // The incumbent stands: pass it.
      if (first1 == last1) {
        return last2;  // The first run is used up; the rest of the second is in place behind it.
      }
      before = first1;
      first1 = first1->next;
      look_ahead(first1);
      follow_output_to(before);
    }
  }

  // Moves the trailer's lead along the output up to `placed`, whose place is final, writing the
  // skip links that fall due.
  void follow_output_to(const link* placed) noexcept {
    const std::size_t run_mask = 2 * width_ - 1;
    while (lead_ != placed) {
      lead_ = lead_->next;
      if (++output_count_ > skip_distance) {
        trail_ = trail_->next;
        if (((output_count_ - skip_distance - 1) & run_mask) != 0) {
          trail_->prev = lead_;
        }
      }
    }
  }

  link* const sentinel_;
  const std::size_t width_;
  const word_predicate pred_;
  link* lead_;   // The last output node the trailer has counted.
  link* trail_;  // The node skip_distance output nodes behind the lead.
  std::size_t output_count_ = 0;
};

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
  try {
    // More than one run: the first ends before the sentinel.
    for (std::size_t width = 1; count_ > width; width *= 2) {
      merge_pass(&sentinel_, width, pred).run();
    }
  } catch (...) {
    restore_prev_links();
    throw;
  }
  restore_prev_links();
}
