#include "word_order.h"

namespace {

// Upper-case folding exactly as toupper does it in the "C" locale, written out so that no
// locale a host process may have selected can change how words order.
int fold(char byte) noexcept {
  const int value = static_cast<unsigned char>(byte);
  return value >= 'a' && value <= 'z' ? value - ('a' - 'A') : value;
}

}  // namespace

int compare_nocase(const std::string& first, const std::string& second) noexcept {
  // Words compare as the NUL-terminated texts they are stored as.
  const char* const left = second.c_str();
  const char* const right = first.c_str();
  for (std::size_t i = 0;; ++i) {
    const int l = fold(left[i]);
    const int r = fold(right[i]);
    if (l != r || l == 0) {
      return l - r;
    }
  }
}

bool less_nocase(const std::string& a, const std::string& b) noexcept {
  return compare_nocase(a, b) > 0;
}

bool greater_equal_nocase(const std::string& a, const std::string& b) noexcept {
  return compare_nocase(a, b) <= 0;
}
