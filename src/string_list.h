#ifndef WORD_SORT_STRING_LIST_H
#define WORD_SORT_STRING_LIST_H

#include <cstddef>
#include <string>

#include "node_blocks.h"
#include "string_list_ring.h"

/// An ordering predicate: true when `first` must stand before `second`. Both words are lent by
/// reference for the duration of the call and must not be changed. A plain function, handed by
/// address; a lambda converts to one only if it captures nothing.
using word_predicate = bool (*)(const std::string& first, const std::string& second);

/// A circular doubly linked list of words that owns its nodes and the words in them, and sorts
/// itself by relinking nodes, never by copying words.
class string_list {
 public:
  /// Walks the words front to back (or back to front); names a node, so it stays valid while
  /// the list is sorted.
  using const_iterator = string_list_ring::const_iterator;

  /// An empty list: the sentinel alone, linked to itself.
  string_list() noexcept;
  /// Releases every node and its word (see node_blocks).
  ~string_list() = default;
  string_list(const string_list&) = delete;
  string_list& operator=(const string_list&) = delete;

  /// Appends a node holding a copy of `word`. The only operation that allocates; if that fails,
  /// std::bad_alloc leaves the list exactly as it was.
  void push_back(const std::string& word);

  /// The first word, or end() when the list is empty.
  const_iterator begin() const noexcept { return const_iterator(sentinel_.next); }
  /// One past the last word: the sentinel.
  const_iterator end() const noexcept { return const_iterator(&sentinel_); }
  /// The number of words, read in constant time.
  std::size_t size() const noexcept { return count_; }

  /// Sorts the list in place with a bottom-up merge sort, so that `pred(x, y)` true puts x
  /// before y. Words `pred` treats as equal keep their order when `pred` is strict (false for
  /// equal words) and end up reversed when it is not. Allocates nothing; only relinks nodes, so
  /// if `pred` throws, every word is still in the list, in some order.
  void run_merge_sort(word_predicate pred);

 private:
  std::size_t count_ = 0;
  node_blocks<string_list_ring::node> nodes_;  // Every node of the ring but the sentinel.
  // Last, so that a word read through the sentinel, which holds none, reads past the list, where
  // the sanitizer builds catch it.
  string_list_ring::link sentinel_;
};

#endif  // WORD_SORT_STRING_LIST_H
