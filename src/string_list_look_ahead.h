#ifndef WORD_SORT_STRING_LIST_LOOK_AHEAD_H
#define WORD_SORT_STRING_LIST_LOOK_AHEAD_H

// The sort's look-ahead: speed only, included by string_list.cpp alone.
//
// On a list larger than the caches every node a pass reaches is a cache miss, and the one chain
// of next links offers them one at a time. So each pass leaves skip links for the next, and the
// merge requests the nodes they name long before it reaches them:
// - the next pass takes nodes from two streams at once: its even runs one after another, and its
//   odd runs. A trailer follows this pass's output and, in the spare prev link of each node,
//   writes a skip link to the node skip_distance places further on in its stream, as soon as
//   that node is placed;
// - each node the merge reaches has its skip link's target requested. While runs are short,
//   many nodes have no skip link to them, as a run's first node holds its note instead; so the
//   successor of each target is requested too, a few reaches later, when the target has arrived;
// - the first pass has only the list's own links: a walker from the back follows the prev links,
//   a second chain of misses beside the merge's, and turns them into skip links until it nears
//   the merge.
//
// The contract with the merge. The look-ahead writes spare prev links only: those of nodes this
// pass has placed (the trailer), of nodes the first pass has not reached yet (the back walker;
// no prev link is a note in the first pass), and the sentinel's. It may write a placed run's
// first node before the merge ends, when that node's old note has been read and its new one is
// not yet written, but never a note that will still be read. It never writes a next link and
// never changes which words are compared: a stale or missing skip link still names some node of
// the list, so it can only cost a wasted request.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "string_list.h"

class string_list::look_ahead {
 public:
  look_ahead(link* sentinel, std::size_t count, std::size_t width) noexcept
      : sentinel_(sentinel), width_(width), enabled_(count >= fewest_words_for_skip_links) {
    if (!enabled_) {
      return;  // Nothing else is read; a short list is sorted in less time than it takes to fill.
    }
    for (auto& stream : trailer_) {
      stream.fill(sentinel);
    }
    recent_targets_.fill(sentinel);
    back_walker_window_.fill(sentinel);
    if (width == 1) {
      back_walker_ = sentinel->prev;
      // Two steps for each pair the merge takes, so the walker stops when it is
      // 2 * back_walker_window_size nodes short of the merge.
      back_walker_steps_left_ = count / 2 - back_walker_window_size;
    }
  }

  // The merge is about to take the next pair of runs.
  void pair_started() noexcept {
    for (int step = 0; step < 2 && back_walker_steps_left_ > 0; ++step) {
      // Reads the met node's prev link before it replaces it with a skip link to the node met
      // back_walker_window_size steps before, which lies that far further on in the list.
      link* const met = std::exchange(back_walker_, back_walker_->prev);
      const std::size_t slot = --back_walker_steps_left_ % back_walker_window_size;
      met->prev = std::exchange(back_walker_window_[slot], met);
    }
  }

  // The merge has reached `node` and will soon compare its word.
  void reached(const link* node) noexcept {
    if (!enabled_) {
      return;
    }
    const link* const target = node->prev;
    prefetch_node(target);
    if (width_ < skip_distance) {
      // The target requested successor_delay reaches ago has had time to arrive, so its next
      // link is read here, for real: that is safe because every prev link, spare or not, names
      // a node of the ring or the sentinel all through the sort.
      const std::size_t slot = targets_requested_++ % successor_delay;
      prefetch_node(std::exchange(recent_targets_[slot], target)->next);
    }
  }

  // Every node of this pass's output up to `placed` has its final place in the pass.
  void placed_through(const link* placed) noexcept {
    if (!enabled_) {
      return;
    }
    // The loop works on copies: kept in the object, the trailer's state would be stored and
    // loaded again around every prev link it writes, which might be one of them for all the
    // compiler knows.
    link* lead = trailer_lead_;
    std::size_t placed_count = placed_count_;
    while (lead != placed) {
      lead = lead->next;
      // The lead's stream is the parity of its run in the next pass; its slot there holds the
      // node skip_distance places before it in the stream while the next pass's runs are at
      // least skip_distance long, and half that while they are shorter.
      link*& slot = trailer_[(placed_count & 2 * width_) != 0][placed_count % skip_distance];
      // Where the lead starts a run of the next pass, the node in its slot starts one too while
      // runs are no longer than skip_distance, and holds its note already: the sentinel takes
      // the skip link instead. (Longer runs lose one skip link a run to this.)
      const bool lead_starts_run = (placed_count & (2 * width_ - 1)) == 0;
      (lead_starts_run ? sentinel_ : slot)->prev = lead;
      slot = lead;
      ++placed_count;
    }
    trailer_lead_ = lead;
    placed_count_ = placed_count;
  }

  // Requests both cache lines a node at `position` may span: its links and its word's inline
  // buffer often lie in different ones. The address of its last byte is reckoned as an integer,
  // since pointer arithmetic past a bare link (the sentinel is one) would be undefined.
  static void prefetch_node([[maybe_unused]] const link* position) noexcept {
#if defined(__GNUC__)
    const auto first_byte = reinterpret_cast<std::uintptr_t>(position);
    __builtin_prefetch(reinterpret_cast<const void*>(first_byte));
    __builtin_prefetch(reinterpret_cast<const void*>(first_byte + sizeof(node) - 1));
#endif
  }

 private:
  // Below this many words the list stays in the second-level cache, where looking ahead costs
  // more than it saves: on at 10,000 words, it measured 5% slower fresh and no faster scattered.
  static constexpr std::size_t fewest_words_for_skip_links = std::size_t{1} << 14;
  // How far ahead a skip link reaches in its stream. 32 and 128 measured slower.
  static constexpr std::size_t skip_distance = 64;
  // How many reaches later a target's successor is requested. 8 and 32 measured the same, within
  // 3% at 1,000,000 words.
  static constexpr std::size_t successor_delay = 16;
  // How far ahead of the back walker its skip links reach. 16 and 64 measured the same, within
  // 3% at 1,000,000 words.
  static constexpr std::size_t back_walker_window_size = 32;
  static_assert(fewest_words_for_skip_links / 2 > back_walker_window_size,
                "the back walker's step count would wrap on the shortest list that looks ahead");

  link* const sentinel_;  // Also takes the skip links no node keeps.
  const std::size_t width_;
  const bool enabled_;

  link* trailer_lead_ = sentinel_;  // The last placed node the trailer has reached.
  std::size_t placed_count_ = 0;    // How many placed nodes the trailer has reached.
  std::array<std::array<link*, skip_distance>, 2> trailer_;  // Recent placed nodes per stream.

  std::array<const link*, successor_delay> recent_targets_;
  std::size_t targets_requested_ = 0;

  std::array<link*, back_walker_window_size> back_walker_window_;
  link* back_walker_ = nullptr;
  std::size_t back_walker_steps_left_ = 0;
};

#endif  // WORD_SORT_STRING_LIST_LOOK_AHEAD_H
