// Level loading at scale: a generated level of N stamp cells (the game's cell prefab, one zone,
// one Level) in a copy of the content folder written to a temporary folder.
//
//   BM_LevelLoad/N     a cold load, as the first switch to a level does it: a fresh content loader
//                      reads the level asset (its prefab file parsed and built as a template),
//                      then the level is cloned into the scene as PrefabBasedLevelAsset does;
//                      `parse_ms` and `clone_ms` split the two
//   BM_LevelClone/N    the clone alone, from a prefab kept loaded (every later switch)
//   BM_LevelCloneParts the clone of 10,000 cells split into building, promotion and destruction
//   BM_LevelSwitch/N   the game's own switch (StateGameController between two such levels), one
//                      frame after another: `max_frame_ms` is the longest frame of a switch,
//                      `max_load_frame_ms` that of its unload and load (until the new level
//                      runs), `max_start_frame_ms` that of the new level's first two frames (its
//                      Start steps), `frames` how many frames it spans
//
// Counters per level in ms, per cell in µs, `allocs_per_cell` heap allocations per cell. The
// per-cell cost at 10,000 cells against that at 1,000 shows how the load scales.
//
//   game_level_load_bench --benchmark_counters_tabular=true --benchmark_min_time=0.05
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "alloc_counter.h"
#include "game/flow/level_asset.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_storage.h"
#include "game/flow/prefab_based_level_asset.h"
#include "game/flow/state_game_controller.h"
#include "game/game_types.h"
#include "host/anim/anim_types.h"
#include "host/audio/audio_module.h"
#include "host/content/content_loader.h"
#include "host/core/log.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "host/storage/preference_store.h"
#include "host/ui/ui_module.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr const char* kCellPrefab = "game/levels/cells/stamp_cell_zone_tile_1.prefab.json";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void RegisterTypesOnce() {
  static const bool done = [] {
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterPhysicsTypes();
    host::RegisterAudioTypes();
    host::RegisterUiTypes();
    RegisterGameTypes();
    return true;
  }();
  static_cast<void>(done);
}

// The content folder copy with the generated levels "bench/cells_<N>_<k>.json" (k = 0, 1: two
// equal levels, so a switch goes from one to another), written once per process.
class BenchContent {
 public:
  static BenchContent& Get() {
    static BenchContent content;
    return content;
  }
  const fs::path& dir() const { return dir_; }

  // The level asset of `cells` cells, copy `k`; written on first use.
  std::string Level(int cells, int k) {
    const std::string name = "bench/cells_" + std::to_string(cells) + "_" + std::to_string(k);
    if (!fs::exists(dir_ / (name + ".json"))) Write(name, cells);
    return name + ".json";
  }
  // A level list of the two copies of `cells` cells.
  std::string Storage(int cells) {
    const std::string a = Level(cells, 0);
    const std::string b = Level(cells, 1);
    const std::string name = "bench/levels_" + std::to_string(cells) + ".json";
    std::ofstream(dir_ / name) << R"({"asset": "LevelStorage", "levelAssets": [")" << a << R"(", ")" << b
                               << R"("]})";
    return name;
  }

  ~BenchContent() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

 private:
  BenchContent() {
    dir_ = fs::temp_directory_path() / ("level-load-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::copy(STAMP_SOURCE_CONTENT_DIR, dir_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::create_directories(dir_ / "bench");
  }

  void Write(const std::string& name, int cells) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cells))));
    std::ofstream out(dir_ / (name + ".prefab.json"));
    out << R"({"prefab": {"name": "Bench Level", "components": [)"
        << R"({"type": "Level", "stampingZones": [{"object": "Bench Level/Zone", "component": "StampingZone"}]}],)"
        << R"("children": [{"name": "Zone", "components": [)"
        << R"({"type": "Animator", "controller": "anim/zone.controller.json"},)"
        << R"({"type": "StampingZone", "tileMaterial": "game/props/materials/zone_tile_1.json", "maxIndicatorsCount": 3}],)"
        << R"("children": [{"name": "Cells", "children": [)";
    for (int i = 0; i < cells; ++i) {
      if (i > 0) out << ",\n";
      out << R"({"instance": ")" << kCellPrefab << R"(", "name": "Cell )" << i << R"(", "position": [)"
          << 0.5 * (i % side) << ", 0.012, " << 0.5 * (i / side) << R"(], "scale": [0.5, 0.4, 0.5]})";
    }
    out << "]}]}]}}\n";
    std::ofstream(dir_ / (name + ".json")) << R"({"asset": "PrefabBasedLevelAsset", "levelPrefab": {"prefab": ")"
                                           << name << R"(.prefab.json", "component": "LevelController"}})";
  }

  fs::path dir_;
};

// A headless world with the services a level's components look for (physics, the content).
struct BenchWorld {
  BenchWorld() : content(BenchContent::Get().dir()) {
    RegisterTypesOnce();
    host::Log::SetStderrLevel(host::LogLevel::Error);
    physics.Attach(world);
    world.SetService<host::ContentSource>(&content);
    loader = std::make_unique<host::ContentLoader>(world, content);
    world.SetService<host::ContentLoader>(loader.get());
  }
  ~BenchWorld() { physics.Detach(); }

  host::PhysicsWorld physics;  // outlives the world's objects
  host::FolderContentSource content;
  host::World world;
  std::unique_ptr<host::ContentLoader> loader;
};

void SetPerLevel(benchmark::State& state, int cells, double ms, double allocs) {
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_per_level"] = ms / n;
  state.counters["us_per_cell"] = 1000.0 * ms / n / cells;
  state.counters["allocs_per_cell"] = allocs / n / cells;
}

void BM_LevelLoad(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const std::string level = BenchContent::Get().Level(cells, 0);
  double parseMs = 0.0;
  double cloneMs = 0.0;
  double allocs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto w = std::make_unique<BenchWorld>();
    state.ResumeTiming();
    const long a0 = alloc_counter::gAllocations.load();
    const auto t0 = Clock::now();
    auto asset = w->loader->Load<LevelAsset>(level);
    const auto t1 = Clock::now();
    LevelController* clone = asset ? asset.value()->LoadLevelImmediately() : nullptr;
    const auto t2 = Clock::now();
    allocs += static_cast<double>(alloc_counter::gAllocations.load() - a0);
    if (clone == nullptr) {
      state.SkipWithError(asset ? "the level gave no controller" : asset.error().message.c_str());
      return;
    }
    parseMs += Ms(t1 - t0);
    cloneMs += Ms(t2 - t1);
    state.PauseTiming();
    w.reset();
    state.ResumeTiming();
  }
  SetPerLevel(state, cells, parseMs + cloneMs, allocs);
  state.counters["parse_ms"] = parseMs / static_cast<double>(state.iterations());
  state.counters["clone_ms"] = cloneMs / static_cast<double>(state.iterations());
}

void BM_LevelClone(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  BenchWorld w;
  auto asset = w.loader->Load<LevelAsset>(BenchContent::Get().Level(cells, 0));
  if (!asset) {
    state.SkipWithError(asset.error().message.c_str());
    return;
  }
  double ms = 0.0;
  double allocs = 0.0;
  for (auto _ : state) {
    const long a0 = alloc_counter::gAllocations.load();
    const auto t0 = Clock::now();
    LevelController* clone = asset.value()->LoadLevelImmediately();
    const auto t1 = Clock::now();
    allocs += static_cast<double>(alloc_counter::gAllocations.load() - a0);
    ms += Ms(t1 - t0);
    if (clone == nullptr) {
      state.SkipWithError("the level gave no controller");
      return;
    }
    state.PauseTiming();
    w.world.DestroyImmediate(&clone->gameObject());
    state.ResumeTiming();
  }
  SetPerLevel(state, cells, ms, allocs);
}

void BM_LevelSwitch(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  const fs::path prefs = BenchContent::Get().dir() / "bench-prefs.json";
  host::SetPreferencesFileForTests(prefs);
  {
    BenchWorld w;
    auto storage = w.loader->Load<LevelStorage>(BenchContent::Get().Storage(cells));
    if (!storage) {
      state.SkipWithError(storage.error().message.c_str());
      return;
    }
    auto* controller = w.world.CreateObject("Game")->AddComponent<StateGameController>();
    controller->levelStorage = storage.value();
    int next = 0;
    // The longest frame of each part of a switch: the old level's unload and the new one's load
    // (until the new session runs), then the new level's first frames (its Start steps).
    struct Longest {
      double load = 0.0;
      double start = 0.0;
    };
    // Runs one switch to level `next`; returns its longest frames and counts the frames.
    auto runSwitch = [&](Longest& longest, int& frames) {
      const GameSession* before = controller->CurrentSession();
      controller->StartLevel(storage.value()->levelAssets[static_cast<std::size_t>(next)]);
      next = 1 - next;
      longest = {};
      frames = 0;
      while (controller->CurrentSession() == before && frames < 10000) {
        const auto t0 = Clock::now();
        w.world.Step(kFrameSeconds);
        longest.load = std::max(longest.load, Ms(Clock::now() - t0));
        ++frames;
      }
      // Requested between frames, the old level's destruction and the new one's clone share the
      // first frame (the worst case); two more frames run the new level's first steps.
      for (int k = 0; k < 2; ++k) {
        const auto t0 = Clock::now();
        w.world.Step(kFrameSeconds);
        longest.start = std::max(longest.start, Ms(Clock::now() - t0));
      }
    };
    Longest longest;
    int frames = 0;
    runSwitch(longest, frames);  // the first level, so every measured switch replaces one
    Longest worst;
    double frameSum = 0.0;
    for (auto _ : state) {
      runSwitch(longest, frames);
      worst.load = std::max(worst.load, longest.load);
      worst.start = std::max(worst.start, longest.start);
      frameSum += frames;
    }
    state.counters["max_frame_ms"] = std::max(worst.load, worst.start);
    state.counters["max_load_frame_ms"] = worst.load;
    state.counters["max_start_frame_ms"] = worst.start;
    state.counters["frames"] = frameSum / static_cast<double>(state.iterations());
  }
  host::SetPreferencesFileForTests({});
}

}  // namespace

BENCHMARK(BM_LevelLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelClone)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
// The clone's three parts apart: the copy built as a template, its promotion into the scene (the
// creation steps of every component) and its destruction at the end of a frame.
void BM_LevelCloneParts(benchmark::State& state) {
  const int cells = static_cast<int>(state.range(0));
  BenchWorld w;
  auto asset = w.loader->Load<PrefabBasedLevelAsset>(BenchContent::Get().Level(cells, 0));
  double build = 0.0;
  double promote = 0.0;
  double destroy = 0.0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    host::GameObject* copy = w.world.CloneHierarchy(asset.value()->levelPrefab->gameObject(), nullptr, true);
    const auto t1 = Clock::now();
    w.world.PromoteToScene(copy, nullptr);
    const auto t2 = Clock::now();
    w.world.Destroy(copy);
    w.world.Step(kFrameSeconds);
    const auto t3 = Clock::now();
    build += Ms(t1 - t0);
    promote += Ms(t2 - t1);
    destroy += Ms(t3 - t2);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["build_ms"] = build / n;
  state.counters["promote_ms"] = promote / n;
  state.counters["destroy_ms"] = destroy / n;
}
BENCHMARK(BM_LevelCloneParts)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_LevelSwitch)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
