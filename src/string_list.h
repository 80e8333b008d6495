#ifndef WORD_SORT_STRING_LIST_H
#define WORD_SORT_STRING_LIST_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "node_blocks.h"
#include "string_list_ring.h"

namespace word_sort {

/// An ordering predicate: true when `first` must stand before `second`. Both words are lent by
/// reference for the duration of the call and must not be changed. A plain function, handed by
/// address; string_list::sort takes any callable.
using word_predicate = bool (*)(const std::string& first, const std::string& second);

namespace detail {

/// A caller's ordering predicate of any type, held by reference and called through one function
/// pointer: what lets the sort, compiled once into the library, serve every callable.
class predicate_ref {
 public:
  template <typename Compare>
  explicit predicate_ref(Compare& compare) noexcept
      : callable_(std::addressof(compare)), call_(&call<Compare>) {}

  bool operator()(const std::string& first, const std::string& second) const {
    return call_(first, second, callable_);
  }

 private:
  // The callable comes last, so that the words arrive where a call on to a function that
  // compares them wants them.
  template <typename Compare>
  static bool call(const std::string& first, const std::string& second, void* callable) {
    return static_cast<bool>((*static_cast<Compare*>(callable))(first, second));
  }

  void* callable_;
  bool (*call_)(const std::string& first, const std::string& second, void* callable);
};

}  // namespace detail

/// A circular doubly linked list of words that owns its nodes and the words in them, and sorts
/// itself by relinking nodes, never by copying words. Where it offers what
/// std::list<std::string> offers, it has the same names, complexity and guarantees, with the
/// differences docs/string_list.md lists: chiefly, an erased word's node is kept for the next
/// word added until clear() or destruction, and only a whole list moves between lists in
/// constant time.
class string_list {
 public:
  using value_type = std::string;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = std::string&;
  using const_reference = const std::string&;
  using pointer = std::string*;
  using const_pointer = const std::string*;
  /// Iterators name nodes: they stay valid while the list is sorted, and until their own word is
  /// erased.
  using iterator = detail::string_list_ring::iterator;
  using const_iterator = detail::string_list_ring::const_iterator;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  /// An empty list: the sentinel alone, linked to itself. Allocates nothing.
  string_list() noexcept;
  string_list(std::initializer_list<std::string> words) : string_list(words.begin(), words.end()) {}
  template <typename InputIt, typename = typename std::iterator_traits<InputIt>::iterator_category>
  string_list(InputIt first, InputIt last) : string_list() {
    for (; first != last; ++first) {
      emplace_back(*first);
    }
  }
  string_list(const string_list& other) : string_list(other.begin(), other.end()) {}
  /// Takes other's nodes, which iterators keep naming; `other` is left empty.
  string_list(string_list&& other) noexcept;
  /// Releases every node and its word.
  ~string_list() = default;

  /// Copies: if that fails, the list is as it was.
  string_list& operator=(const string_list& other);
  string_list& operator=(string_list&& other) noexcept;
  string_list& operator=(std::initializer_list<std::string> words);

  void swap(string_list& other) noexcept;
  friend void swap(string_list& a, string_list& b) noexcept { a.swap(b); }

  /// The first word, or end() when the list is empty. Not const: the iterator changes words.
  // NOLINTNEXTLINE(readability-make-member-function-const)
  iterator begin() noexcept { return iterator(sentinel_.next); }
  const_iterator begin() const noexcept { return const_iterator(sentinel_.next); }
  const_iterator cbegin() const noexcept { return begin(); }
  /// One past the last word: the sentinel.
  iterator end() noexcept { return iterator(&sentinel_); }
  const_iterator end() const noexcept { return const_iterator(&sentinel_); }
  const_iterator cend() const noexcept { return end(); }
  reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
  const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
  const_reverse_iterator crbegin() const noexcept { return rbegin(); }
  reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
  const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }
  const_reverse_iterator crend() const noexcept { return rend(); }

  bool empty() const noexcept { return count_ == 0; }
  /// The number of words, read in constant time.
  size_type size() const noexcept { return count_; }
  // A member, as std::list's is, though it reads nothing of the list.
  // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
  size_type max_size() const noexcept {
    return static_cast<size_type>(std::numeric_limits<difference_type>::max()) /
           sizeof(detail::string_list_ring::node);
  }

  /// The first and the last word; the list must not be empty.
  reference front() noexcept { return *begin(); }
  const_reference front() const noexcept { return *begin(); }
  reference back() noexcept { return *std::prev(end()); }
  const_reference back() const noexcept { return *std::prev(end()); }

  // Adding a word: each takes a node, an erased word's if there is one, and builds the word
  // first. If either fails, the exception leaves the list exactly as it was.

  /// Appends a node holding a copy of `word`.
  void push_back(const std::string& word) { emplace(end(), word); }
  void push_back(std::string&& word) { emplace(end(), std::move(word)); }
  template <typename... Args>
  reference emplace_back(Args&&... args) {
    return *emplace(end(), std::forward<Args>(args)...);
  }
  void push_front(const std::string& word) { emplace(begin(), word); }
  void push_front(std::string&& word) { emplace(begin(), std::move(word)); }
  template <typename... Args>
  reference emplace_front(Args&&... args) {
    return *emplace(begin(), std::forward<Args>(args)...);
  }
  /// Inserts in front of `position` and returns the new word's position.
  iterator insert(const_iterator position, const std::string& word) {
    return emplace(position, word);
  }
  iterator insert(const_iterator position, std::string&& word) {
    return emplace(position, std::move(word));
  }
  template <typename... Args>
  iterator emplace(const_iterator position, Args&&... args) {
    std::string word(std::forward<Args>(args)...);
    return link_word(position, std::move(word));
  }

  // Erasing a word: its node waits for the next word added, and the word's own memory is freed
  // at once. Only iterators to the erased words become invalid.

  /// Erases the word at `position`, which must not be end(); returns the position after it.
  iterator erase(const_iterator position) noexcept;
  iterator erase(const_iterator first, const_iterator last) noexcept;
  void pop_front() noexcept { erase(begin()); }
  void pop_back() noexcept { erase(std::prev(end())); }
  /// Erases every word and frees every node.
  void clear() noexcept;
  /// Erase every word equal to `word` (which may be one of the list's own), or for which `pred`
  /// holds; return how many they erased.
  size_type remove(const std::string& word);
  template <typename Predicate>
  size_type remove_if(Predicate pred);
  /// Erase every word that equals, or by `pred(kept, word)` matches, the word in front of it;
  /// return how many they erased.
  size_type unique() { return unique(std::equal_to<>()); }
  template <typename BinaryPredicate>
  size_type unique(BinaryPredicate pred);

  // Relinking.

  /// Reverses the order of the words.
  void reverse() noexcept;
  /// Moves every word of `other`, another list, in front of `position`, with the nodes that hold
  /// them: iterators keep naming them, now in this list. Walks other's blocks and the nodes
  /// erased from it, not its words.
  void splice(const_iterator position, string_list& other) noexcept;
  void splice(const_iterator position, string_list&& other) noexcept { splice(position, other); }
  /// Moves the word at `word`, or the words of [first, last), in front of `position`. Within one
  /// list, in constant time by relinking; from another list, by moving each word into a node of
  /// this one, which may throw std::bad_alloc, and invalidates the iterators to the moved words.
  void splice(const_iterator position, string_list& other, const_iterator word);
  void splice(const_iterator position, string_list&& other, const_iterator word) {
    splice(position, other, word);
  }
  void splice(const_iterator position, string_list& other, const_iterator first,
              const_iterator last);
  void splice(const_iterator position, string_list&& other, const_iterator first,
              const_iterator last) {
    splice(position, other, first, last);
  }
  /// Merges `other`, whose words are in order by `compare`, into this list, in order by it too;
  /// where `compare` finds neither word first, this list's words stay in front. `other` is left
  /// empty, and iterators name the moved words in this list. If `compare` throws, every word of
  /// both lists is in this one, in some order.
  void merge(string_list& other) { merge(other, std::less<>()); }
  void merge(string_list&& other) { merge(other); }
  template <typename Compare>
  void merge(string_list& other, Compare compare) {
    merge_by(other, detail::predicate_ref(compare));
  }
  template <typename Compare>
  void merge(string_list&& other, Compare compare) {
    merge(other, std::move(compare));
  }

  // Sorting.

  /// Sorts the list in place with a bottom-up merge sort, so that `pred(x, y)` true puts x
  /// before y. Words `pred` treats as equal keep their order when `pred` is strict (false for
  /// equal words) and end up reversed when it is not. Allocates nothing; only relinks nodes, so
  /// if `pred` throws, every word is still in the list, in some order.
  void run_merge_sort(word_predicate pred);
  /// The same sort, by any callable that takes two words and answers as `pred` does, such as a
  /// lambda that captures; or by the words' operator<. The same passes, and the same calls of
  /// the predicate, as run_merge_sort.
  template <typename Compare>
  void sort(Compare compare) {
    if constexpr (std::is_convertible_v<Compare, word_predicate> && std::is_pointer_v<Compare>) {
      run_merge_sort(compare);  // A function already: called as run_merge_sort calls it.
    } else {
      sort_by(detail::predicate_ref(compare));
    }
  }
  void sort() { sort(std::less<>()); }

  friend bool operator==(const string_list& a, const string_list& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator!=(const string_list& a, const string_list& b) { return !(a == b); }
  friend bool operator<(const string_list& a, const string_list& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator>(const string_list& a, const string_list& b) { return b < a; }
  friend bool operator<=(const string_list& a, const string_list& b) { return !(b < a); }
  friend bool operator>=(const string_list& a, const string_list& b) { return !(a < b); }

 private:
  using link = detail::string_list_ring::link;
  using node = detail::string_list_ring::node;

  // Takes a node for `word` and links it in front of `position`.
  iterator link_word(const_iterator position, std::string&& word);
  // Moves the nodes of [first, last) of one list in front of `position`, by their links.
  static void relink(const_iterator position, const_iterator first, const_iterator last) noexcept;
  void merge_by(string_list& other, detail::predicate_ref compare);
  void sort_by(detail::predicate_ref pred);
  template <typename Pred>
  void sort_with(Pred pred);
  // Leaves a scattered list's first pass's skip links before that pass, if the walkers are built.
  bool walks_ahead_of_first_pass() noexcept;

  static link* position_of(const_iterator position) noexcept {
    return const_cast<link*>(position.position_);
  }

  size_type count_ = 0;
  detail::node_blocks<node> nodes_;  // Every node of the ring but the sentinel, and the erased.
  // Last, so that a word read through the sentinel, which holds none, reads past the list, where
  // the sanitizer builds catch it.
  link sentinel_;
};

template <typename Predicate>
string_list::size_type string_list::remove_if(Predicate pred) {
  size_type erased = 0;
  for (const_iterator position = begin(); position != end();) {
    if (pred(*position)) {
      position = erase(position);
      ++erased;
    } else {
      ++position;
    }
  }
  return erased;
}

template <typename BinaryPredicate>
string_list::size_type string_list::unique(BinaryPredicate pred) {
  size_type erased = 0;
  if (empty()) {
    return erased;
  }
  const_iterator kept = begin();
  for (const_iterator position = std::next(kept); position != end();) {
    if (pred(*kept, *position)) {
      position = erase(position);
      ++erased;
    } else {
      kept = position++;
    }
  }
  return erased;
}

}  // namespace word_sort

#endif  // WORD_SORT_STRING_LIST_H
