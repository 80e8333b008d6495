#ifndef WORD_SORT_SPEED_PARTS_H
#define WORD_SORT_SPEED_PARTS_H

// The parts of the sort and the word comparison that are there for speed alone. The benchmark's
// build makes the list and the word order again with one of them switched off, by defining
// WORD_SORT_WITHOUT as its name, to measure what each buys (bench/README.md), and the tests' build
// does, to show that none changes a result; the library and the program have them all. Each part is
// asked about at the one place that decides whether it acts, at compile time.

namespace word_sort::detail::speed_parts {

enum class part {
  none,
  look_ahead,              // The sort's look-ahead on long lists: string_list_look_ahead.h.
  word_requests,           // The look-ahead's requests for words outside their nodes.
  scatter_rule,            // Looking ahead on a scattered list where merges reach few nodes.
  trailer_requests,        // The trailer's requests for the run tails no merge reaches.
  spread_walkers,          // The walkers that leave a scattered list's first skip links.
  next_requests,           // Without the look-ahead, each reached node's request for the next.
  short_skip_links,        // Without the look-ahead, the first pass's skip links, then requested.
  spread_restore,          // Rebuilding a short scattered list's prev links from many nodes.
  branch_free_first_pass,  // The first pass's swap chosen by a mask: string_list.cpp.
  sixteen_byte_comparison  // Comparing long words 16 bytes a step: word_order_prefix.h.
};

#ifdef WORD_SORT_WITHOUT
inline constexpr part switched_off = part::WORD_SORT_WITHOUT;
#else
inline constexpr part switched_off = part::none;
#endif

// Whether this build has `speed_part`.
constexpr bool has(part speed_part) { return speed_part != switched_off; }

}  // namespace word_sort::detail::speed_parts

#endif  // WORD_SORT_SPEED_PARTS_H
