#include "string_list.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <utility>

#include "speed_parts.h"
#include "string_list_look_ahead.h"

namespace word_sort {

using detail::string_list_look_ahead::look_ahead;
using detail::string_list_look_ahead::looking;
using detail::string_list_look_ahead::next_requests;
using detail::string_list_look_ahead::no_look_ahead;
using detail::string_list_look_ahead::word_requests;
using detail::string_list_ring::link;
using detail::string_list_ring::word_at;

namespace {

// Links `first` to `last`, a chain whose next links are whole, in between `before` and `after`.
void link_between(link* before, link* first, link* last, link* after) noexcept {
  first->prev = before;
  last->next = after;
  before->next = first;
  after->prev = last;
}

// Takes the chain from `first` to `last` out of its ring, whose links close over the gap; the
// chain's own links are left as they were.
void unlink(link* first, link* last) noexcept {
  first->prev->next = last->next;
  last->next->prev = first->prev;
}

// Links the words of the ring through the sentinel `from` in between `before` and `after`, and
// leaves `from` linked to itself.
void take_ring(link& from, link* before, link* after) noexcept {
  if (from.next != &from) {
    link_between(before, from.next, from.prev, after);
    from.next = from.prev = &from;
  }
}

// Takes over `from`'s ring into the sentinel `to`, and leaves `from` linked to itself.
void move_ring(link& from, link& to) noexcept {
  to.next = to.prev = &to;
  take_ring(from, &to, &to);
}

}  // namespace

string_list::string_list() noexcept : sentinel_{&sentinel_, &sentinel_} {}

string_list::string_list(string_list&& other) noexcept
    : count_(std::exchange(other.count_, 0)), nodes_(std::move(other.nodes_)), sentinel_() {
  move_ring(other.sentinel_, sentinel_);
}

string_list& string_list::operator=(const string_list& other) {
  if (&other != this) {
    string_list(other).swap(*this);
  }
  return *this;
}

string_list& string_list::operator=(string_list&& other) noexcept {
  string_list(std::move(other)).swap(*this);
  return *this;
}

string_list& string_list::operator=(std::initializer_list<std::string> words) {
  string_list(words).swap(*this);
  return *this;
}

void string_list::swap(string_list& other) noexcept {
  std::swap(count_, other.count_);
  nodes_.swap(other.nodes_);
  link held;
  move_ring(sentinel_, held);
  move_ring(other.sentinel_, sentinel_);
  move_ring(held, other.sentinel_);
}

string_list::iterator string_list::link_word(const_iterator position, std::string&& word) {
  // The step that can throw comes first, and changes nothing the list keeps: taking a node, which
  // may need a new block. Only then is `word` moved from; nothing after can fail.
  node* const added = nodes_.take();
  added->word = std::move(word);
  link* const after = position_of(position);
  link_between(after->prev, added, added, after);
  ++count_;
  return iterator(added);
}

string_list::iterator string_list::erase(const_iterator position) noexcept {
  link* const erased = position_of(position);
  link* const after = erased->next;
  unlink(erased, erased);
  --count_;
  node* const erased_node = static_cast<node*>(erased);
  std::string().swap(erased_node->word);  // Frees the word's text, if it has a buffer of its own.
  erased->prev = nullptr;  // No node of the ring has a null link: see walks_ahead_of_first_pass.
  nodes_.give_back(erased_node);
  return iterator(after);
}

string_list::iterator string_list::erase(const_iterator first, const_iterator last) noexcept {
  while (first != last) {
    first = erase(first);
  }
  return iterator(position_of(last));
}

void string_list::clear() noexcept {
  nodes_.clear();
  sentinel_.next = sentinel_.prev = &sentinel_;
  count_ = 0;
}

string_list::size_type string_list::remove(const std::string& word) {
  // `word` may be the word of a node this erases: that node goes last, once nothing is compared
  // with it any more.
  const_iterator own = end();
  size_type erased = 0;
  for (const_iterator position = begin(); position != end();) {
    if (*position != word) {
      ++position;
    } else if (&*position == &word) {
      own = position++;
    } else {
      position = erase(position);
      ++erased;
    }
  }
  if (own != end()) {
    erase(own);
    ++erased;
  }
  return erased;
}

void string_list::reverse() noexcept {
  link* position = &sentinel_;
  do {
    std::swap(position->next, position->prev);
    position = position->prev;  // The old next.
  } while (position != &sentinel_);
}

void string_list::relink(const_iterator position, const_iterator first,
                         const_iterator last) noexcept {
  link* const front = position_of(first);
  link* const after = position_of(position);
  if (first == last || after == front || after == position_of(last)) {
    return;  // Nothing to move, or moved to where it already stands.
  }
  link* const back = position_of(last)->prev;
  unlink(front, back);
  link_between(after->prev, front, back, after);
}

void string_list::splice(const_iterator position, string_list& other) noexcept {
  if (&other == this || other.empty()) {
    return;
  }
  nodes_.adopt(other.nodes_);
  link* const after = position_of(position);
  take_ring(other.sentinel_, after->prev, after);
  count_ += std::exchange(other.count_, 0);
}

void string_list::splice(const_iterator position, string_list& other, const_iterator word) {
  splice(position, other, word, std::next(word));
}

void string_list::splice(const_iterator position, string_list& other, const_iterator first,
                         const_iterator last) {
  if (&other == this) {
    relink(position, first, last);
    return;
  }
  // Each list's nodes live in its own blocks: from another list, the words move, not the nodes.
  // link_word moves a word only once its new node is taken: a failure leaves it where it was.
  while (first != last) {
    link_word(position, std::move(*iterator(position_of(first))));
    first = other.erase(first);
  }
}

// The sort's parts, defined below in the order the sort calls them.
namespace {
template <typename LookAhead, typename Pred>
looking merge_pass_looking_ahead(link& sentinel, std::size_t count, std::size_t width, Pred pred,
                                 looking how);
template <typename LookAhead, typename Pred>
void merge_pass(link& sentinel, std::size_t width, Pred pred, LookAhead& ahead);
template <typename Pred>
bool merge_pass_requesting_next(link& sentinel, std::size_t count, std::size_t width, Pred pred,
                                bool requests_skip_links, bool requests_words, bool walked);
template <typename LookAhead, typename Pred>
void merge_single_nodes(link& sentinel, Pred pred, LookAhead& ahead);
template <typename LookAhead, typename Pred>
link* merge_adjacent_runs(link* before, link* back1, link* back2, Pred pred, LookAhead& ahead);
void move_before(link* before_position, link* before_first, link* back) noexcept;
void restore_prev_links(link& sentinel) noexcept;

// Gives the ring every prev link back on the way out of a merge, also when the predicate throws:
// in one walk from the sentinel, or, once given nodes of the ring to start from, in a walk from
// each of them and the sentinel at once.
class prev_links_restorer {
 public:
  // Enough walks to keep the misses of a scattered list's walk in flight together.
  static constexpr std::size_t most_starts = 16;

  explicit prev_links_restorer(link& sentinel) noexcept : sentinel_(sentinel) {}
  prev_links_restorer(const prev_links_restorer&) = delete;
  prev_links_restorer& operator=(const prev_links_restorer&) = delete;
  ~prev_links_restorer() {
    if (start_count_ == 0) {
      restore_prev_links(sentinel_);
    } else {
      restore_in_walks_from_starts();
    }
  }

  // Also walks from `start`, a node of the ring or one given back, while it has fewer than
  // most_starts.
  void start_at(link* start) noexcept {
    if (start_count_ < starts_.size()) {
      starts_[start_count_++] = start;
    }
  }

 private:
  void restore_in_walks_from_starts() noexcept;

  link& sentinel_;
  std::array<link*, most_starts> starts_{};
  std::size_t start_count_ = 0;
};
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
//     any other node, and      spare: a skip link,    by the look-ahead (a    by the look-ahead,
//       the sentinel           or stale               short list's: before    only to request
//                                                     and in its first pass   nodes:
//                                                     alone)                  by the merge as it
//                                                                             reaches a node, and
//                                                                             by the trailer as it
//                                                                             arrives, before it
//                                                                             writes there
//
// - every prev link is given back, rebuilt from the next links, when the sort ends, and also
//   when pred throws.
void string_list::run_merge_sort(word_predicate pred) { sort_with(pred); }

// By reference, so that the merge holds one pointer for the predicate, as it does a function's.
void string_list::sort_by(detail::predicate_ref pred) { sort_with(std::cref(pred)); }

// The sort for a function pointer, called as it is, and for any other callable, through a
// predicate_ref: compiled for each, so that neither pays for the other.
template <typename Pred>
void string_list::sort_with(Pred pred) {
  prev_links_restorer restorer(sentinel_);
  if (count_ < 2) {
    return;  // Vacuously sorted.
  }
  // model_sort in tests/merge_sort_model.h is this algorithm written plainly, without the notes
  // and the look-ahead, and the tests hold every call of this one against it.
  looking how =
      detail::string_list_look_ahead::pays_off_on(count_) ? looking::merge_requests : looking::off;
  const bool requests_next =
      how == looking::off && detail::string_list_look_ahead::requests_next(count_, begin());
  const bool requests_words =
      how != looking::off
          ? detail::string_list_look_ahead::requests_words(begin())
          : requests_next && detail::string_list_look_ahead::requests_words(
                                 begin(), detail::string_list_look_ahead::short_sample_steps);
  if (requests_next && detail::string_list_look_ahead::spreads_restore(count_)) {
    // Nodes taken over the blocks lie anywhere in a scattered list's order. Where they lie side
    // by side in it (see walks_ahead_of_first_pass), one walk does nearly all, as one walk would.
    const std::size_t gap = count_ / prev_links_restorer::most_starts + 1;
    nodes_.for_each_taken_at_gaps([gap] { return gap; },
                                  [&restorer](node* taken) { restorer.start_at(taken); });
  }
  bool requests_skip_links = false;
  const bool scattered = how != looking::off && detail::string_list_look_ahead::scattered(begin());
  const bool walked = (scattered || (requests_next && requests_words &&
                                     detail::string_list_look_ahead::walks_short_list(count_))) &&
                      walks_ahead_of_first_pass();
  for (std::size_t width = 1; count_ > width; width *= 2) {
    if (how == looking::off && !requests_next) {
      no_look_ahead<next_requests::off> none;
      merge_pass(sentinel_, width, pred, none);
    } else if (how == looking::off) {
      requests_skip_links = merge_pass_requesting_next(sentinel_, count_, width, pred,
                                                       requests_skip_links, requests_words, walked);
    } else if (width == 1 && !scattered) {
      // The first pass takes the nodes in the list's order, which here is their order in memory:
      // the processor requests them itself, and no skip link names any. The next pass looks
      // ahead as `how` says.
      no_look_ahead<next_requests::off> none;
      merge_pass(sentinel_, width, pred, none);
    } else if (requests_words && scattered) {
      how = merge_pass_looking_ahead<look_ahead<word_requests::on_with_successors>, Pred>(
          sentinel_, count_, width, pred, how);
    } else if (requests_words) {
      how = merge_pass_looking_ahead<look_ahead<word_requests::on>, Pred>(sentinel_, count_, width,
                                                                          pred, how);
    } else {
      how = merge_pass_looking_ahead<look_ahead<word_requests::off>, Pred>(sentinel_, count_, width,
                                                                           pred, how);
    }
  }
}

// Leaves a scattered list's first pass's skip links with spread_walkers, which set out from nodes
// taken over the node blocks: on a scattered list they lie anywhere in its order. The gaps between
// those nodes are drawn at random, as long as the list's share for one walker on average. Taken at
// one gap, they could all lie side by side in the list's order on a list laid out over memory at
// that period (records appended in turn from as many sources, then sorted by source), and the
// walker in front would walk on alone. A node given back lies among them too, and its null prev
// link tells it apart. Returns whether it did.
bool string_list::walks_ahead_of_first_pass() noexcept {
  namespace look_ahead = detail::string_list_look_ahead;
  if (!detail::speed_parts::has(detail::speed_parts::part::spread_walkers)) {
    return false;
  }
  look_ahead::spread_walkers walkers(&sentinel_);
  const std::size_t mean_gap = count_ / (look_ahead::spread_walkers::most - 1) + 1;
  std::minstd_rand gaps;  // The same draws in every sort, so that a slow one can be repeated.
  nodes_.for_each_taken_at_gaps([&gaps, mean_gap] { return 1 + gaps() % (2 * mean_gap - 1); },
                                [&walkers](node* taken) {
                                  if (taken->prev != nullptr) {
                                    walkers.start_at(taken);
                                  }
                                });
  walkers.walk();
  return true;
}

// Runs one merge of two runs, this list and `other` behind it, as a sort's pass does.
void string_list::merge_by(string_list& other, detail::predicate_ref compare) {
  if (&other == this || other.empty()) {
    return;
  }
  link* const back1 = sentinel_.prev;
  splice(end(), other);
  if (back1 == &sentinel_) {
    return;  // This list was empty: other's words, in their order, are the merge.
  }
  const prev_links_restorer restorer(sentinel_);
  no_look_ahead<next_requests::off> none;
  merge_adjacent_runs(&sentinel_, back1, sentinel_.prev, compare, none);
}

namespace {

#if defined(_MSC_VER) && !defined(__clang__)
#define WORD_SORT_NOT_INLINED __declspec(noinline)
#else
#define WORD_SORT_NOT_INLINED [[gnu::noinline]]
#endif

// One pass with a look-ahead of its own, looking ahead as `how` says; returns how the next pass
// should. A function of its own, as inlined into the sort it slowed every pass that looks ahead.
template <typename LookAhead, typename Pred>
WORD_SORT_NOT_INLINED looking merge_pass_looking_ahead(link& sentinel, std::size_t count,
                                                       std::size_t width, Pred pred, looking how) {
  LookAhead ahead(&sentinel, count, width, how);
  merge_pass(sentinel, width, pred, ahead);
  return ahead.next_pass();
}

// One pass without the look-ahead over a list of `count` nodes that requests the node after each
// node the merge reaches; where leaves_short_skip_links holds, the first pass also leaves skip
// links, and a later pass requests the nodes they name if `requests_skip_links` says so. Returns
// whether the next pass should. A pass that requests neither asks for each next node's word too
// if `requests_words` says so. `walked` tells whether spread_walkers walked the list before the
// first pass, which then requests what their links name. A function of its own, as inlined into
// the sort it moved the code of the pass most short lists take, and those ran slower.
template <typename Pred>
WORD_SORT_NOT_INLINED bool merge_pass_requesting_next(link& sentinel, std::size_t count,
                                                      std::size_t width, Pred pred,
                                                      bool requests_skip_links, bool requests_words,
                                                      bool walked) {
  namespace look_ahead = detail::string_list_look_ahead;
  if (width == 1 && look_ahead::leaves_short_skip_links(count)) {
    if (walked) {
      look_ahead::short_skip_link_writer_after_walk writer(&sentinel);
      merge_pass(sentinel, width, pred, writer);
    } else {
      look_ahead::short_skip_link_writer writer(&sentinel);
      merge_pass(sentinel, width, pred, writer);
    }
    return true;  // The next pass's runs of two are shorter than a skip link.
  }
  if (requests_skip_links) {
    look_ahead::short_skip_link_requests requests;
    merge_pass(sentinel, width, pred, requests);
    return requests.pay_in_pass_after(width, count);
  }
  if (requests_words) {
    look_ahead::next_and_word_requests next_and_words(&sentinel);
    merge_pass(sentinel, width, pred, next_and_words);
    return false;
  }
  no_look_ahead<next_requests::on> next_only;
  merge_pass(sentinel, width, pred, next_only);
  return false;
}

#undef WORD_SORT_NOT_INLINED

// The link a predicate's answer picks, found with a mask, since compilers turn a plain
// conditional back into a branch at will.
template <typename Link>
Link* choose(bool answer, Link* if_true, Link* if_false) noexcept {
  if constexpr (!detail::speed_parts::has(detail::speed_parts::part::branch_free_first_pass)) {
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
template <typename LookAhead, typename Pred>
void merge_single_nodes(link& sentinel, Pred pred, LookAhead& ahead) {
  link* before_pair = &sentinel;
  for (link* first = sentinel.next; first != &sentinel;) {
    link* const second = first->next;
    if (second == &sentinel) {
      first->prev = first;  // A trailing node alone: a run of its own, whose note names itself.
      break;
    }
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
template <typename LookAhead, typename Pred>
void merge_pass(link& sentinel, std::size_t width, Pred pred, LookAhead& ahead) {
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
template <typename LookAhead, typename Pred>
link* merge_adjacent_runs(link* before, link* back1, link* back2, Pred pred, LookAhead& ahead) {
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
    detail::string_list_look_ahead::prefetch_node(position->prev);
    position->prev = previous;
    previous = position;
  } while (previous != &sentinel);
}

// restore_prev_links, in walks from the sentinel and from each start, taken a step each in turn,
// so that their misses are in flight together. Each walk ends at the next node another walk
// starts from, once it has given that node its prev link. A null prev link marks a start, as no
// link of the ring has one while the sort runs; so a node given back, whose prev link is null,
// starts no walk, and a node given twice starts one.
void prev_links_restorer::restore_in_walks_from_starts() noexcept {
  std::array<link*, 1 + most_starts> walks;  // Each walk's last node, its prev link given.
  std::size_t walking = 0;
  for (std::size_t taken = 0; taken < start_count_; ++taken) {
    link* const start = starts_[taken];
    if (start->prev != nullptr) {
      start->prev = nullptr;
      walks[walking++] = start;
    }
  }
  sentinel_.prev = nullptr;
  walks[walking++] = &sentinel_;
  while (walking > 0) {
    for (std::size_t walk = 0; walk < walking;) {
      link* const position = walks[walk]->next;
      const bool started_from = position->prev == nullptr;
      position->prev = walks[walk];
      if (started_from) {
        walks[walk] = walks[--walking];
      } else {
        walks[walk++] = position;
      }
    }
  }
}

}  // namespace

}  // namespace word_sort
