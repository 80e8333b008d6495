#ifndef WORD_SORT_WORD_ORDER_BLOCKS_H
#define WORD_SORT_WORD_ORDER_BLOCKS_H

// The word comparison's speed-up: included by word_order.cpp alone.
//
// compare_nocase walks two texts byte by byte until the folded bytes differ or the left one is
// NUL. Words often share a long prefix (paths), and the step at which the loop leaves differs
// from one call to the next, so its exit branch is mispredicted about once a call. This finds
// where the loop would stop by looking at many bytes at once and reading the answer off a mask,
// so that the loop starts there and leaves at its first step.
//
// The contract: equal_prefix_length(left, right, readable) returns a number of bytes that the
// byte loop passes without stopping, from its start. It reads left[0, readable) and
// right[0, readable) only, nothing else, and `readable` must be at most the length of the
// shorter text plus its terminating NUL, so that the loop is sure to stop within it. Returning 0
// is always correct: that is the plain path, where the instructions are missing.

#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

namespace word_order_blocks {

// Folds 'a'-'z' to 'A'-'Z' in 16 bytes, and leaves every other byte as it is. The lower-case
// letters are the bytes b with b - 'a' below 26, unsigned; moved by 0x80 - 'a', they are the
// signed bytes below -128 + 26.
inline __m128i fold(__m128i bytes) noexcept {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - 'a'));
  const __m128i lower_case = _mm_cmplt_epi8(moved, _mm_set1_epi8(-128 + 26));
  return _mm_sub_epi8(bytes, _mm_and_si128(lower_case, _mm_set1_epi8('a' - 'A')));
}

// Bit k is set where lane k would stop the byte loop: the folded bytes differ, or the left one
// is NUL. Where they are equal, `equal` keeps the left byte, else 0: a zero lane is a stop either
// way.
inline unsigned stops(__m128i left, __m128i right) noexcept {
  const __m128i equal = _mm_cmpeq_epi8(fold(left), fold(right));
  const __m128i zero_where_stopping = _mm_and_si128(equal, left);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(zero_where_stopping, _mm_setzero_si128())));
}

inline __m128i load16(const char* bytes) noexcept {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
}

inline unsigned lowest_bit(unsigned mask) noexcept {
#if defined(__GNUC__)
  return static_cast<unsigned>(__builtin_ctz(mask));
#else
  unsigned bit = 0;
  while ((mask & 1u) == 0) {
    mask >>= 1;
    ++bit;
  }
  return bit;
#endif
}

inline std::size_t equal_prefix_length(const char* left, const char* right,
                                       std::size_t readable) noexcept {
  if (readable < 16) {
    // Short words mostly differ in their first few bytes, where the byte loop is quicker than
    // loading them into a block.
    return 0;
  }
  // Blocks of 16 bytes, the last one overlapping the one before where the readable bytes end
  // within it; the loop is sure to stop by the last readable byte.
  for (std::size_t start = 0;; start += 16) {
    if (start + 16 > readable) {
      start = readable - 16;
    }
    const unsigned found = stops(load16(left + start), load16(right + start));
    if (found != 0) {
      return start + lowest_bit(found);
    }
  }
}

}  // namespace word_order_blocks

#else

namespace word_order_blocks {

inline std::size_t equal_prefix_length(const char* /*left*/, const char* /*right*/,
                                       std::size_t /*readable*/) noexcept {
  return 0;
}

}  // namespace word_order_blocks

#endif

#endif  // WORD_SORT_WORD_ORDER_BLOCKS_H
