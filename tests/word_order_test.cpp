#include "word_order.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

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
