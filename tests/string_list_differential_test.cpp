// string_list against std::list<std::string>: every file of the committed corpus, replayed as
// the fuzzer replays its inputs (differential_replay.h). A file the fuzzer finds that fails goes
// into the corpus, so that every build replays it from then on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "differential_replay.h"

namespace word_sort {
namespace {

std::vector<std::filesystem::path> corpus_files() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(WORD_SORT_DIFFERENTIAL_CORPUS)) {
    files.push_back(entry.path());
  }
  return files;
}

TEST(StringListAgainstStdList, AgreesOnEveryInputOfTheCorpus) {
  const std::vector<std::filesystem::path> files = corpus_files();
  ASSERT_FALSE(files.empty()) << "no corpus in " << WORD_SORT_DIFFERENTIAL_CORPUS;
  for (const std::filesystem::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(differential::replay(bytes.data(), bytes.size()), "") << file.filename();
  }
}

}  // namespace
}  // namespace word_sort
