#include "string_list.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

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

// One pass of the sort: merges the runs of `width` nodes pairwise, front to back.
//
// Skip links, on lists of at least fewest_words_for_skip_links words. On a list larger than the
// caches every node a pass reaches is a cache miss, and the one chain of next links offers them
// one at a time. So each pass writes down, for the next, where to look ahead:
// - the next pass takes nodes from two streams at once: its even runs one after another, and its
//   odd runs. Every node that does not start a run of the next pass holds, in its spare prev
//   link, a skip link to the node skip_distance further on in its stream;
// - a trailer follows this pass's output and keeps each stream's last skip_distance nodes, so
//   it writes each skip link as soon as the node it names is placed;
// - each node the merge reaches has its skip link's target requested. While runs are short,
//   many nodes have no skip link to them, as a run's first node holds its note instead; so the
//   successor of each target is requested too, a few nodes later, when the target has arrived;
// - the first pass has only the list's own links: a walker from the back follows the prev
//   links, a second chain of misses beside the merge's, and turns them into skip links until it
//   nears the merge.
// A skip link that is stale or missing still names some node of the list, so it can only cost a
// wasted request; the order and the predicate calls never depend on one.
class string_list::merge_pass {
 public:
  // Asks for both cache lines a node at `position` may span: its links and its word's inline
  // buffer often lie in different ones. In whole numbers, as the sentinel is no whole node.
  static void prefetch_node([[maybe_unused]] const link* position) noexcept {
#if defined(__GNUC__)
    const auto first_byte = reinterpret_cast<std::uintptr_t>(position);
    __builtin_prefetch(reinterpret_cast<const void*>(first_byte));
    __builtin_prefetch(reinterpret_cast<const void*>(first_byte + sizeof(node) - 1));
#endif
  }

  merge_pass(link* sentinel, std::size_t count, std::size_t width, word_predicate pred) noexcept
      : sentinel_(sentinel),
        width_(width),
        pred_(pred),
        skip_links_(count >= fewest_words_for_skip_links) {
    if (!skip_links_) {
      return;  // Nothing else is read; a short list is sorted in less time than it takes to fill.
    }
    trail_.fill(sentinel);
    recent_targets_.fill(sentinel);
    back_walker_trail_.fill(sentinel);
    if (width == 1) {
      back_walker_ = sentinel->prev;
      // Two steps for each pair the merge takes: they end 2 * back_walker_trail_.size() apart.
      back_walker_steps_left_ = count / 2 - back_walker_trail_.size();
    }
  }

  void run() {
    link* before_pair = sentinel_;
    for (link* first1 = sentinel_->next; first1 != sentinel_;) {
      // Runs of one node need no note of where they end.
      link* const last1 = width_ == 1 ? first1 : first1->prev;
      link* const first2 = last1->next;
      if (first2 == sentinel_) {
        first1->prev = last1;  // A trailing run without a partner stays as it is.
        return;
      }
      link* const last2 = width_ == 1 ? first2 : first2->prev;
      step_back_walker();
      link* const merged_last = merge_adjacent_runs(before_pair, last1, last2);
      follow_output_to(merged_last);
      before_pair->next->prev = merged_last;
      before_pair = merged_last;
      first1 = merged_last->next;
    }
  }

 private:
  // Prefetching only pays once a list outgrows the caches; below this many words the
  // bookkeeping for it would cost more than it saves.
  static constexpr std::size_t fewest_words_for_skip_links = std::size_t{1} << 14;
  // How far ahead a skip link reaches, counted along the nodes the merge takes from one side.
  static constexpr std::size_t skip_distance = 64;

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

  // Requests what the merge will reach later, from the node it has just reached.
  void look_ahead(const link* reached) noexcept {
    if (!skip_links_) {
      return;
    }
    const link* const target = reached->prev;
    prefetch_node(target);
    if (width_ < skip_distance) {
      // The target requested recent_targets_.size() nodes ago has had time to arrive.
      const std::size_t slot = reached_count_++ % recent_targets_.size();
      prefetch_node(std::exchange(recent_targets_[slot], target)->next);
    }
  }

  // Moves the trailer along the output up to `placed`, whose place is final.
  void follow_output_to(const link* placed) noexcept {
    if (!skip_links_) {
      return;
    }
    // Set in the index of an output node in an odd run. Shorter runs alternate every few nodes,
    // and then the bit that alternates every skip_distance nodes makes the two halves of trail_ one
    // ring, which holds the same node: skip_distance before in the stream, twice that in output.
    const std::size_t stream_bit = std::max(2 * width_, skip_distance);
    while (lead_ != placed) {
      lead_ = lead_->next;
      // The slot of the lead's stream that holds the node skip_distance before it there.
      link*& slot = trail_[output_count_ % skip_distance +
                           ((output_count_ & stream_bit) != 0 ? skip_distance : 0)];
      // Where the lead starts a run, the slot holds a run's first node if runs are no longer
      // than skip_distance: its note is written already, so it is left alone. A longer run's
      // first node takes a skip link here while its merge runs, and its note when the merge ends.
      ((output_count_ & (2 * width_ - 1)) != 0 ? slot : sentinel_)->prev = lead_;
      slot = lead_;
      ++output_count_;
    }
  }

  // First pass only: a step of the walker from the back for each node of a pair, until it nears
  // the merge. It reads each node's prev link before it replaces it with a skip link to the node
  // it met back_walker_trail_.size() steps before.
  void step_back_walker() noexcept {
    for (int step = 0; step < 2 && back_walker_steps_left_ > 0; ++step) {
      link* const reached = std::exchange(back_walker_, back_walker_->prev);
      const std::size_t slot = --back_walker_steps_left_ % back_walker_trail_.size();
      reached->prev = std::exchange(back_walker_trail_[slot], reached);
    }
  }

  link* const sentinel_;  // Also takes the skip links no node keeps.
  const std::size_t width_;
  const word_predicate pred_;
  const bool skip_links_;

  link* lead_ = sentinel_;                      // The last output node the trailer has reached.
  std::size_t output_count_ = 0;                // How many output nodes the trailer has reached.
  std::array<link*, 2 * skip_distance> trail_;  // The last output nodes of each stream.

  std::array<const link*, 16> recent_targets_;
  std::size_t reached_count_ = 0;

  std::array<link*, 32> back_walker_trail_;
  link* back_walker_ = nullptr;
  std::size_t back_walker_steps_left_ = 0;
};

// Gives every node its prev link back from the next links, in one walk.
void string_list::restore_prev_links() noexcept {
  link* previous = &sentinel_;
  do {
    link* const position = previous->next;
    // The last pass left skip links along the final order too.
    merge_pass::prefetch_node(position->prev);
    position->prev = previous;
    previous = position;
  } while (previous != &sentinel_);
}

// How the sort uses the links. Keeping every prev link right through each relink would cost more
// than rebuilding them all once, so while the sort runs:
// - the next links alone hold the order, and always close the ring through the sentinel;
// - the list is a row of adjacent runs, each ordered by pred; the prev link of a run's first
//   node names the run's last node, so each pass finds every pair of runs without walking; every
//   other prev link is spare (see merge_pass for what long lists keep in them);
// - a pass merges neighbouring runs, front to back, into runs of twice the width; nodes are only
//   relinked, so a node keeps its word and `count_` never changes;
// - every prev link is rebuilt from the next links when the sort ends, also when pred throws.
void string_list::run_merge_sort(word_predicate pred) {
  struct prev_links_restorer {
    string_list& list;
    ~prev_links_restorer() { list.restore_prev_links(); }
  } const restorer{*this};
  // While there is more than one run, the first ends before the sentinel.
  for (std::size_t width = 1; count_ > width; width *= 2) {
    merge_pass(&sentinel_, count_, width, pred).run();
  }
}
