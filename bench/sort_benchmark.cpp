// Sorts lists of N words with less_nocase three ways: string_list::run_merge_sort,
// std::list<std::string>::sort and, as the array peer, std::stable_sort over a vector of
// pointers; the two lists both as appended and scattered (see `layout`), on lists of several
// shapes (see `shape`) of each kind of word (see random_words.h); and string_list by the same
// order through sort(compare) and a capturing lambda, as the kind string_list_by_lambda;
// run_merge_sort's predicate calls replayed alone, as calls_alone, beside calls_record; and
// run_merge_sort requesting every node and word ahead from that record, as
// requests_from_record. Also releases each kind of list once it is sorted, and compares
// neighbouring words with compare_nocase and with the C library's strcasecmp. Only the
// operation is timed. Names:
// sort/KIND/LAYOUT/SHAPE/WORDS/N, release/KIND/LAYOUT/N and compare/FUNCTION/ORDER/WORDS/N.
//
// Words no sort has seen: a processor learns the outcomes of a branch sequence that repeats, so
// sorting one word list again and again, or copies of it, would time comparisons whose answers
// were predicted, which no real sort of new words gets. So every timed operation gets a word
// list of its own, a new draw from one seeded stream: runs repeat, the lists within one do not.
//
// Heap fairness: where a list's nodes lie decides much of a list sort's time, and a list built
// from memory that an earlier, sorted list freed is scattered across the heap. So every timed
// container is built from memory not used before: each size runs one iteration, the word lists
// of a batch are all drawn before its first container is built, and everything is kept until
// the process ends. bench/compare_sorts.py runs each contender and size in a process of its own,
// alternating, so that no contender inherits another's caches.

#include <benchmark/benchmark.h>
#if __has_include(<strings.h>)
#include <strings.h>
#define WORD_SORT_HAS_STRCASECMP 1
#endif

#include <word_sort/string_list.h>
#include <word_sort/word_order.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <list>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "random_words.h"

namespace {

using word_sort::compare_nocase;
using word_sort::less_nocase;
using word_sort::string_list;

using words = std::vector<std::string>;

// The orders a list of words comes in: drawn at random; already in less_nocase's order; in the
// reverse of it; in order but for 1% of the words, each swapped with a word anywhere; drawn
// from only 16 words, so that most comparisons meet equal words; or appended to: in order, then
// 5% new words at the end, as a sorted list that grew since its last sort.
enum class shape { random, sorted, reversed, nearly_sorted, few_distinct, appended };
constexpr std::array<std::pair<shape, const char*>, 6> shapes{
    {{shape::random, "random"},
     {shape::sorted, "sorted"},
     {shape::reversed, "reversed"},
     {shape::nearly_sorted, "nearly_sorted"},
     {shape::few_distinct, "few_distinct"},
     {shape::appended, "appended"}}};

words draw_words(random_words& source, std::size_t count, shape order) {
  words drawn(count);
  if (order == shape::few_distinct) {
    words distinct(16);
    for (std::string& word : distinct) {
      word = source.next();
    }
    for (std::string& word : drawn) {
      word = distinct[source.below(distinct.size())];
    }
    return drawn;
  }
  for (std::string& word : drawn) {
    word = source.next();
  }
  const std::size_t in_order = order == shape::appended ? count - count / 20 : count;
  if (order != shape::random) {
    std::stable_sort(drawn.begin(), drawn.begin() + static_cast<std::ptrdiff_t>(in_order),
                     less_nocase);
  }
  if (order == shape::reversed) {
    std::reverse(drawn.begin(), drawn.end());
  }
  if (order == shape::nearly_sorted) {
    for (std::size_t swap = 0; swap < std::max<std::size_t>(1, count / 100); ++swap) {
      std::swap(drawn[source.below(count)], drawn[source.below(count)]);
    }
  }
  return drawn;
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

// Reports the time of one call of `operation` on a container that `build` has made for it,
// outside the timed region, from a word list of its own.
template <typename Build, typename Operation>
void time_operation(benchmark::State& state, word_kind kind, shape order, Build build,
                    Operation operation) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const std::size_t batch = std::max<std::size_t>(1, words_per_iteration / count);
  random_words source(kind);
  for (auto _ : state) {
    auto word_lists = std::make_shared<std::vector<words>>(batch);
    for (words& word_list : *word_lists) {
      word_list = draw_words(source, count, order);
    }
    using container = decltype(build(word_lists->front()));
    auto containers = std::make_shared<std::vector<container>>();
    containers->reserve(batch);
    std::chrono::steady_clock::duration operating{};
    for (const words& word_list : *word_lists) {
      containers->push_back(build(word_list));
      const auto start = std::chrono::steady_clock::now();
      operation(containers->back());
      operating += std::chrono::steady_clock::now() - start;
    }
    benchmark::DoNotOptimize(containers->data());
    benchmark::ClobberMemory();
    keep_until_exit(word_lists);
    keep_until_exit(containers);
    state.SetIterationTime(std::chrono::duration<double>(operating).count() /
                           static_cast<double>(batch));
  }
}

// The two layouts a list sort meets. Fresh: nodes appended in the list's order, which is also
// their order in memory. Scattered: appended in an order of their own, then relinked, untimed,
// into the list's order, so that following the links jumps about memory as it does in a list
// that has lived, whatever the shape of its words.
enum class layout { fresh, scattered };
constexpr std::array<std::pair<layout, const char*>, 2> layouts{
    {{layout::fresh, "fresh"}, {layout::scattered, "scattered"}}};

// The order a scattered list's nodes are appended in: a permutation of 0 to `count` - 1, the
// same sequence of them in every process, so that both lists get the same layouts.
std::vector<std::size_t> append_order(std::size_t count) {
  static std::mt19937_64 shuffler(20261215);
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::shuffle(order.begin(), order.end(), shuffler);
  return order;
}

// Stops the benchmark where a list built for it does not hold `drawn` in order: a layout must
// move nodes, never the shape of the words.
template <typename List>
void check_order(const List& list, const words& drawn) {
  if (!std::equal(list.begin(), list.end(), drawn.begin(), drawn.end())) {
    std::fputs("a list was built out of its shape's order\n", stderr);
    std::abort();
  }
}

// Where each node of a string_list being scattered must go, found from its word's address, as
// the list's sort lends its predicate words, not places. Nodes appended one after another lie
// one after another in memory, a node apart, in runs as long as the storage's blocks; a short
// table of those runs, by address, turns an address into an append number, and `order` that into
// a place.
class intended_places {
 public:
  intended_places(const string_list& list, const std::vector<std::size_t>& order) : order_(order) {
    std::size_t appended = 0;
    for (const std::string& word : list) {
      const auto address = reinterpret_cast<std::uintptr_t>(&word);
      if (runs_.empty() || address != runs_.back().first_address +
                                          (appended - runs_.back().first_appended) * node_size) {
        runs_.push_back({address, appended});
      }
      ++appended;
    }
    std::sort(runs_.begin(), runs_.end(),
              [](const run& a, const run& b) { return a.first_address < b.first_address; });
  }

  std::size_t place(const std::string& word) const {
    const auto address = reinterpret_cast<std::uintptr_t>(&word);
    const auto in = std::prev(
        std::upper_bound(runs_.begin(), runs_.end(), address,
                         [](std::uintptr_t a, const run& r) { return a < r.first_address; }));
    return order_[in->first_appended + (address - in->first_address) / node_size];
  }

 private:
  static constexpr std::uintptr_t node_size = sizeof(word_sort::detail::string_list_ring::node);
  struct run {
    std::uintptr_t first_address;
    std::size_t first_appended;
  };
  const std::vector<std::size_t>& order_;
  std::vector<run> runs_;
};

// The places the untimed sort of build_string_list relinks by: a word pointer serves no other
// predicate state.
const intended_places* relinking = nullptr;
bool by_intended_place(const std::string& a, const std::string& b) {
  return relinking->place(a) < relinking->place(b);
}

std::unique_ptr<string_list> build_string_list(const words& drawn, layout nodes) {
  auto list = std::make_unique<string_list>();
  if (nodes == layout::fresh) {
    for (const std::string& word : drawn) {
      list->push_back(word);
    }
  } else {
    const std::vector<std::size_t> order = append_order(drawn.size());
    for (const std::size_t place : order) {
      list->push_back(drawn[place]);
    }
    const intended_places places(*list, order);
    relinking = &places;
    list->run_merge_sort(by_intended_place);
    relinking = nullptr;
  }
  check_order(*list, drawn);
  return list;
}

std::unique_ptr<std::list<std::string>> build_std_list(const words& drawn, layout nodes) {
  auto list = std::make_unique<std::list<std::string>>();
  if (nodes == layout::fresh) {
    list->assign(drawn.begin(), drawn.end());
  } else {
    const std::vector<std::size_t> order = append_order(drawn.size());
    std::vector<std::list<std::string>::iterator> at_place(drawn.size());
    for (const std::size_t place : order) {
      at_place[place] = list->insert(list->end(), drawn[place]);
    }
    for (const auto node : at_place) {
      list->splice(list->end(), *list, node);
    }
  }
  check_order(*list, drawn);
  return list;
}

std::vector<const std::string*> pointers_to(const words& drawn) {
  std::vector<const std::string*> pointers;
  pointers.reserve(drawn.size());
  for (const std::string& word : drawn) {
    pointers.push_back(&word);
  }
  return pointers;
}

void sort_list(std::unique_ptr<string_list>& list) { list->run_merge_sort(less_nocase); }
void sort_list(std::unique_ptr<std::list<std::string>>& list) { list->sort(less_nocase); }

// The same order through sort(compare) and a lambda with a capture, as a rule with state is
// written: the reverse of less_nocase where `descending` says so, which here it never does, but
// which the sort cannot know, as the flag escapes.
void sort_by_capturing_lambda(std::unique_ptr<string_list>& list) {
  bool descending = false;
  benchmark::DoNotOptimize(descending);
  list->sort([&descending](const std::string& first, const std::string& second) {
    return descending ? less_nocase(second, first) : less_nocase(first, second);
  });
}

void stable_sort_pointers(std::vector<const std::string*>& pointers) {
  std::stable_sort(pointers.begin(), pointers.end(),
                   [](const std::string* a, const std::string* b) { return less_nocase(*a, *b); });
}

// What run_merge_sort's predicate calls cost alone, to tell how far the sort's time is theirs and
// how far the walk's: the same calls in the same order on the same words where they lie, with
// every word requested well before it is compared and no link followed or written. Where the words
// do not stay cached, that is about the least any sort that makes these calls can take; where they
// do, the requests cost more than they save. The calls are recorded, untimed, from the list's own
// sort (which moves no word), and replayed from the record; reading the record is timed too, and,
// as calls_record, on its own.
using call_record = std::vector<std::pair<const std::string*, const std::string*>>;

struct recorded_calls {
  std::unique_ptr<string_list> list;
  call_record calls;
};

recorded_calls record_calls_of(std::unique_ptr<string_list> list) {
  recorded_calls recorded{std::move(list), {}};
  auto& calls = recorded.calls;
  recorded.list->sort([&calls](const std::string& first, const std::string& second) {
    calls.emplace_back(&first, &second);
    return less_nocase(first, second);
  });
  return recorded;
}

recorded_calls record_calls(const words& drawn, layout nodes) {
  return record_calls_of(build_string_list(drawn, nodes));
}

void request(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  static_cast<void>(address);
#endif
}

// Requests what call `call` of `calls` will read, some calls ahead: each word's node, that is its
// string and the two links just before it, then, once that has had time to arrive, the text the
// string points to. Always inlined: GCC takes a function that only requests memory for one
// without effect, and drops its calls.
#if defined(__GNUC__) || defined(__clang__)
#define ALWAYS_INLINED [[gnu::always_inline]] inline
#else
#define ALWAYS_INLINED inline
#endif
ALWAYS_INLINED void request_ahead(const call_record& calls, std::size_t call) {
  constexpr std::size_t nodes_ahead = 32;
  constexpr std::size_t texts_ahead = 16;
  if (call + nodes_ahead < calls.size()) {
    for (const std::string* word :
         {calls[call + nodes_ahead].first, calls[call + nodes_ahead].second}) {
      const auto* const bytes = reinterpret_cast<const char*>(word);
      request(bytes - 2 * sizeof(void*));
      request(bytes + sizeof(std::string) - 1);
    }
  }
  if (call + texts_ahead < calls.size()) {
    for (const std::string* word :
         {calls[call + texts_ahead].first, calls[call + texts_ahead].second}) {
      request(word->data());
      request(word->data() + word->size());
    }
  }
}

#undef ALWAYS_INLINED

void replay_calls(recorded_calls& recorded) {
  const auto& calls = recorded.calls;
  // Called through a pointer it cannot see through, as the sort calls it.
  bool (*compare)(const std::string&, const std::string&) = less_nocase;
  benchmark::DoNotOptimize(compare);
  std::size_t answers = 0;
  for (std::size_t call = 0; call < calls.size(); ++call) {
    request_ahead(calls, call);
    answers += compare(*calls[call].first, *calls[call].second);
  }
  benchmark::DoNotOptimize(answers);
}

// The least the sort itself takes where every miss is requested in time: run_merge_sort, on a list
// in its first order again, with every node and word it will compare requested from the record of
// its own calls, as replay_calls requests them. Unlike the calls alone, this walks and writes the
// links. The calls are recorded on the list, untimed, which is then put back in its first order:
// the same nodes where they lie, so the sort makes the same calls again.
recorded_calls record_calls_then_restore_order(const words& drawn, layout nodes) {
  auto list = build_string_list(drawn, nodes);
  std::vector<string_list::const_iterator> first_order;
  for (auto word = list->cbegin(); word != list->cend(); ++word) {
    first_order.push_back(word);
  }
  recorded_calls recorded = record_calls_of(std::move(list));
  for (const auto word : first_order) {
    recorded.list->splice(recorded.list->cend(), *recorded.list, word);
  }
  check_order(*recorded.list, drawn);
  return recorded;
}

// The record the predicate below requests from, and how many calls it has answered:
// run_merge_sort takes a plain function, as the program passes it, so this lives outside it.
struct requests_from_record {
  const recorded_calls* recorded = nullptr;
  std::size_t calls_answered = 0;
};
requests_from_record current_record;

bool less_nocase_requesting_ahead(const std::string& first, const std::string& second) {
  request_ahead(current_record.recorded->calls, current_record.calls_answered++);
  return less_nocase(first, second);
}

void sort_requesting_from_record(recorded_calls& recorded) {
  current_record = {&recorded, 0};
  recorded.list->run_merge_sort(less_nocase_requesting_ahead);
  if (current_record.calls_answered != recorded.calls.size()) {
    std::fputs("a sort made other calls than its record's\n", stderr);
    std::abort();
  }
}

void read_call_record(recorded_calls& recorded) {
  std::uintptr_t sum = 0;
  for (const auto& [first, second] : recorded.calls) {
    sum += reinterpret_cast<std::uintptr_t>(first) ^ reinterpret_cast<std::uintptr_t>(second);
  }
  benchmark::DoNotOptimize(sum);
}

// One iteration per size: a process that runs a single size sorts on a fresh heap, as
// bench/compare_sorts.py runs it. Short words from 10, the others from 1,000.
void word_counts(benchmark::internal::Benchmark* benchmark, word_kind kind) {
  benchmark->RangeMultiplier(10)
      ->Range(kind == word_kind::short_words ? 10 : 1000, 1000000)
      ->Iterations(1)
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
}

// A list of each kind, built from `build` and sorted by `sort`.
template <typename Build, typename Sort>
void time_sort(benchmark::State& state, Build build, Sort sort, layout nodes, shape order,
               word_kind kind) {
  time_operation(
      state, kind, order, [&](const words& drawn) { return build(drawn, nodes); }, sort);
}

// Releasing a list sorted by less_nocase, whose links no longer follow memory.
template <typename Build>
void time_release(benchmark::State& state, Build build, layout nodes) {
  const auto build_sorted = [&](const words& drawn) {
    auto list = build(drawn, nodes);
    sort_list(list);
    return list;
  };
  time_operation(state, word_kind::short_words, shape::random, build_sorted,
                 [](auto& list) { list.reset(); });
}

template <typename Build, typename Sort>
void register_sorts(const std::string& kind, Build build, Sort sort) {
  for (const auto& [nodes, layout_name] : layouts) {
    for (const auto& [order, shape_name] : shapes) {
      for (const auto& [words_kind, words_name] : word_kinds) {
        const std::string name =
            "sort/" + kind + "/" + layout_name + "/" + shape_name + "/" + words_name;
        word_counts(benchmark::RegisterBenchmark(name.c_str(), time_sort<Build, Sort>, build, sort,
                                                 nodes, order, words_kind),
                    words_kind);
      }
    }
  }
}

template <typename Build>
void register_list(const std::string& kind, Build build) {
  register_sorts(kind, build, [](auto& list) { sort_list(list); });
  for (const auto& [nodes, layout_name] : layouts) {
    word_counts(benchmark::RegisterBenchmark(("release/" + kind + "/" + layout_name).c_str(),
                                             time_release<Build>, build, nodes),
                word_kind::short_words);
  }
}

// Compares each word of a list with the next, 64 pairs an iteration, every pair once: the words
// as drawn (shuffled), or sorted by less_nocase, where neighbours share their longest prefixes.
// `compare` takes the pair in compare_nocase's order. The counter pairs_per_iteration tells
// compare_sorts.py what to divide an iteration's time by.
constexpr std::size_t pairs_per_iteration = 64;

template <typename Compare>
void time_comparisons(benchmark::State& state, word_kind kind, bool sorted, Compare compare) {
  const auto count = static_cast<std::size_t>(state.range(0));
  random_words source(kind);
  words drawn = draw_words(source, count + 1, sorted ? shape::sorted : shape::random);
  std::size_t first = 0;
  for (auto _ : state) {
    int sum = 0;
    for (const std::size_t end = first + pairs_per_iteration; first != end; ++first) {
      sum += compare(drawn[first], drawn[first + 1]);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["pairs_per_iteration"] = static_cast<double>(pairs_per_iteration);
}

void register_comparisons() {
  using comparison = int (*)(const std::string&, const std::string&);
  std::vector<std::pair<comparison, const char*>> functions{{compare_nocase, "compare_nocase"}};
#ifdef WORD_SORT_HAS_STRCASECMP
  // The C library's case-insensitive comparison folds to lower case, so its order differs from
  // compare_nocase's, but its work is the same.
  functions.emplace_back(
      [](const std::string& first, const std::string& second) {
        return strcasecmp(second.c_str(), first.c_str());
      },
      "strcasecmp");
#endif
  constexpr std::size_t pairs = std::size_t{1} << 16;
  for (const auto& [function, function_name] : functions) {
    for (const auto& [words_kind, words_name] : word_kinds) {
      for (const bool sorted : {true, false}) {
        benchmark::RegisterBenchmark(
            (std::string("compare/") + function_name + (sorted ? "/sorted/" : "/shuffled/") +
             words_name)
                .c_str(),
            [function = function, words_kind = words_kind, sorted](benchmark::State& state) {
              time_comparisons(state, words_kind, sorted, function);
            })
            ->Arg(static_cast<std::int64_t>(pairs))
            ->Iterations(static_cast<std::int64_t>(pairs / pairs_per_iteration))
            ->Unit(benchmark::kNanosecond);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_list("string_list", build_string_list);
  register_list("std_list", build_std_list);
  register_sorts("string_list_by_lambda", build_string_list, sort_by_capturing_lambda);
  register_sorts("calls_alone", record_calls, replay_calls);
  register_sorts("calls_record", record_calls, read_call_record);
  register_sorts("requests_from_record", record_calls_then_restore_order,
                 sort_requesting_from_record);
  for (const auto& [order, shape_name] : shapes) {
    for (const auto& [words_kind, words_name] : word_kinds) {
      const std::string name =
          std::string("sort/stable_sort_of_pointers/fresh/") + shape_name + "/" + words_name;
      word_counts(benchmark::RegisterBenchmark(
                      name.c_str(),
                      [order = order, words_kind = words_kind](benchmark::State& state) {
                        time_operation(state, words_kind, order, pointers_to, stable_sort_pointers);
                      }),
                  words_kind);
    }
  }
  register_comparisons();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
