// Sorts N random words with less_nocase three ways: string_list::run_merge_sort,
// std::list<std::string>::sort and std::stable_sort over a vector of pointers; the two lists
// both as appended and scattered (see `layout`). Also releases each kind of list once it is
// sorted. Each timed operation gets a freshly built container; only the operation is timed.
//
// Heap fairness: where a list's nodes lie decides much of a list sort's time, and a list built
// from memory that an earlier, sorted list freed is scattered across the heap. So every timed
// container is built from memory not used before: each size runs one iteration and every
// container is kept until the process ends. bench/compare_sorts.py runs each contender and size
// in a process of its own, alternating, so that no contender inherits another's caches.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "random_words.h"
#include "string_list.h"
#include "word_order.h"

namespace {

std::vector<std::string> random_word_list(std::size_t count) {
  random_words source;
  std::vector<std::string> words(count);
  for (std::string& word : words) {
    word = source.next();
  }
  return words;
}

// About this many words are sorted per iteration: small lists are sorted in batches, so that
// every size is timed over enough work to rise above the clock's resolution.
constexpr std::size_t words_per_iteration = 1000000;

// Keeps what it is given until the process ends, so that later containers are never built from
// memory an earlier one has freed.
void keep_until_exit(std::shared_ptr<void> kept) {
  static std::vector<std::shared_ptr<void>> graveyard;
  graveyard.push_back(std::move(kept));
}

// Reports the time of one call of `operation` on a container that `build` has just made for it,
// outside the timed region.
template <typename Build, typename Operation>
void time_operation(benchmark::State& state, Build build, Operation operation) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::size_t batch = std::max<std::size_t>(1, words_per_iteration / count);
  const std::vector<std::string> words = random_word_list(count);
  for (auto _ : state) {
    std::vector<decltype(build(words))> containers;
    containers.reserve(batch);
    std::chrono::steady_clock::duration operating{};
    for (std::size_t i = 0; i < batch; ++i) {
      containers.push_back(build(words));
      const auto start = std::chrono::steady_clock::now();
      operation(containers.back());
      operating += std::chrono::steady_clock::now() - start;
    }
    benchmark::DoNotOptimize(containers.data());
    benchmark::ClobberMemory();
    keep_until_exit(std::make_shared<decltype(containers)>(std::move(containers)));
    state.SetIterationTime(std::chrono::duration<double>(operating).count() /
                           static_cast<double>(batch));
  }
}

// The two layouts a list sort meets. Fresh: nodes in the order they were appended, which is
// also their order in memory. Scattered: sorted once before, by an order unrelated to the one
// timed, so that following the links jumps about memory as it does in a long-lived list.
enum class layout { fresh, scattered };

// An order unrelated to less_nocase (or to the words' order in memory): by a hash of the word.
bool hash_order(const std::string& a, const std::string& b) {
  const std::hash<std::string> hash;
  return hash(a) < hash(b);
}

std::unique_ptr<string_list> build_string_list(const std::vector<std::string>& words,
                                               layout nodes) {
  auto list = std::make_unique<string_list>();
  for (const std::string& word : words) {
    list->push_back(word);
  }
  if (nodes == layout::scattered) {
    list->run_merge_sort(hash_order);
  }
  return list;
}

std::list<std::string> build_std_list(const std::vector<std::string>& words, layout nodes) {
  std::list<std::string> list(words.begin(), words.end());
  if (nodes == layout::scattered) {
    list.sort(hash_order);
  }
  return list;
}

template <layout nodes>
void string_list_run_merge_sort(benchmark::State& state) {
  time_operation(
      state, [](const std::vector<std::string>& words) { return build_string_list(words, nodes); },
      [](auto& list) { list->run_merge_sort(less_nocase); });
}

template <layout nodes>
void std_list_sort(benchmark::State& state) {
  time_operation(
      state, [](const std::vector<std::string>& words) { return build_std_list(words, nodes); },
      [](auto& list) { list.sort(less_nocase); });
}

// Releasing a list sorted by less_nocase, whose links no longer follow memory.
template <layout nodes>
void string_list_release(benchmark::State& state) {
  time_operation(
      state,
      [](const std::vector<std::string>& words) {
        auto list = build_string_list(words, nodes);
        list->run_merge_sort(less_nocase);
        return list;
      },
      [](auto& list) { list.reset(); });
}

template <layout nodes>
void std_list_release(benchmark::State& state) {
  time_operation(
      state,
      [](const std::vector<std::string>& words) {
        auto list = std::make_unique<std::list<std::string>>(build_std_list(words, nodes));
        list->sort(less_nocase);
        return list;
      },
      [](auto& list) { list.reset(); });
}

void std_stable_sort_of_pointers(benchmark::State& state) {
  time_operation(
      state,
      [](const std::vector<std::string>& words) {
        std::vector<const std::string*> pointers;
        pointers.reserve(words.size());
        for (const std::string& word : words) {
          pointers.push_back(&word);
        }
        return pointers;
      },
      [](auto& pointers) {
        std::stable_sort(
            pointers.begin(), pointers.end(),
            [](const std::string* a, const std::string* b) { return less_nocase(*a, *b); });
      });
}

// One iteration per size: a process that runs a single size sorts on a fresh heap, as
// bench/compare_sorts.py runs it.
void word_counts(benchmark::internal::Benchmark* benchmark) {
  benchmark->RangeMultiplier(10)
      ->Range(10, 1000000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

BENCHMARK(string_list_run_merge_sort<layout::fresh>)
    ->Name("string_list_run_merge_sort")
    ->Apply(word_counts);
BENCHMARK(std_list_sort<layout::fresh>)->Name("std_list_sort")->Apply(word_counts);
BENCHMARK(string_list_run_merge_sort<layout::scattered>)
    ->Name("string_list_run_merge_sort_scattered")
    ->Apply(word_counts);
BENCHMARK(std_list_sort<layout::scattered>)->Name("std_list_sort_scattered")->Apply(word_counts);
BENCHMARK(std_stable_sort_of_pointers)->Apply(word_counts);
BENCHMARK(string_list_release<layout::fresh>)->Name("string_list_release")->Apply(word_counts);
BENCHMARK(std_list_release<layout::fresh>)->Name("std_list_release")->Apply(word_counts);
BENCHMARK(string_list_release<layout::scattered>)
    ->Name("string_list_release_scattered")
    ->Apply(word_counts);
BENCHMARK(std_list_release<layout::scattered>)
    ->Name("std_list_release_scattered")
    ->Apply(word_counts);

BENCHMARK_MAIN();
