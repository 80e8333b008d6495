#ifndef WORD_SORT_NODE_BLOCKS_H
#define WORD_SORT_NODE_BLOCKS_H

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

/// Storage for the nodes of a list that only grows. Slots are handed out in append order, from
/// blocks that grow with the list, and never returned one at a time: every slot handed out holds
/// a constructed node until the storage is destroyed, which destroys each node once and frees
/// each block once, walking memory in order rather than following the list's links.
template <typename Node>
class node_blocks {
 public:
  node_blocks() noexcept = default;
  ~node_blocks() { release(); }
  node_blocks(const node_blocks&) = delete;
  node_blocks& operator=(const node_blocks&) = delete;

  /// Constructs a node from `args` in the next slot and returns it. Only getting a new block can
  /// fail: then std::bad_alloc leaves the storage as it was.
  template <typename... Args>
  Node* emplace_back(Args&&... args) {
    static_assert(noexcept(Node{std::forward<Args>(args)...}),
                  "a node must be built without a throw once its slot is taken");
    if (next_free_ == end_of_newest_) {
      add_block();
    }
    Node* const node = ::new (next_free_->bytes) Node{std::forward<Args>(args)...};
    ++next_free_;
    ++held_;
    return node;
  }

 private:
  // Room for one node. A block is an array of slots whose first slot holds the block's header.
  struct alignas(Node) slot {
    std::byte bytes[sizeof(Node)];
  };
  struct block_header {
    slot* previous_block;  // nullptr for the first block
    slot* end;             // one past the block's last slot
  };
  static_assert(sizeof(block_header) <= sizeof(slot) && alignof(block_header) <= alignof(slot),
                "a block's header must fit in its first slot");

  // The first block is small, so a short list takes little memory; then each block holds as
  // many nodes as the list already does, up to a size that keeps the waste in the last block
  // small beside a list that long.
  static constexpr std::size_t first_block_nodes = 16;
  static constexpr std::size_t largest_block_nodes = 16384;

  static block_header& header_of(slot* block) noexcept {
    return *std::launder(reinterpret_cast<block_header*>(block->bytes));
  }

  void add_block() {
    const std::size_t nodes = held_ == 0 ? first_block_nodes : std::min(held_, largest_block_nodes);
    slot* const block = new slot[nodes + 1];
    ::new (block->bytes) block_header{newest_, block + nodes + 1};
    newest_ = block;
    next_free_ = block + 1;
    end_of_newest_ = block + nodes + 1;
  }

  void release() noexcept {
    slot* end_of_nodes = next_free_;  // Only the newest block may have free slots.
    for (slot* block = newest_; block != nullptr;) {
      for (slot* position = block + 1; position != end_of_nodes; ++position) {
        std::launder(reinterpret_cast<Node*>(position->bytes))->~Node();
      }
      slot* const previous = header_of(block).previous_block;
      delete[] block;
      block = previous;
      end_of_nodes = previous == nullptr ? nullptr : header_of(previous).end;
    }
  }

  slot* newest_ = nullptr;         // The newest block, whose header leads back to the others.
  slot* next_free_ = nullptr;      // The newest block's first free slot.
  slot* end_of_newest_ = nullptr;  // One past the newest block's last slot.
  std::size_t held_ = 0;           // How many nodes the blocks hold.
};

#endif  // WORD_SORT_NODE_BLOCKS_H
