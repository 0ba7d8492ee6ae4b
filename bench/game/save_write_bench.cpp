// One save write: serialising a record of a typical mid-level size, and replacing the file
// durably (with and without refreshing the backup).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/persistence/save_file.h"
#include "game/persistence/saved_data.h"
#include "host/core/log.h"

namespace {

// Three upgrades and six zones of which half the cells (200 each) are stamped.
SavedData TypicalRecord() {
  SavedData d;
  d.SetIncome(123456);
  for (const char* name : {"Speed", "Stampers", "Capacity"}) d.SaveUpgrade(name, 7);
  for (int z = 0; z < 6; ++z) {
    SavedData::IndexList list;
    for (int i = 0; i < 200; ++i) list.push_back((i * 37) % 400);
    d.SaveStampingZone(fmt::format("StampingZone{}", z), list);
  }
  return d;
}

void BM_SaveSerialize(benchmark::State& state) {
  const SavedData d = TypicalRecord();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = d.Serialize();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveSerialize);

void BM_SaveParse(benchmark::State& state) {
  const std::string text = TypicalRecord().Serialize();
  for (auto _ : state) {
    auto r = SavedData::Parse(text);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_SaveParse);

// Arg 0: the record is unchanged between writes (the file only); 1: it changes every write (the
// backup is refreshed first, so two durable writes).
void BM_SaveWrite(benchmark::State& state) {
  host::Log::SetStderrLevel(host::LogLevel::Error);
  const auto dir = std::filesystem::temp_directory_path() / fmt::format("save-bench-{}", ::getpid());
  std::filesystem::create_directories(dir);
  SaveFile file(dir / "SavedData.json");
  (void)file.Load();
  SavedData d = TypicalRecord();
  int n = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) d.SetIncome(++n);
    if (!file.Write(d)) state.SkipWithError("write failed");
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
