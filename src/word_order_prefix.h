#ifndef WORD_SORT_WORD_ORDER_PREFIX_H
#define WORD_SORT_WORD_ORDER_PREFIX_H

// The word comparison's speed-up: included by word_order.cpp alone.
//
// compare_nocase walks two texts byte by byte until the folded bytes differ or the left one is
// NUL. Words often share a long prefix (paths), and the step at which the loop leaves differs
// from one call to the next, so its exit branch is mispredicted about once a call. This finds
// where the loop would stop by looking at many bytes at once and reading the answer off a mask,
// so that the loop starts there and leaves at its first step.
//
// The contract: equal_prefix_length(left, right, readable) returns a number of bytes that the
// byte loop passes without stopping, from its start. `readable` is exactly the length of the
// shorter text plus its terminating NUL: both texts have that many bytes, and the loop is sure to
// stop by the last of them, where one of the texts ends. It reads left[0, readable) and
// right[0, readable) only, nothing else. Returning 0 is always correct: that is the plain path,
// where the instructions are missing.

#include <cassert>
#include <cstddef>

#include "speed_parts.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>

namespace word_sort::detail::word_order_prefix {

// Folds 'a'-'z' to 'A'-'Z' in 16 bytes, and leaves every other byte as it is. The lower-case
// letters are the bytes b with b - 'a' below 26, unsigned; moved by 0x80 - 'a', they are the
// signed bytes below -128 + 26.
inline __m128i fold_16(__m128i bytes) noexcept {
  const __m128i moved = _mm_add_epi8(bytes, _mm_set1_epi8(0x80 - 'a'));
  const __m128i lower_case = _mm_cmplt_epi8(moved, _mm_set1_epi8(-128 + 26));
  return _mm_sub_epi8(bytes, _mm_and_si128(lower_case, _mm_set1_epi8('a' - 'A')));
}

// Bit k is set where lane k would stop the byte loop: the folded bytes differ, or the left one
// is NUL. Where they are equal, `equal` keeps the left byte, else 0: a zero lane is a stop either
// way.
inline unsigned stops_16(__m128i left, __m128i right) noexcept {
  const __m128i equal = _mm_cmpeq_epi8(fold_16(left), fold_16(right));
  const __m128i zero_where_stopping = _mm_and_si128(equal, left);
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(zero_where_stopping, _mm_setzero_si128())));
}

inline __m128i load_16(const char* bytes) noexcept {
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
  // Without a stop in the last readable byte, the last 16 bytes would be looked at for ever.
  assert(readable > 0 && (left[readable - 1] == '\0' || right[readable - 1] == '\0'));
  if (!speed_parts::has(speed_parts::part::sixteen_byte_comparison) || readable < 16) {
    // Short words mostly differ in their first few bytes, where the byte loop is quicker than
    // loading 16 of them at once.
    return 0;
  }
  // 16 bytes at a time, the last 16 overlapping the 16 before where the readable bytes end
  // within them; the loop is sure to stop by the last readable byte.
  for (std::size_t start = 0;; start += 16) {
    if (start + 16 > readable) {
      start = readable - 16;
    }
    const unsigned found = stops_16(load_16(left + start), load_16(right + start));
    if (found != 0) {
      return start + lowest_bit(found);
    }
  }
}

}  // namespace word_sort::detail::word_order_prefix

#else

namespace word_sort::detail::word_order_prefix {

inline std::size_t equal_prefix_length(const char* /*left*/, const char* /*right*/,
                                       std::size_t /*readable*/) noexcept {
  return 0;
}

}  // namespace word_sort::detail::word_order_prefix

#endif

#endif  // WORD_SORT_WORD_ORDER_PREFIX_H
