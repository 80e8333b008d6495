#ifndef WORD_SORT_STRING_LIST_RING_H
#define WORD_SORT_STRING_LIST_RING_H

// What a string_list is made of: a ring of links through a sentinel, whose every other link is a
// node holding a word, and the iterators that walk their words. string_list holds the ring; its
// sort and the sort's look-ahead relink and read it.

#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>

namespace word_sort {
class string_list;
}  // namespace word_sort

namespace word_sort::detail::string_list_ring {

/// A place in the ring: the sentinel, which holds no word, or the link part of a node.
struct link {
  link* next;
  link* prev;
};

/// A link that holds a word.
struct node : link {
  std::string word;
};

/// The word of the node at `position`, which must not be the sentinel: the sentinel is a bare
/// link and holds none.
inline const std::string& word_at(const link* position) noexcept {
  return static_cast<const node*>(position)->word;
}

/// Walks the words of a ring front to back (or back to front): `Word` is std::string for an
/// iterator that may change the words, const std::string for one that only reads them. It names
/// a node, so it stays valid while the list is sorted or other words are added or erased; the
/// sentinel is the position one past the last word.
template <typename Word>
class basic_iterator {
  static constexpr bool reads_only = std::is_const_v<Word>;
  using link_pointer = std::conditional_t<reads_only, const link*, link*>;
  using node_pointer = std::conditional_t<reads_only, const node*, node*>;

 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = std::string;
  using difference_type = std::ptrdiff_t;
  using pointer = Word*;
  using reference = Word&;

  basic_iterator() noexcept = default;
  explicit basic_iterator(link_pointer position) noexcept : position_(position) {}
  /// An iterator that may change words converts to one that only reads them.
  template <typename Other, typename = std::enable_if_t<reads_only && !std::is_const_v<Other>>>
  basic_iterator(basic_iterator<Other> other) noexcept : position_(other.position_) {}

  reference operator*() const noexcept { return static_cast<node_pointer>(position_)->word; }
  pointer operator->() const noexcept { return &**this; }
  basic_iterator& operator++() noexcept {
    position_ = position_->next;
    return *this;
  }
  basic_iterator operator++(int) noexcept {
    basic_iterator before = *this;
    ++*this;
    return before;
  }
  basic_iterator& operator--() noexcept {
    position_ = position_->prev;
    return *this;
  }
  basic_iterator operator--(int) noexcept {
    basic_iterator before = *this;
    --*this;
    return before;
  }
  friend bool operator==(basic_iterator a, basic_iterator b) noexcept {
    return a.position_ == b.position_;
  }
  friend bool operator!=(basic_iterator a, basic_iterator b) noexcept { return !(a == b); }

 private:
  template <typename>
  friend class basic_iterator;
  friend class word_sort::string_list;  // Relinks the node an iterator names.

  link_pointer position_ = nullptr;
};

using iterator = basic_iterator<std::string>;
using const_iterator = basic_iterator<const std::string>;

}  // namespace word_sort::detail::string_list_ring

#endif  // WORD_SORT_STRING_LIST_RING_H
