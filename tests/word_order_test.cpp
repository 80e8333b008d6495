#include "word_order.h"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(CompareNocase, GivesTheDifferenceOfTheFirstUnequalFoldedBytes) {
  const struct {
    std::string first;
    std::string second;
    int expected;
  } cases[] = {
      {"drive", "Drive", 0},
      {"", "", 0},
      {"HEY", "hey", 0},
      // The second word is the left operand: '_' against the first word's NUL.
      {"drive", "drive_crazed", '_'},
      {"drive_crazed", "drive", -'_'},
      {"Babe", "crazed", 'C' - 'B'},
      {"crazed", "Babe", 'B' - 'C'},
      // Letters fold up, so '_' (0x5F) orders after 'a' (folded to 0x41).
      {"a", "_", '_' - 'A'},
      {"_", "a", 'A' - '_'},
      {"z", "[", '[' - 'Z'},
      // Bytes from 0x80 up are unsigned and never folded.
      {"a", "\x80", 0x80 - 'A'},
      {"\xe0", "\xc0", 0xC0 - 0xE0},
      {"", "\xff", 0xFF},
      {"\xff", "", -0xFF},
      // A word ends at its first NUL byte, as its stored NUL-terminated form does.
      {std::string("ab\0z", 4), "AB", 0},
      {std::string("ab\0z", 4), std::string("ab\0a", 4), 0},
      {std::string("a\0", 2), "b", 'B' - 'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_nocase(c.first, c.second), c.expected)
        << "first \"" << c.first << "\", second \"" << c.second << "\"";
  }
}

// The folding must be exactly toupper's in the "C" locale (this test never changes the locale),
// for every byte value.
TEST(CompareNocase, FoldsEveryByteAsTheCLocaleToupperDoes) {
  const std::string one = "\x01";
  for (int byte = 1; byte <= 0xFF; ++byte) {
    const std::string word(1, static_cast<char>(byte));
    EXPECT_EQ(compare_nocase(one, word), std::toupper(byte) - 1) << "byte " << byte;
  }
}

// Under a locale whose toupper folds far more than the "C" locale's ('i' to 0xDD, the dotted
// capital I, and 0xE0-0xFE to 0xC0-0xDE), every pair of bytes still compares as in the "C"
// locale. The test suite generates the locale into a folder of its own and names it in LOCPATH.
TEST(CompareNocase, IgnoresTheProcessLocale) {
  if (std::getenv("LOCPATH") == nullptr) {
    GTEST_SKIP() << "LOCPATH names no folder of generated test locales: the build makes one "
                    "where localedef and the tr_TR locale's source are installed (Debian: locales)";
  }
  const char* const locale = "tr_TR.ISO-8859-9";
  const auto compare_every_pair_of_bytes = [] {
    std::vector<int> results;
    for (int first = 0; first <= 0xFF; ++first) {
      for (int second = 0; second <= 0xFF; ++second) {
        results.push_back(compare_nocase(std::string(1, static_cast<char>(first)),
                                         std::string(1, static_cast<char>(second))));
      }
    }
    return results;
  };
  const std::vector<int> in_c_locale = compare_every_pair_of_bytes();

  ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
  // Read through volatile: the compiler assumes toupper of a constant folds as in the "C" locale.
  volatile int small_i = 'i';
  volatile int small_e_acute = 0xE9;
  EXPECT_EQ(std::toupper(small_i), 0xDD) << "the locale does not fold as expected";
  EXPECT_EQ(std::toupper(small_e_acute), 0xC9) << "the locale does not fold as expected";
  const std::vector<int> in_test_locale = compare_every_pair_of_bytes();
  std::setlocale(LC_ALL, "C");

  EXPECT_EQ(in_test_locale, in_c_locale);
}

TEST(OrderingPredicates, AreStrictAscendingAndNonStrictDescending) {
  const struct {
    std::string a;
    std::string b;
    bool less;
    bool greater_equal;
  } cases[] = {
      {"drive", "Drive", false, true},
      {"Drive", "drive", false, true},
      {"", "", false, true},
      {"drive", "drive_crazed", true, false},
      {"drive_crazed", "drive", false, true},
      {"a", "_", true, false},
      {"_", "a", false, true},
      {"Babe", "crazed", true, false},
      {"Me", "hey", false, true},
      {"z", "\x80", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("a \"" + c.a + "\", b \"" + c.b + "\"");
    EXPECT_EQ(less_nocase(c.a, c.b), c.less);
    EXPECT_EQ(greater_equal_nocase(c.a, c.b), c.greater_equal);
  }
}

}  // namespace
