#ifndef WORD_SORT_TESTS_DIFFERENTIAL_REPLAY_H
#define WORD_SORT_TESTS_DIFFERENTIAL_REPLAY_H

// Drives two string_lists and two std::list<std::string>s with the same operations, read from a
// string of bytes, and compares each string_list with its std::list after every step: what the
// differential test replays from its corpus, and what the fuzzer feeds new bytes to.

#include <cstddef>
#include <cstdint>
#include <string>

namespace word_sort::differential {

/// Replays the operations `bytes` spell; returns an empty string when every step left the lists
/// alike, else what differed, after which step.
std::string replay(const std::uint8_t* bytes, std::size_t size);

}  // namespace word_sort::differential

#endif  // WORD_SORT_TESTS_DIFFERENTIAL_REPLAY_H
