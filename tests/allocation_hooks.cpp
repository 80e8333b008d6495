/*
 * Routes the operator new forms defined here through one malloc path and the delete forms through
 * one free path, so both sides meet in the same counters. A pending failure is a countdown that
 * each allocation attempt shortens. The functions in allocation_hooks only set the countdown or
 * read the counters.
 */
#include "allocation_hooks.h"

#include <cstdlib>
#include <new>

namespace {

// Plain counters: the tests that use them run on one thread.
std::size_t allocations = 0;
std::size_t live_blocks = 0;
std::size_t allocations_until_failure = 0;  // 0: no failure pending.

void* allocate(std::size_t size) {
  // With n = 2 the first attempt lowers the count to 1 and goes on, the second reaches 0 and
  // throws. That 0 also means no failure is pending, so it fires once.
  if (allocations_until_failure != 0 && --allocations_until_failure == 0) {
    throw std::bad_alloc();
  }
  // operator new must return a non-null pointer even for size 0, which malloc need not do.
  void* const block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) {
    throw std::bad_alloc();
  }
  ++allocations;
  ++live_blocks;
  return block;
}

void* allocate_or_null(std::size_t size) noexcept {
  try {
    return allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void release(void* block) noexcept {
  // Deleting null is legal and must not lower the count.
  if (block != nullptr) {
    --live_blocks;
    std::free(block);
  }
}

}  // namespace

namespace allocation_hooks {

void fail_nth_allocation(std::size_t n) noexcept { allocations_until_failure = n; }

std::size_t allocation_count() noexcept { return allocations; }

std::size_t live_block_count() noexcept { return live_blocks; }

}  // namespace allocation_hooks

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return allocate_or_null(size);
}

void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
