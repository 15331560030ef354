// Reading the settings file, by the number of fields in it: the time per
// field stays the same from 10,000 fields to 80,000, so a file written by a
// script costs its size and no more. Writing its text is timed beside.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include <Message.h>

#include "common/settings/settings_file.h"
#include "common/settings/settings_format.h"

namespace quorvane {
namespace {

// The saver's two fields and `fields` more of a script's, ints and floats.
BMessage ManyFields(int64_t fields) {
  BMessage message;
  message.AddFloat("palpower", 2.5f);
  message.AddInt32("num_p", 400);
  for (int64_t i = 0; i < fields; ++i) {
    const std::string name = "script_field_" + std::to_string(i);
    if (i % 2 == 0) {
      message.AddInt32(name.c_str(), static_cast<int32>(i));
    } else {
      message.AddFloat(name.c_str(), static_cast<float>(i) / 7);
    }
  }
  return message;
}

// A settings file of that many fields in a folder of its own, removed with
// the object.
class SettingsOnDisk {
 public:
  explicit SettingsOnDisk(int64_t fields) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quorvane-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) folder_ = pattern;
    path_ = folder_ + "/Blur.settings";
    std::string error;
    if (folder_.empty() || !SaveSettingsFile(path_, ManyFields(fields), &error)) {
      path_.clear();
    }
  }
  ~SettingsOnDisk() {
    std::remove(path_.c_str());
    rmdir(folder_.c_str());
  }
  SettingsOnDisk(const SettingsOnDisk&) = delete;
  SettingsOnDisk& operator=(const SettingsOnDisk&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

void BM_ReadSettingsFile(benchmark::State& state) {
  const SettingsOnDisk file(state.range(0));
  if (file.path().empty()) {
    state.SkipWithError("cannot write the settings file");
    return;
  }
  for (auto _ : state) {
    BMessage message;
    const LoadResult result = LoadSettingsFile(file.path(), &message);
    if (!result.problem.empty()) state.SkipWithError(result.problem.c_str());
    benchmark::DoNotOptimize(message.CountNames(B_ANY_TYPE));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void BM_FormatSettingsText(benchmark::State& state) {
  const BMessage message = ManyFields(state.range(0));
  for (auto _ : state) {
    std::string text;
    std::string error;
    FormatSettingsText(message, &text, &error);
    benchmark::DoNotOptimize(text.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadSettingsFile)
    ->Arg(10000)->Arg(40000)->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FormatSettingsText)
    ->Arg(10000)->Arg(40000)->Arg(80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace quorvane
