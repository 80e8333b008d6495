#include <gtest/gtest.h>
#include <word_sort/word_order.h>

#include <cctype>
#include <clocale>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace word_sort {
namespace {

// The comparison as written, byte by byte: what compare_nocase must return for every pair. This
// test program never leaves the "C" locale but in IgnoresTheProcessLocale, which restores it.
int byte_loop_compare(const std::string& first, const std::string& second) {
  const char* const left = second.c_str();
  const char* const right = first.c_str();
  for (std::size_t i = 0;; ++i) {
    const int l = std::toupper(static_cast<unsigned char>(left[i]));
    const int r = std::toupper(static_cast<unsigned char>(right[i]));
    if (l != r || l == 0) {
      return l - r;
    }
  }
}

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

// Words that agree, ignoring case, up to a first difference or a NUL anywhere: every length up to
// 80 (several 16-byte steps and the bytes after them), every offset of the difference and of
// the NUL, either word first, and the one word cut short at the difference. Words of 16 bytes
// or more hold their text in a buffer of exactly their length and its NUL, so a read past it is
// a read past the allocation, which the sanitizers and memcheck report.
TEST(CompareNocase, AgreesWithTheByteLoopAtEveryOffsetOfADifferenceOrANul) {
  const std::string letters = "aZ_b\x80Yc[9dXe\xff";
  for (std::size_t length = 0; length <= 80; ++length) {
    std::string word;
    std::string other_case;
    for (std::size_t i = 0; i < length; ++i) {
      const char c = letters[i % letters.size()];
      word += c;
      other_case +=
          static_cast<char>(std::isalpha(static_cast<unsigned char>(c)) != 0 ? c ^ ('a' - 'A') : c);
    }
    for (std::size_t difference = 0; difference <= length; ++difference) {
      std::string different = other_case;
      if (difference < length) {
        different[difference] = different[difference] == 'q' ? 'R' : 'q';
      }
      for (std::size_t nul = 0; nul <= length; ++nul) {
        std::string a = word;
        if (nul < length) {
          a[nul] = '\0';
        }
        const std::string pairs[][2] = {{a, different},
                                        {different, a},
                                        {a, different.substr(0, difference)},
                                        {different.substr(0, difference), a}};
        for (const auto& pair : pairs) {
          ASSERT_EQ(compare_nocase(pair[0], pair[1]), byte_loop_compare(pair[0], pair[1]))
              << "length " << length << ", difference at " << difference << ", NUL at " << nul;
        }
      }
    }
  }
}

// Random pairs with shared prefixes, from an alphabet where case, the bytes between 'Z' and 'a',
// NUL and bytes above 0x7F all occur.
TEST(CompareNocase, AgreesWithTheByteLoopOnRandomPairs) {
  const std::string alphabet("aAbBzZ@[`{_\0\x7f\x80\xe0\xc0", 16);
  std::minstd_rand random(27);
  const auto draw = [&](std::size_t length) {
    std::string word;
    for (std::size_t i = 0; i < length; ++i) {
      word += alphabet[random() % alphabet.size()];
    }
    return word;
  };
  for (int pair = 0; pair < 20000; ++pair) {
    const std::string prefix = draw(random() % 70);
    const std::string first = prefix + draw(random() % 20);
    const std::string second = prefix + draw(random() % 20);
    ASSERT_EQ(compare_nocase(first, second), byte_loop_compare(first, second)) << "pair " << pair;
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
}  // namespace word_sort
