#ifndef WORD_SORT_WORD_ORDER_H
#define WORD_SORT_WORD_ORDER_H

#include <string>

namespace word_sort {

/// Compares two words ignoring letter case. A word is stored NUL-terminated, so it compares as its
/// text up to its first NUL byte; that text compares byte by byte, 'a'-'z' folded to 'A'-'Z' and
/// every other byte, 0x80-0xFF included, as its unsigned value, whatever the process's locale. Note
/// the operand order: `second` is the left operand, so the result is positive when `second` orders
/// after `first`, zero when they are equal ignoring case, negative when `second` orders before
/// `first`; its magnitude is the difference of the first unequal folded bytes (-255..255). That
/// order is the one the two predicates below are defined by, and they read only the sign.
int compare_nocase(const std::string& first, const std::string& second) noexcept;

/// Ascending and strict: true when `a` orders strictly before `b` ignoring case.
bool less_nocase(const std::string& a, const std::string& b) noexcept;

/// Descending and non-strict: true when `a` does not order before `b` ignoring case, so also
/// for words that differ only in letter case.
bool greater_equal_nocase(const std::string& a, const std::string& b) noexcept;

}  // namespace word_sort

#endif  // WORD_SORT_WORD_ORDER_H
