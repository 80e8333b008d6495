#ifndef WORD_SORT_STRING_LIST_H
#define WORD_SORT_STRING_LIST_H

#include <cstddef>
#include <iterator>
#include <string>

#include "node_blocks.h"

/// An ordering predicate: true when `first` must stand before `second`. Both words are lent by
/// reference for the duration of the call and must not be changed.
using word_predicate = bool (*)(const std::string& first, const std::string& second);

/// A circular doubly linked list of words that owns its nodes and the words in them, and sorts
/// itself by relinking nodes, never by copying words.
class string_list {
  // The ring is made of links; every link but the sentinel is a node that also holds a word.
  struct link {
    link* next;
    link* prev;
  };
  struct node : link {
    std::string word;
  };

 public:
  /// Walks the words front to back (or back to front); names a node, so it stays valid while
  /// the list is sorted.
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = std::string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::string*;
    using reference = const std::string&;

    const_iterator() noexcept = default;

    reference operator*() const noexcept { return static_cast<const node*>(position_)->word; }
    pointer operator->() const noexcept { return &**this; }
    const_iterator& operator++() noexcept {
      position_ = position_->next;
      return *this;
    }
    const_iterator operator++(int) noexcept {
      const_iterator before = *this;
      ++*this;
      return before;
    }
    const_iterator& operator--() noexcept {
      position_ = position_->prev;
      return *this;
    }
    const_iterator operator--(int) noexcept {
      const_iterator before = *this;
      --*this;
      return before;
    }
    friend bool operator==(const_iterator a, const_iterator b) noexcept {
      return a.position_ == b.position_;
    }
    friend bool operator!=(const_iterator a, const_iterator b) noexcept { return !(a == b); }

   private:
    friend class string_list;
    explicit const_iterator(const link* position) noexcept : position_(position) {}
    const link* position_ = nullptr;
  };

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
  // The sort's parts; see string_list.cpp.
  class look_ahead;             // Speed only, on long lists: string_list_look_ahead.h.
  class look_ahead_with_words;  // The same, requesting the words too.
  class no_look_ahead;          // Their stand-in on short lists, which does nothing.
  template <typename LookAhead>
  bool merge_pass_looking_ahead(std::size_t width, word_predicate pred);
  template <typename LookAhead>
  void merge_pass(std::size_t width, word_predicate pred, LookAhead& ahead);
  template <typename LookAhead>
  void merge_single_nodes(word_predicate pred, LookAhead& ahead);
  template <typename LookAhead>
  static link* merge_adjacent_runs(link* before, link* back1, link* back2, word_predicate pred,
                                   LookAhead& ahead);
  static void move_before(link* before_position, link* before_first, link* back) noexcept;
  void restore_prev_links() noexcept;
  static const std::string& word_at(const link* position) noexcept {
    return static_cast<const node*>(position)->word;
  }

  link sentinel_;
  std::size_t count_ = 0;
  std::size_t bytes_outside_nodes_ = 0;  // Of the words' texts too long to live in their nodes.
  node_blocks<node> nodes_;              // Every node of the ring but the sentinel.
};

#endif  // WORD_SORT_STRING_LIST_H
