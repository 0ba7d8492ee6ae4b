// Save writes: serialising a record, replacing the file durably, and what a save moment costs the
// main thread.
//
//   BM_SaveSerialize/Parse    a typical mid-level record (six zones of 400 cells, half stamped)
//   BM_SaveWrite              SaveFile::Write of the typical record: unchanged (no disk work) or
//                             changing every write (backup link + one durable write)
//   BM_SaveDurableWrite       a large record (5 zones x 2,500 stamped cells) changing every write,
//                             through SaveFile::Write, and in the same run the fsync floor: a raw
//                             temporary write + fsync + rename + fsync(folder) of the same bytes;
//                             `ratio` = save write / floor
//   BM_SaveDataStall          the main thread's cost of DataSaver's save moment (SaveData) for the
//                             large record changing at every moment, with a pause between moments
//                             long enough for the writer to finish (the bar: 0.5 ms)
//
//   game_bench --benchmark_min_time=0.05 --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "game/persistence/data_saver.h"
#include "game/persistence/save_file.h"
#include "game/persistence/saved_data.h"
#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/storage/data_folder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

constexpr int kLargeZones = 5;
constexpr int kLargeCells = 2500;

// Five zones with every one of their 2,500 cells stamped, in a scattered order.
template <class Saver>
void FillLarge(Saver& d) {
  d.SaveIncome(123456);
  for (const char* name : {"Speed", "Stampers", "Capacity"}) d.SaveUpgrade(name, 7);
  for (int z = 0; z < kLargeZones; ++z) {
    SavedData::IndexList list;
    for (int i = 0; i < kLargeCells; ++i) list.push_back((i * 37) % kLargeCells);
    d.SaveStampingZone(fmt::format("StampingZone{}", z), list);
  }
}

// SavedData under the names DataSaver uses, so FillLarge serves both.
struct RecordFiller {
  SavedData& d;
  void SaveIncome(std::int32_t v) { d.SetIncome(v); }
  void SaveUpgrade(std::string_view n, std::int32_t l) { d.SaveUpgrade(n, l); }
  void SaveStampingZone(std::string_view n, const SavedData::IndexList& l) { d.SaveStampingZone(n, l); }
};

SavedData LargeRecord() {
  SavedData d;
  RecordFiller f{d};
  FillLarge(f);
  return d;
}

// A folder of its own, removed at the end.
class BenchFolder {
 public:
  explicit BenchFolder(const char* what)
      : path_(fs::temp_directory_path() / fmt::format("save-bench-{}-{}", what, ::getpid())) {
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~BenchFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

void BM_SaveSerialize(benchmark::State& state) {
  const SavedData d = state.range(0) == 0 ? TypicalRecord() : LargeRecord();
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = d.Serialize();
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SaveSerialize)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
  BenchFolder dir("write");
  SaveFile file(dir.path() / "SavedData.json");
  (void)file.Load();
  SavedData d = TypicalRecord();
  int n = 0;
  for (auto _ : state) {
    if (state.range(0) == 1) d.SetIncome(++n);
    if (!file.Write(d)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_SaveWrite)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The least a durable replacement of `bytes` can cost: no serialising, no backup, no checks.
bool RawDurableWrite(const fs::path& file, const std::string& bytes) {
  const fs::path tmp = fs::path(file) += ".raw";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(tmp.c_str(), file.c_str()) == 0;
  const int dirFd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return false;
  ok = ::fsync(dirFd) == 0 && ok;
  ::close(dirFd);
  return ok;
}

// Each iteration: one SaveFile::Write of the large record, changed, then one raw durable write of
// the same bytes to another file of the same folder. The two are timed apart.
void BM_SaveDurableWrite(benchmark::State& state) {
  host::Log::SetStderrLevel(host::LogLevel::Error);
  BenchFolder dir("durable");
  SaveFile file(dir.path() / "SavedData.json");
  (void)file.Load();
  SavedData d = LargeRecord();
  const fs::path raw = dir.path() / "Raw.json";
  double saveSeconds = 0;
  double floorSeconds = 0;
  int n = 0;
  for (auto _ : state) {
    d.SetIncome(++n);
    const auto t0 = Clock::now();
    if (!file.Write(d)) state.SkipWithError("write failed");
    const auto t1 = Clock::now();
    state.PauseTiming();
    const std::string bytes = d.Serialize();
    const auto t2 = Clock::now();
    if (!RawDurableWrite(raw, bytes)) state.SkipWithError("raw write failed");
    floorSeconds += std::chrono::duration<double>(Clock::now() - t2).count();
    state.ResumeTiming();
    saveSeconds += std::chrono::duration<double>(t1 - t0).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["save_ms"] = saveSeconds / iterations * 1e3;
  state.counters["floor_ms"] = floorSeconds / iterations * 1e3;
  state.counters["ratio"] = floorSeconds > 0 ? saveSeconds / floorSeconds : 0;
}
BENCHMARK(BM_SaveDurableWrite)->Unit(benchmark::kMillisecond);

// DataSaver's save moment in a world, as the auto-save, a zone's start or the level's end run it.
// Between moments the record changes and the benchmark waits (untimed) for a little longer than a
// durable write takes, as the ten-second auto-save period does; `max_ms` is the worst moment.
void BM_SaveDataStall(benchmark::State& state) {
  host::Log::SetStderrLevel(host::LogLevel::Error);
  BenchFolder dir("stall");
  host::DataFolder::Set(dir.path());
  {
    host::World world;
    host::GameObject* go = world.CreateObject("Saver");
    go->SetActive(false);
    auto* saver = go->AddComponent<DataSaver>();
    saver->enableSave = true;
    saver->autoSaveAfterSeconds = DataSaver::kMaxAutoSaveSeconds;
    go->SetActive(true);
    FillLarge(*saver);
    double worst = 0;
    int n = 0;
    for (auto _ : state) {
      saver->SaveIncome(++n);
      const auto t0 = Clock::now();
      saver->CallByName("SaveData");
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      worst = std::max(worst, took);
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(15));
      state.ResumeTiming();
    }
    state.counters["max_ms"] = worst * 1e3;
  }
  host::DataFolder::Set({});
}
BENCHMARK(BM_SaveDataStall)->Unit(benchmark::kMicrosecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
