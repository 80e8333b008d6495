#ifndef WORD_SORT_NODE_BLOCKS_H
#define WORD_SORT_NODE_BLOCKS_H

#include <algorithm>
#include <cstddef>
#include <new>
#include <utility>

namespace word_sort::detail {

/// Storage for the nodes of one list. Nodes are taken from blocks that grow with the list, in
/// address order, so that a list appended in one go lies in memory in its own order; a node given
/// back is taken again before any new one. Every node taken stays constructed until clear() or
/// destruction, which destroy each node once and free each block once, walking memory in order
/// rather than following the list's links.
///
/// A Node is built by Node{} without a throw, and its `next` member, a pointer to a base of Node,
/// links the nodes given back while they wait to be taken again.
template <typename Node>
class node_blocks {
 public:
  node_blocks() noexcept = default;
  ~node_blocks() { clear(); }
  /// Takes every block of `other`, which is left empty.
  node_blocks(node_blocks&& other) noexcept { swap(other); }
  node_blocks(const node_blocks&) = delete;
  node_blocks& operator=(const node_blocks&) = delete;
  node_blocks& operator=(node_blocks&&) = delete;

  void swap(node_blocks& other) noexcept {
    std::swap(newest_, other.newest_);
    std::swap(next_free_, other.next_free_);
    std::swap(end_of_newest_, other.end_of_newest_);
    std::swap(slots_, other.slots_);
    std::swap(given_back_, other.given_back_);
  }

  /// A node as Node{} builds it: the last one given back, or else the next free slot. Only
  /// getting a new block can fail: then std::bad_alloc leaves the storage as it was.
  Node* take() {
    static_assert(noexcept(Node{}), "a node must be built without a throw once its slot is taken");
    if (given_back_ != nullptr) {
      Node* const node = given_back_;
      given_back_ = static_cast<Node*>(node->next);
      return node;
    }
    if (next_free_ == end_of_newest_) {
      add_block();
    }
    Node* const node = ::new (next_free_->bytes) Node{};
    ++next_free_;
    return node;
  }

  /// Takes back a node that take() gave and that nothing links any more, to give it again. The
  /// caller leaves it as Node{} builds it, or at least holding nothing that needs freeing.
  void give_back(Node* node) noexcept {
    node->next = given_back_;
    given_back_ = node;
  }

  /// Takes over every block of `other`, with its nodes, linked somewhere or given back, and
  /// leaves `other` empty. Walks other's blocks and the nodes given back to it, not its nodes.
  void adopt(node_blocks& other) noexcept {
    if (other.newest_ == nullptr || &other == this) {
      return;
    }
    if (newest_ == nullptr) {
      swap(other);
      return;
    }
    // The newest block stays the one that hands out free slots; other's blocks go behind it,
    // and the free slots of other's newest block are never handed out.
    header_of(other.newest_).end = other.next_free_;
    slot* oldest_of_other = other.newest_;
    while (header_of(oldest_of_other).previous_block != nullptr) {
      oldest_of_other = header_of(oldest_of_other).previous_block;
    }
    header_of(oldest_of_other).previous_block = header_of(newest_).previous_block;
    header_of(newest_).previous_block = other.newest_;
    slots_ += other.slots_;
    if (other.given_back_ != nullptr) {
      Node* last_given_back = other.given_back_;
      while (last_given_back->next != nullptr) {
        last_given_back = static_cast<Node*>(last_given_back->next);
      }
      last_given_back->next = given_back_;
      given_back_ = other.given_back_;
    }
    other.forget_blocks();
  }

  /// Calls `visit` with nodes taken, the first and then each one next_gap() nodes after the one
  /// before (next_gap() > 0): nodes linked somewhere and nodes given back alike, counted block
  /// by block from the newest, each in address order.
  template <typename NextGap, typename Visit>
  void for_each_taken_at_gaps(NextGap next_gap, Visit visit) {
    std::size_t skip = 0;
    for_each_block([&](slot* /*block*/, slot* first_node, slot* end_of_nodes) {
      const auto taken = static_cast<std::size_t>(end_of_nodes - first_node);
      std::size_t offset = skip;
      for (; offset < taken; offset += next_gap()) {
        visit(std::launder(reinterpret_cast<Node*>(first_node[offset].bytes)));
      }
      skip = offset - taken;
    });
  }

  /// Destroys every node and frees every block.
  void clear() noexcept {
    for_each_block([](slot* block, slot* first_node, slot* end_of_nodes) {
      for (slot* position = first_node; position != end_of_nodes; ++position) {
        std::launder(reinterpret_cast<Node*>(position->bytes))->~Node();
      }
      delete[] block;
    });
    forget_blocks();
  }

 private:
  // Room for one node. A block is an array of slots whose first slot holds the block's header.
  struct alignas(Node) slot {
    std::byte bytes[sizeof(Node)];
  };
  struct block_header {
    slot* previous_block;  // nullptr for the oldest block
    slot* end;  // One past the block's last slot, or, in a block adopted from another storage,
                // one past its last node.
  };
  static_assert(sizeof(block_header) <= sizeof(slot) && alignof(block_header) <= alignof(slot),
                "a block's header must fit in its first slot");

  // The first blocks are small, so that a short list takes little memory. Then each new block
  // holds a tenth as many nodes as the blocks before it: the slots not yet taken are never more
  // than an eleventh of all, which keeps a list of any length well below the memory that a node
  // of its own for each word would take, with an allocator's header and rounding. Past
  // largest_block_nodes, blocks stop growing, as they are then small beside the list.
  static constexpr std::size_t first_block_nodes = 16;
  static constexpr std::size_t growth_divisor = 10;
  static constexpr std::size_t largest_block_nodes = 16384;

  static block_header& header_of(slot* block) noexcept {
    return *std::launder(reinterpret_cast<block_header*>(block->bytes));
  }

  // Calls `each(block, first_node, end_of_nodes)` for every block, from the newest, with the
  // slots that hold its nodes: only the newest block may have slots never taken. It reads where
  // the next block and its nodes are before each call, so that `each` may free the block.
  template <typename Each>
  void for_each_block(Each each) {
    slot* end_of_nodes = next_free_;
    for (slot* block = newest_; block != nullptr;) {
      slot* const previous = header_of(block).previous_block;
      slot* const end_of_previous = previous == nullptr ? nullptr : header_of(previous).end;
      each(block, block + 1, end_of_nodes);
      block = previous;
      end_of_nodes = end_of_previous;
    }
  }

  // Leaves the storage empty without freeing anything: the blocks are freed, or another's.
  void forget_blocks() noexcept {
    newest_ = next_free_ = end_of_newest_ = nullptr;
    slots_ = 0;
    given_back_ = nullptr;
  }

  void add_block() {
    const std::size_t nodes =
        std::clamp(slots_ / growth_divisor, first_block_nodes, largest_block_nodes);
    slot* const block = new slot[nodes + 1];
    ::new (block->bytes) block_header{newest_, block + nodes + 1};
    newest_ = block;
    next_free_ = block + 1;
    end_of_newest_ = block + nodes + 1;
    slots_ += nodes;
  }

  slot* newest_ = nullptr;         // The newest block, whose header leads back to the others.
  slot* next_free_ = nullptr;      // The newest block's first slot never taken.
  slot* end_of_newest_ = nullptr;  // One past the newest block's last slot.
  std::size_t slots_ = 0;          // How many slots for nodes the blocks have, taken or not.
  Node* given_back_ = nullptr;     // The last node given back; the rest follow its next link.
};

}  // namespace word_sort::detail

#endif  // WORD_SORT_NODE_BLOCKS_H
