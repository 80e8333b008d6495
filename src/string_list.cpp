#include "string_list.h"

#include <array>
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

// Prefetching only pays once a list outgrows the caches; below this many words the bookkeeping
// for it would cost more than it saves.
constexpr std::size_t fewest_words_for_skip_links = std::size_t{1} << 14;

// How far ahead, in the order of the next pass, a skip link reaches.
constexpr std::size_t skip_distance = 64;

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

// One pass of the sort: merges the runs of `width` nodes pairwise, front to back.
//
// Skip links, on lists of at least fewest_words_for_skip_links words. On a list larger than the
// caches every node a pass reaches is a cache miss, and the one chain of next links offers them
// one at a time. So each pass writes down, for the next, where to look ahead:
// - every node that does not start a run of the next pass gets, in its spare prev link, a skip
//   link to the node skip_distance ahead of it in the next pass's order. A trailer writes them
//   as it follows this pass's output, that far behind it. The next pass's runs are 2 * width
//   nodes long but for the last, so their first nodes are the outputs whose index in the pass is
//   a multiple of 2 * width, and keep naming their run's last node;
// - once those runs are at least skip_distance long, the tail of each points at the head of the
//   run two further on instead, the next one the merge takes from the same side of a pair:
//   the head of the run it pairs with is then asked for a whole pair ahead;
// - each node the merge reaches has its skip link's target requested, and, a few nodes later,
//   that target's successor, which covers the nodes that start runs and so have no skip link
//   pointing at them;
// - the first pass has only the list's own links; a walker from the back follows the prev
//   links, a second chain of misses beside the merge's, and turns them into skip links until it
//   meets the merge.
// A skip link that is stale or missing still names some node of the list, so it can only cost a
// wasted request; the order and the predicate calls never depend on one.
class string_list::merge_pass {
 public:
  merge_pass(link* sentinel, std::size_t count, std::size_t width, word_predicate pred) noexcept
      : sentinel_(sentinel),
        count_(count),
        width_(width),
        pred_(pred),
        skip_links_(count >= fewest_words_for_skip_links),
        lead_(sentinel),
        trail_(sentinel),
        back_walker_(skip_links_ && width == 1 ? sentinel->prev : nullptr) {
    recent_targets_.fill(sentinel);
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
      link* const after_pair = last2->next;
      link* const merged_last = merge_adjacent_runs(before_pair, last1, last2);
      follow_output_to(merged_last);
      before_pair->next->prev = merged_last;
      before_pair = merged_last;
      first1 = after_pair;
    }
  }

 private:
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

  // Requests what the merge will reach next, from the node it has just reached.
  void look_ahead(const link* reached) noexcept {
    if (!skip_links_) {
      return;
    }
    step_back_walker();
    const link* const target = reached->prev;
    prefetch_node(target, sizeof(node));
    // The target requested recent_targets_.size() nodes ago has had time to arrive.
    const link*& earlier_target = recent_targets_[reached_count_++ % recent_targets_.size()];
    prefetch_node(earlier_target->next, sizeof(node));
    earlier_target = target;
  }

  // Moves the trailer's lead along the output up to `placed`, whose place is final, pointing at
  // each node it reaches the skip link that falls due.
  void follow_output_to(const link* placed) noexcept {
    if (!skip_links_) {
      return;
    }
    while (lead_ != placed) {
      lead_ = lead_->next;
      if (link* const source = skip_link_source()) {
        source->prev = lead_;
      }
    }
  }

  // Counts the lead as the next output node and returns the node whose skip link must point at
  // it, or nullptr.
  link* skip_link_source() noexcept {
    const std::size_t run_width = 2 * width_;  // Of the next pass's runs.
    const std::size_t lead_index = output_count_++;
    const std::size_t lead_offset = lead_index & (run_width - 1);
    const bool odd_run = (lead_index & run_width) != 0;
    if (lead_index >= skip_distance) {
      trail_ = trail_->next;  // skip_distance output nodes behind the lead.
    }
    link* source = nullptr;
    if (run_width < skip_distance || lead_offset >= skip_distance) {
      const bool trail_starts_run = ((lead_index - skip_distance) & (run_width - 1)) == 0;
      source = lead_index >= skip_distance && !trail_starts_run ? trail_ : nullptr;
    } else {
      source = tail_source(lead_offset, run_width, odd_run);
    }
    if (run_width >= skip_distance && lead_offset == run_width - skip_distance) {
      tail_starts_[odd_run] = lead_;
    }
    return source;
  }

  // The lead is at the head of a run at least skip_distance long: its skip link comes from the
  // tail of the run two before on the same side, which started run_width - skip_distance nodes
  // into that run.
  link* tail_source(std::size_t lead_offset, std::size_t run_width, bool odd_run) noexcept {
    if (lead_offset == 0) {
      tail_ = tail_starts_[odd_run];
    }
    link* const source = tail_;
    if (source != nullptr) {
      tail_ = tail_->next;
    }
    const bool source_starts_run = run_width == skip_distance && lead_offset == 0;
    return source_starts_run ? nullptr : source;
  }

  // First pass only: one step of the walker from the back, while it is clear of the merge. It
  // reads each node's prev link before it replaces it with a skip link to a node it met
  // back_walker_trail_.size() steps before.
  void step_back_walker() noexcept {
    if (back_walker_ == nullptr) {
      return;
    }
    if (back_walker_steps_ + output_count_ + 2 * back_walker_trail_.size() >= count_) {
      back_walker_ = nullptr;  // It has met the merge.
      return;
    }
    link* const reached = back_walker_;
    back_walker_ = reached->prev;
    link*& met_before = back_walker_trail_[back_walker_steps_++ % back_walker_trail_.size()];
    if (met_before != nullptr) {
      reached->prev = met_before;
    }
    met_before = reached;
  }

  link* const sentinel_;
  const std::size_t count_;
  const std::size_t width_;
  const word_predicate pred_;
  const bool skip_links_;

  link* lead_;                          // The last output node the trailer has counted.
  link* trail_;                         // The output node skip_distance behind the lead.
  link* tail_ = nullptr;                // In the tail of the run two before the lead's.
  std::array<link*, 2> tail_starts_{};  // Where the last even and odd runs' tails start.
  std::size_t output_count_ = 0;

  std::array<const link*, 16> recent_targets_;
  std::size_t reached_count_ = 0;

  link* back_walker_;
  std::array<link*, 32> back_walker_trail_{};
  std::size_t back_walker_steps_ = 0;
};

// Gives every node its prev link back from the next links, in one walk.
void string_list::restore_prev_links() noexcept {
  link* previous = &sentinel_;
  do {
    link* const position = previous->next;
    // The last pass left skip links along the final order too.
    prefetch_node(position->prev, sizeof(node));
    position->prev = previous;
    previous = position;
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
      merge_pass(&sentinel_, count_, width, pred).run();
    }
  } catch (...) {
    restore_prev_links();
    throw;
  }
  restore_prev_links();
}
