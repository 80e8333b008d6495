#ifndef WORD_SORT_STRING_LIST_RING_H
#define WORD_SORT_STRING_LIST_RING_H

// What a string_list is made of: a ring of links through a sentinel, whose every other link is a
// node holding a word, and the iterator that walks their words. string_list holds the ring; its
// sort and the sort's look-ahead relink and read it.

#include <cstddef>
#include <iterator>
#include <string>

namespace string_list_ring {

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

/// Walks the words of a ring front to back (or back to front). It names a node, so it stays valid
/// while the list is sorted; the sentinel is the position one past the last word.
class const_iterator {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = std::string;
  using difference_type = std::ptrdiff_t;
  using pointer = const std::string*;
  using reference = const std::string&;

  const_iterator() noexcept = default;
  explicit const_iterator(const link* position) noexcept : position_(position) {}

  reference operator*() const noexcept { return word_at(position_); }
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
  const link* position_ = nullptr;
};

}  // namespace string_list_ring

#endif  // WORD_SORT_STRING_LIST_RING_H
