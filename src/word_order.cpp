#include "word_order.h"

#include <algorithm>
#include <cstddef>

#include "word_order_prefix.h"

namespace word_sort {

namespace {

// Upper-case folding exactly as toupper does it in the "C" locale, written out so that no
// locale a host process may have selected can change how words order.
int fold(char byte) noexcept {
  const int value = static_cast<unsigned char>(byte);
  return value >= 'a' && value <= 'z' ? value - ('a' - 'A') : value;
}

// The comparison itself, declared inline so that the predicates, which the sort calls through a
// pointer, compare without a further call.
inline int compare_texts(const std::string& first, const std::string& second) noexcept {
  // Words compare as the NUL-terminated texts they are stored as.
  const char* const left = second.c_str();
  const char* const right = first.c_str();
  // Both texts may be read up to the shorter one's terminating NUL, and the loop stops there at
  // the latest. The bytes found equal 16 at a time, it need not look at again.
  const std::size_t readable = std::min(first.size(), second.size()) + 1;
  for (std::size_t i = detail::word_order_prefix::equal_prefix_length(left, right, readable);;
       ++i) {
    const int l = fold(left[i]);
    const int r = fold(right[i]);
    if (l != r || l == 0) {
      return l - r;
    }
  }
}

}  // namespace

int compare_nocase(const std::string& first, const std::string& second) noexcept {
  return compare_texts(first, second);
}

bool less_nocase(const std::string& a, const std::string& b) noexcept {
  return compare_texts(a, b) > 0;
}

bool greater_equal_nocase(const std::string& a, const std::string& b) noexcept {
  return compare_texts(a, b) <= 0;
}

}  // namespace word_sort
