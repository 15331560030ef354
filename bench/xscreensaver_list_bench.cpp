// Editing XScreenSaver's list, by the number of entries in it: taking the
// saver out of a list where every entry is the saver's costs the same per
// entry from 10,000 entries to 80,000, so a list that a script grew costs
// its size and no more. Adding after that many of another hack's is timed
// beside.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "config/xscreensaver_programs.h"

namespace quorvane {
namespace {

// The daemon's own layout, `entries` lines of `command`.
std::string ListOf(int64_t entries, const std::string& command) {
  std::string file = "programs:\t\t\t\t\t\t\t\t      \\\n";
  for (int64_t i = 0; i < entries; ++i) file += "\t\t\t\t" + command + "\t\t\t\t    \\n\\\n";
  return file + "\n";
}

void BM_RemoveEveryCopy(benchmark::State& state) {
  const std::string file = ListOf(state.range(0), std::string(kHackCommand));
  for (auto _ : state) {
    const ProgramsEdit edit = RemoveFromPrograms(file);
    if (edit.outcome != ProgramsEdit::Outcome::kChanged) state.SkipWithError(edit.error.c_str());
    benchmark::DoNotOptimize(edit.text.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_AddAfterOthers(benchmark::State& state) {
  const std::string file = ListOf(state.range(0), "maze -root");
  for (auto _ : state) {
    const ProgramsEdit edit = AddToPrograms(file);
    if (edit.outcome != ProgramsEdit::Outcome::kChanged) state.SkipWithError(edit.error.c_str());
    benchmark::DoNotOptimize(edit.text.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_RemoveEveryCopy)
    ->Arg(10000)->Arg(40000)->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_AddAfterOthers)
    ->Arg(10000)->Arg(40000)->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace quorvane
