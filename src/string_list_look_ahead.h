#ifndef WORD_SORT_STRING_LIST_LOOK_AHEAD_H
#define WORD_SORT_STRING_LIST_LOOK_AHEAD_H

// The sort's look-ahead: speed only, included by string_list.cpp, and by the tests that check
// which look-ahead a list gets.
//
// On a list larger than the caches every node a pass reaches is a cache miss, and the one chain
// of next links offers them one at a time. So each pass leaves skip links for the next, and the
// merge requests the nodes they name long before it reaches them:
// - the next pass takes nodes from two streams at once: its even runs one after another, and its
//   odd runs. A trailer follows this pass's output and, in the spare prev link of each node,
//   writes a skip link to a node further on in its stream (skip_distance places, or half that
//   while runs are shorter; see placed_through), as soon as that node is placed;
// - each node the merge reaches has its skip link's target requested. While runs are short,
//   many nodes have no skip link to them, as a run's first node holds its note instead; so the
//   successor of each target is requested too, a few reaches later, when the target has arrived;
// - a merge that leaves a run's tail in place, as on sorted or reversed words, never reaches the
//   tail, and the trailer walks it first: so on a scattered list, where merges leave tails (and
//   in the second pass, before any pass has told), the trailer too requests the target of each
//   node it arrives at, from the skip link the pass before left there. While runs are short it
//   requests those targets' successors as well: a run's first node may follow a tail's last,
//   which no merge's request names;
// - the first pass has only the list's own links. On a scattered list, before it starts,
//   spread_walkers walk the list from many nodes at once and turn its prev links into skip links.
//   Elsewhere the first pass does not look ahead: it takes the nodes in the list's order, which is
//   then their order in memory, and the processor requests them itself;
// - where words keep their text outside their nodes, each word is a second miss:
//   look_ahead<word_requests::on> requests the lines of its text once its node has arrived (or
//   surely arrived, in the passes that request no successors), and on a scattered list,
//   word_requests::on_with_successors, those of each successor requested too, once the
//   successor has arrived.
//
// What one pass leaves in the prev links, drawn with a skip distance of 8 instead of 64. The
// numbers are the nodes' places in the pass's output; | ends a run of the next pass; N is a
// run's note, - a prev link the trailer left alone:
//
//   next pass's runs of 4:   places  0  1  2  3 |  4  5  6  7 |  8  9 10 11 | 12 ...
//   (shorter than 8)         stream  even       |  odd        |  even       |  odd
//                            prev    N  9 10 11 |  N 13 14 15 |  N 17 18 19 |  N ...
//
//   next pass's runs of 16:  places  0 ...  7  8  9 ... 15 | 16 ... 31 | 32 33 ...
//   (8 or longer)            prev    N  9 ... 15  -  33 ... 39 | N  ...    | N  41 ...
//
// The contract with the merge, whose table in string_list.cpp tells which prev links are spare. The
// look-ahead writes spare prev links only: those of nodes this pass has placed (the trailer), any
// node's before the first pass (spread_walkers; no prev link is a note until that pass), and the
// sentinel's. It may write a placed run's first node before the merge ends, when that node's old
// note has been read and its new one is not yet written, but never a note that will still be read.
// It reads prev links only to request the nodes they name: the merge's, at each node it reaches,
// and the trailer's, at each node it arrives at, before the trailer writes that link itself,
// skip_distance places later (or half that); spread_walkers reads them too, to tell where another
// walker has been. It never writes a next link and never changes which words are compared: a stale
// or missing skip link still names some node of the list, so it can only cost a wasted request.
// Its calls: reached and placed_through from the merge and the first pass, next_pass from the sort
// between passes (which reads the next links of the list's first nodes), prefetch_node, a request
// alone, which also serves the prev links' rebuild, and spread_walkers' walk, from the sort before
// the first pass. Where it does not pay off, and in the first pass of a list that is not
// scattered, the passes take no_look_ahead instead, which at most requests the node after each
// node the merge reaches, or on a scattered list one of the short lists' requests at the end of
// this file, which also request a short skip link's target, or that next node's word and the node
// after it.
//
// A scattered list too short for all that, which sits in the second-level cache, has a lighter
// look-ahead: its first pass leaves skip links in the spare prev links of its pairs' back nodes
// (short_skip_link_writer), and later passes request the nodes they name while that pays
// (short_skip_link_requests). After the first pass no write: a merge that reaches a node only
// reads its prev link to request the node it names. No walk of its own either, except on the
// longest of these lists whose words keep their text outside their nodes: there spread_walkers
// walk it first, and the first pass requests the nodes and words their links name
// (short_skip_link_writer_after_walk).

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#if defined(_MSC_VER) && !defined(__clang__) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#endif

#include "speed_parts.h"
#include "string_list_ring.h"

namespace word_sort::detail::string_list_look_ahead {

using string_list_ring::link;

// Requests the cache line that holds `address`, with the compiler's instruction for it; the
// sort looks ahead only where there is one.
#if defined(__GNUC__) || defined(__clang__)
inline constexpr bool can_prefetch = true;
inline void prefetch(const void* address) noexcept { __builtin_prefetch(address); }
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
inline constexpr bool can_prefetch = true;
inline void prefetch(const void* address) noexcept {
  _mm_prefetch(static_cast<const char*>(address), _MM_HINT_T0);
}
#else
inline constexpr bool can_prefetch = false;
inline void prefetch(const void* /*address*/) noexcept {}
#endif

// Below this many words the list stays in the second-level cache, where looking ahead costs more
// than it saves. The long lists' tests take their lengths from this and skip_distance.
inline constexpr std::size_t fewest_words = std::size_t{1} << 14;
// How far ahead a skip link reaches in its stream: far enough to hide a miss behind the merge's
// work on the nodes between, near enough that the requested lines are still cached when reached.
inline constexpr std::size_t skip_distance = 64;
// How many of the list's first words tell whether to request words and whether the list is
// scattered.
inline constexpr std::size_t sample_words = 256;
static_assert(fewest_words > sample_words, "a sample would go round the ring");
// The page size the scatter rule assumes: 4 KiB, the smallest page of the processors the
// program is built for. Within a page, a processor's own prefetcher follows the steps.
inline constexpr std::uintptr_t assumed_page_bytes = 4096;

// Whether the sort looks ahead at all.
inline bool pays_off_on(std::size_t count) noexcept {
  return can_prefetch && speed_parts::has(speed_parts::part::look_ahead) && count >= fewest_words;
}

// Whether `word` keeps its text in a buffer of its own rather than inside the string, that is
// inside its node: then reading the word is a second miss beside its node's.
inline bool text_outside_node(const std::string& word) noexcept {
  const auto text = reinterpret_cast<std::uintptr_t>(word.data());
  return text - reinterpret_cast<std::uintptr_t>(&word) >= sizeof(std::string);
}

// Whether the sort requests the words too: where at least half of `sample` words, from `first`
// on, keep their text outside their nodes, so that at least every other word compared is a second
// miss. The list must have at least `sample` words. Decided once, before the sort moves a node.
inline bool requests_words(string_list_ring::const_iterator first,
                           std::size_t sample = sample_words) noexcept {
  if constexpr (!speed_parts::has(speed_parts::part::word_requests)) {
    return false;
  }
  std::size_t outside = 0;
  for (std::size_t word = 0; word < sample; ++word, ++first) {
    if (text_outside_node(*first)) {
      ++outside;
    }
  }
  return outside * 2 >= sample;
}

// Whether the list is scattered over memory: whether more than half of `steps` steps along its
// order from `first` jump further than assumed_page_bytes, forward or back. The list must have
// more than `steps` words. A word lies at the same place in every node, so the steps between
// words are the steps between nodes.
inline bool scattered(string_list_ring::const_iterator first,
                      std::size_t steps = sample_words) noexcept {
  std::size_t far_steps = 0;
  auto from = reinterpret_cast<std::uintptr_t>(&*first);
  for (std::size_t step = 0; step < steps; ++step) {
    const auto to = reinterpret_cast<std::uintptr_t>(&*++first);
    if ((to > from ? to - from : from - to) > assumed_page_bytes) {
      ++far_steps;
    }
    from = to;
  }
  return far_steps * 2 > steps;
}

// The share of a pass's nodes its merges must reach for the pass to count as one that reaches
// nearly every node, as on random words. A pass reaches a node when it compares its word. On
// random words a pass of runs of two and more reaches 11 of 12 nodes; where every merge leaves a
// run's tail in place, as on sorted or reversed words, it reaches 3 of 4 in a pass of runs of two
// and about half in the wider passes. 7 in 8 lies between.
struct share {
  std::size_t in;
  std::size_t of;
};
inline constexpr share most_nodes_reached{7, 8};

// Whether a pass over `count` nodes that reached `reaches` of them reached more than
// most_nodes_reached.
inline bool reached_most_nodes(std::size_t reaches, std::size_t count) noexcept {
  return reaches * most_nodes_reached.of > count * most_nodes_reached.in;
}

// Requests both cache lines a node at `position` may span: its links and its word's inline
// buffer often lie in different ones. The address of its last byte is reckoned as an integer,
// since pointer arithmetic past a bare link (the sentinel is one) would be undefined.
inline void prefetch_node(const link* position) noexcept {
  const auto first_byte = reinterpret_cast<std::uintptr_t>(position);
  prefetch(reinterpret_cast<const void*>(first_byte));
  prefetch(reinterpret_cast<const void*>(first_byte + sizeof(string_list_ring::node) - 1));
}

// How far ahead the first pass's skip links reach, whoever leaves them.
inline constexpr std::size_t first_pass_skip_distance = 32;

// Before the first pass of a scattered list, walkers that set out at once from the list's first
// node and from nodes picked over its memory, which lie anywhere in its order: each walks along
// the next links and leaves in each node it passes a skip link to the node it meets
// first_pass_skip_distance steps later, so that as many misses are in flight as there are
// walkers, where the first pass alone would have one. A walker stops at the sentinel, or where
// the next node's prev link no longer names the node it comes from: another walker has been
// there. Any prev link may be written then: the first pass holds no note.
class spread_walkers {
 public:
  // Enough to keep the processor's misses in flight; more did not walk faster.
  static constexpr std::size_t most = 64;

  explicit spread_walkers(link* sentinel) noexcept : sentinel_(sentinel) {
    start_at(sentinel->next);
  }

  // Adds a walker from `node`, a node of the ring, while there is room for one.
  void start_at(link* node) noexcept {
    if (count_ < most) {
      walker& added = walkers_[count_++];
      added.at = node;
      added.behind = node;
      added.steps = 0;
    }
  }

  // Walks until every walker has stopped. Each step of each walker is a miss of its own, so they
  // take turns, one step each.
  void walk() noexcept {
    while (count_ > 0) {
      for (std::size_t index = 0; index < count_;) {
        walker& turn = walkers_[index];
        link* const next = turn.at->next;
        if (next == sentinel_ || next->prev != turn.at) {
          turn = walkers_[--count_];  // Stopped: the last walker takes its place.
          continue;
        }
        turn.at = next;
        // From that many steps out, the node met first_pass_skip_distance steps ago follows the
        // walker along the same next links, so the nodes between need no record.
        if (++turn.steps >= first_pass_skip_distance) {
          turn.behind->prev = next;
          turn.behind = turn.behind->next;
        }
        ++index;
      }
    }
  }

 private:
  struct walker {
    link* at;           // The node it has reached.
    link* behind;       // The node it met first_pass_skip_distance steps ago, or its first.
    std::size_t steps;  // How many steps it has taken.
  };

  link* const sentinel_;
  std::array<walker, most> walkers_;
  std::size_t count_ = 0;  // How many walkers still walk: the first count_ of walkers_.
};

// Whether a look-ahead also requests the words of the nodes it requests (see requests_words), and
// on a list scattered over memory when its sort began, those of the successors it requests too:
// where nodes and words follow one another in memory, the processor fetches those itself.
enum class word_requests { off, on, on_with_successors };

// How many requests later a requested node is read, for what it names: about the time a miss
// takes, in a pass that requests its targets' successors. There a successor's word waits on two
// such delays, within a skip link that reaches half as far (see placed_through).
inline constexpr std::size_t successor_delay = 16;
// The same in a wider pass, where only the targets' words wait on their nodes, within a skip
// link's whole reach: the longer wait keeps the look-ahead from reading a node still on its way,
// which stalls the merge behind it.
inline constexpr std::size_t word_delay = 32;
static_assert(successor_delay <= word_delay && (successor_delay & (successor_delay - 1)) == 0 &&
                  (word_delay & (word_delay - 1)) == 0,
              "a ring holds the longest delay, and a delay less one masks a place in it");

// Requests the lines that hold the first, the middle and the last byte of `word`'s text, its
// terminating NUL: all its lines, for a text of up to 128 bytes. A word that shares a long prefix
// with its neighbours, as paths do, is compared into its last line.
inline void prefetch_text(const std::string& word) noexcept {
  prefetch(word.data());
  prefetch(word.data() + word.size() / 2);
  prefetch(word.data() + word.size());
}

// What a look-ahead requests once a node it requested has had time to arrive: the node's word,
// and its successor, then the successor's word, as late again, as `Words` says. The nodes are read
// for real: that is safe because every prev link, spare or not, names a node of the ring or the
// sentinel all through the sort, and so does every next link. The sentinel holds no word.
template <word_requests Words>
class arrival_requests {
 public:
  // Waits `delay` calls for a node to arrive: successor_delay or word_delay.
  arrival_requests(const link* sentinel, std::size_t delay) noexcept
      : sentinel_(sentinel), last_place_(delay - 1) {
    assert(delay == successor_delay || delay == word_delay);
    requested_.fill(sentinel);
    successors_.fill(sentinel);
  }

  // Takes `requested`, a node just requested, and returns the node taken `delay` calls ago,
  // which has had time to arrive.
  const link* arrived_after(const link* requested) noexcept {
    return std::exchange(requested_[requests_++ & last_place_], requested);
  }

  // Requests the node after `arrived`, and, successor_delay calls later, its word.
  void request_successor(const link* arrived) noexcept {
    const link* const successor = arrived->next;
    prefetch_node(successor);
    if constexpr (Words == word_requests::on_with_successors) {
      request_word(
          std::exchange(successors_[successors_requested_++ % successor_delay], successor));
    }
  }

  // Requests the text of `arrived`'s word, where it holds one.
  void request_word(const link* arrived) const noexcept {
    if constexpr (Words != word_requests::off) {
      if (arrived != sentinel_) {
        prefetch_text(string_list_ring::word_at(arrived));
      }
    }
  }

 private:
  const link* const sentinel_;
  const std::size_t last_place_;  // The delay less one: a mask for a place in requested_.
  std::array<const link*, word_delay> requested_;        // Requested, not yet arrived.
  std::array<const link*, successor_delay> successors_;  // Requested, not yet arrived.
  std::size_t requests_ = 0;
  std::size_t successors_requested_ = 0;
};

// How a pass looks ahead: not at all; through the merge's requests, where the merges reach
// nearly every node; or through the trailer's as well, where they leave runs' tails in place,
// which only the trailer walks. Each pass's look-ahead tells the next pass's (see next_pass).
enum class looking { off, merge_requests, trailer_requests_too };

template <word_requests Words>
class look_ahead {
 public:
  // For a pass over a list on which pays_off_on holds, looking ahead as `how` says.
  look_ahead(link* sentinel, std::size_t count, std::size_t width, looking how) noexcept
      : sentinel_(sentinel),
        width_(width),
        trailer_requests_(speed_parts::has(speed_parts::part::trailer_requests) &&
                          how == looking::trailer_requests_too),
        merge_targets_(sentinel, requests_successors(width) ? successor_delay : word_delay),
        trailer_targets_(sentinel, successor_delay),
        count_(count) {
    assert(pays_off_on(count) && how != looking::off);
    for (auto& stream : trailer_) {
      stream.fill(sentinel);
    }
  }

  // The merge has reached `position` and will soon compare its word.
  void reached(const link* position) noexcept {
    ++reaches_;
    const link* const target = position->prev;
    prefetch_node(target);
    if (requests_successors(width_) || Words != word_requests::off) {
      const link* const arrived = merge_targets_.arrived_after(target);
      if (requests_successors(width_)) {
        merge_targets_.request_successor(arrived);
      }
      merge_targets_.request_word(arrived);
    }
  }

  // Every node of this pass's output up to `placed` has its final place in the pass.
  void placed_through(const link* placed) noexcept {
    // The lead's stream is the parity of its run in the next pass. What its slot holds, and
    // where its skip link goes when it starts a run, depend on how long those runs are:
    //
    //   next pass's runs  the slot holds the node      where the lead starts a run
    //   (2 * width_)      that came before it by
    //   < skip_distance   skip_distance / 2 places in  so does the node in its slot, which holds
    //                     its stream                   its note: the sentinel takes the link
    //   >= skip_distance  skip_distance places in its  the sentinel takes the link as well (at
    //                     stream                       skip_distance exactly, for the reason
    //                                                  above; longer runs lose one link a run)
    while (trailer_lead_ != placed) {
      // A pass places each node once, so on an intact ring the trailer meets `placed` within
      // count steps; past them it would go round for ever. Checked in debug builds only.
      assert(placed_count_ < count_ && "the trailer lost the merge: the ring is broken");
      trailer_lead_ = trailer_lead_->next;
      if (trailer_requests_) {
        // Read before this loop writes it, when the lead fills a slot: the pass before's skip
        // link (or a note already read), whose node is requested for the tails no merge reaches.
        const link* const target = trailer_lead_->prev;
        prefetch_node(target);
        // While runs are short, no skip link names a run's first node: it is requested as its
        // predecessor's successor, and the predecessor may lie in a tail, which only the trailer
        // requests. The target's own word is not: the merge requests the words of the nodes it
        // reaches, and no merge compares a tail's.
        if (requests_successors(width_)) {
          trailer_targets_.request_successor(trailer_targets_.arrived_after(target));
        }
      }
      link*& slot = trailer_[(placed_count_ & 2 * width_) != 0][placed_count_ % skip_distance];
      const bool lead_starts_run = (placed_count_ & (2 * width_ - 1)) == 0;
      (lead_starts_run ? sentinel_ : slot)->prev = trailer_lead_;
      slot = trailer_lead_;
      ++placed_count_;
    }
  }

  // How the next pass should look ahead: through the merge's requests while the merge reaches
  // nearly every node, more than most_nodes_reached, as on random words. Where most merges leave
  // a run's tail in place, as on sorted or reversed words, through the trailer's too, but only
  // while the list is scattered: where its nodes follow one another in memory, the processor
  // requests them itself, and the trailer's walk over every placed node costs more than the
  // requests save. A first pass reaches every node whatever the words (a lone last node aside),
  // so it cannot tell what the merges after it leave in place: it always hands on, with the
  // trailer's requests where the list is scattered. Called between passes, when the next links
  // hold the pass's order.
  looking next_pass() const noexcept {
    const auto list_scattered = [this] {
      return scattered(string_list_ring::const_iterator(sentinel_->next));
    };
    if (width_ == 1) {
      return list_scattered() ? looking::trailer_requests_too : looking::merge_requests;
    }
    if (reached_most_nodes(reaches_, count_)) {
      return looking::merge_requests;
    }
    return speed_parts::has(speed_parts::part::scatter_rule) && list_scattered()
               ? looking::trailer_requests_too
               : looking::off;
  }

 private:
  // Whether a pass of runs of `width` requests its targets' successors too: while runs are short,
  // many nodes have no skip link to them, as a run's first node holds its note instead.
  static bool requests_successors(std::size_t width) noexcept { return width < skip_distance; }

  link* const sentinel_;  // Also takes the skip links no node keeps.
  const std::size_t width_;
  const bool trailer_requests_;

  link* trailer_lead_ = sentinel_;  // The lead: the last placed node the trailer has reached.
  std::size_t placed_count_ = 0;    // How many placed nodes the trailer has reached.
  std::array<std::array<link*, skip_distance>, 2> trailer_;  // Recent placed nodes per stream.

  arrival_requests<Words> merge_targets_;    // The targets of the nodes the merge reaches.
  arrival_requests<Words> trailer_targets_;  // The targets of the nodes the trailer arrives at.

  // Last: placed after width_, they made the merge's loop longer, by instruction count.
  const std::size_t count_;  // The list's words, which bound every walk of a pass.
  std::size_t reaches_ = 0;  // How many nodes the merge has reached in this pass.
};

// Whether a pass without the look-ahead requests the node after each node the merge reaches.
enum class next_requests { off, on };

// How many steps along a list too short to look ahead tell whether it is scattered: a short
// list's sort is short too, and on such lists the steps are nearly all near or nearly all far.
inline constexpr std::size_t short_sample_steps = 32;

// Whether a list too short to look ahead requests the next node as no_look_ahead<on> does: where
// it is scattered over memory, so that the processor cannot tell where the next node lies, and
// longer than the sample that tells it. On a list whose nodes follow one another in memory, the
// processor requests them itself, and the requests would only cost instructions. Decided once,
// before the sort moves a node.
inline bool requests_next(std::size_t count, string_list_ring::const_iterator first) noexcept {
  return can_prefetch && speed_parts::has(speed_parts::part::next_requests) &&
         count > short_sample_steps && scattered(first, short_sample_steps);
}

// The look-ahead's stand-in on lists too short to look ahead, or where it has stopped paying off,
// with no test at run time in any call. With next_requests::on, it requests the node after each
// node the merge reaches, the next the merge takes from that run if the reached one is placed:
// the request goes out while the merge compares the reached node's word, where the merge alone
// would ask for that node only after the answer. It reads the reached node's next link, which
// names a node of the ring or the sentinel all through the sort. Its other calls do nothing.
template <next_requests Next>
class no_look_ahead {
 public:
  void reached(const link* position) noexcept {
    if constexpr (Next == next_requests::on) {
      prefetch(position->next);
    }
  }
  void placed_through(const link* /*placed*/) noexcept {}
};

// How far a short list's skip link reaches: from a back node of the first pass's output to the
// back node short_skip_distance places after it. Also the widest runs whose passes request the
// nodes those links name whatever the words (see short_skip_link_requests).
inline constexpr std::size_t short_skip_distance = 32;
static_assert(short_skip_distance % 2 == 0, "a skip link joins two back nodes of pairs");
// Below this many words a list lies in the first-level cache or near it, and the skip links cost
// more than they save; the power of two lies between the lengths where they were seen to cost
// and to pay.
inline constexpr std::size_t short_skip_fewest_words = std::size_t{1} << 12;
static_assert(short_skip_fewest_words < fewest_words, "no list would take the skip links");

// Whether a list of `count` words that requests_next holds for rebuilds its prev links after the
// sort from many of its nodes at once, as spread_restore does: as short_skip_links, from where
// the list outgrows the first-level cache, and the walks would cost more than they save.
inline bool spreads_restore(std::size_t count) noexcept {
  return speed_parts::has(speed_parts::part::spread_restore) && count >= short_skip_fewest_words;
}

// Whether a list of `count` words that requests_next holds for leaves skip links in its first
// pass.
inline bool leaves_short_skip_links(std::size_t count) noexcept {
  return speed_parts::has(speed_parts::part::short_skip_links) && count >= short_skip_fewest_words;
}

// Below this many words, a walk of a scattered list before its first pass costs more than the
// pass saves by requesting what the walk names, even where each word is a miss of its own.
inline constexpr std::size_t short_walk_fewest_words = std::size_t{1} << 13;
static_assert(short_skip_fewest_words < short_walk_fewest_words &&
                  short_walk_fewest_words < fewest_words,
              "a list walked first also leaves short skip links, and is too short to look ahead");

// Whether a list of `count` words that requests_next and requests_words hold for is walked by
// spread_walkers before its first pass, which then takes short_skip_link_writer_after_walk.
inline bool walks_short_list(std::size_t count) noexcept {
  return speed_parts::has(speed_parts::part::spread_walkers) && leaves_short_skip_links(count) &&
         count >= short_walk_fewest_words;
}

// The first pass of a list that requests_next and leaves_short_skip_links hold for: besides
// what no_look_ahead<next_requests::on> requests, it leaves in each pair's back node, whose prev
// link is spare, a skip link to the back node placed short_skip_distance places later; the last
// pairs' links go to the sentinel. A pass merges aligned blocks of places, and its nodes stay in
// their block: so the node a skip link names is reached soon after the node that holds it while
// runs are short, whatever the words, and in every pass where merges leave runs in place, as on
// sorted words, where the order hardly changes.
class short_skip_link_writer {
 public:
  explicit short_skip_link_writer(link* sentinel) noexcept { recent_backs_.fill(sentinel); }
  // A member like the other look-aheads' reached, which the merge calls on its look-ahead.
  // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
  void reached(const link* position) noexcept { prefetch(position->next); }
  // `placed` is a pair's back node: the pass places pairs whole.
  void placed_through(link* placed) noexcept {
    link*& slot = recent_backs_[pairs_placed_++ % recent_backs_.size()];
    slot->prev = placed;
    slot = placed;
  }

 private:
  std::array<link*, short_skip_distance / 2> recent_backs_;  // The last pairs' back nodes.
  std::size_t pairs_placed_ = 0;
};

// short_skip_link_writer, on a list that spread_walkers have walked (walks_short_list): it also
// requests the node that each reached node's prev link names, first_pass_skip_distance places on
// where a walker left the link, and successor_delay reaches later, once that node has arrived, its
// word. A prev link no walker wrote names the node before, or the sentinel, whose request is
// wasted.
class short_skip_link_writer_after_walk {
 public:
  explicit short_skip_link_writer_after_walk(link* sentinel) noexcept
      : writer_(sentinel), arrivals_(sentinel, successor_delay) {}
  void reached(const link* position) noexcept {
    writer_.reached(position);
    const link* const target = position->prev;
    prefetch_node(target);
    arrivals_.request_word(arrivals_.arrived_after(target));
  }
  void placed_through(link* placed) noexcept { writer_.placed_through(placed); }

 private:
  short_skip_link_writer writer_;
  arrival_requests<word_requests::on> arrivals_;
};

// A later pass of such a list: besides the node after each node the merge reaches, it requests
// the node the reached node's prev link names, which a back node of the first pass still holds
// as a skip link unless a note replaced it; other prev links name other nodes of the ring, or
// the sentinel, and their requests are wasted. It never writes a link.
class short_skip_link_requests {
 public:
  void reached(const link* position) noexcept {
    ++reaches_;
    prefetch(position->next);
    prefetch(position->prev);
  }
  void placed_through(const link* /*placed*/) noexcept {}

  // Whether the pass after this one, of runs of `width` over `count` nodes, requests them too:
  // while runs are no longer than a skip link, the node named lies in the same block or a few
  // merges further on; in wider passes, only while this pass reached at most most_nodes_reached
  // of the nodes. On random words a wide block's nodes are reached in any order, and the
  // requests cost more than they save. A pass that did not request them never hands them on.
  bool pay_in_pass_after(std::size_t width, std::size_t count) const noexcept {
    return 2 * width <= short_skip_distance || !reached_most_nodes(reaches_, count);
  }

 private:
  std::size_t reaches_ = 0;
};

// A pass of a list too short to look ahead that runs where no_look_ahead<next_requests::on> would,
// on a list whose words keep their text outside their nodes (requests_words, on the sample that
// requests_next takes): besides the node after each node the merge reaches, it requests that
// node's word and the node after it. Their addresses wait on the node's arrival, but only the
// requests wait on it, not the merge; on random words a run's next node often waits several
// comparisons for its turn, and its word is then on its way before the merge takes it. Every next
// link names a node or the sentinel, but the sentinel holds no word.
class next_and_word_requests {
 public:
  explicit next_and_word_requests(const link* sentinel) noexcept : sentinel_(sentinel) {}
  void reached(const link* position) noexcept {
    const link* const next = position->next;
    prefetch(next);
    prefetch(next->next);
    if (next != sentinel_) {
      prefetch(string_list_ring::word_at(next).data());
    }
  }
  void placed_through(const link* /*placed*/) noexcept {}

 private:
  const link* const sentinel_;
};

}  // namespace word_sort::detail::string_list_look_ahead

#endif  // WORD_SORT_STRING_LIST_LOOK_AHEAD_H
