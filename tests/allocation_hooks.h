#ifndef WORD_SORT_TESTS_ALLOCATION_HOOKS_H
#define WORD_SORT_TESTS_ALLOCATION_HOOKS_H

#include <cstddef>

// Test-only replacement of the global operator new and delete: counts allocations and can make
// one chosen allocation throw std::bad_alloc. Linked only into test executables.
namespace allocation_hooks {

/// Makes the `n`th allocation from now on (1: the very next one) throw std::bad_alloc, once;
/// 0 cancels a pending failure.
void fail_nth_allocation(std::size_t n) noexcept;

/// How many allocations have succeeded since the process started.
std::size_t allocation_count() noexcept;

/// How many blocks have been allocated and not yet released.
std::size_t live_block_count() noexcept;

}  // namespace allocation_hooks

#endif  // WORD_SORT_TESTS_ALLOCATION_HOOKS_H
