// The whole game headless, frame by frame: the shipped game scene with the executable's modules
// (the offscreen renderer is absent: headless it draws nothing) and the autoplay bot, as
// `stampgame --headless --autoplay` runs it.
//
//   BM_GameFrameAllocations   heap allocations per frame over `kMeasuredFrames` frames of level 1
//                             after `kWarmupFrames` frames of warm-up, by frame phase (counters
//                             `a_<phase>`; the table printed after the run names them in full);
//                             `allocs_per_frame` is the sum
//   BM_BotFrameCost           a generated level with one zone of 10,000 cells (a content folder the
//                             benchmark writes next to the shipped one, which stays untouched): the
//                             median frame cost with the bot (`bot_ms`: the bot's own late step,
//                             `game_ms`: everything else) against the same run without the bot
//                             (`baseline_ms`); `ratio` = bot / game
//
//   game_frame_bench --benchmark_counters_tabular=true
//   GAME_FRAME_BENCH_TRACE=1 game_frame_bench --benchmark_filter=Alloc 2>trace.txt
//                             also writes the call stack of every measured allocation to stderr
//                             (raw addresses: resolve them with addr2line -e game_frame_bench)
//
// The phases are read by probe systems and modules placed first and last in the frame, and one
// placed just before the bot, so each count names the stretch of the frame it comes from.
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game/autoplay/game_run_module.h"
#include "game/game_types.h"
#include "host/anim/anim_types.h"
#include "host/app/main_loop.h"
#include "host/audio/audio_module.h"
#include "host/core/log.h"
#include "host/input/input_module.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/services/ads_module.h"
#include "host/services/analytics_module.h"
#include "host/services/haptics_module.h"
#include "host/ui/ui_module.h"
#include "host_backends/headless_platform.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameDt = 1.0 / 30.0;
constexpr int kWarmupFrames = 60;     // the scene loaded, the first zone up, the bot on its way
constexpr int kMeasuredFrames = 360;  // level 1 takes about 430 frames at 30 per second

// Stretches of one frame, in frame order. A stretch ends at the probe named after it.
enum Phase : int {
  kLoop,         // the loop between frames (pump, present) and the fixed step's starts and FixedUpdate
  kSimulate,     // systems' Simulate (physics)
  kContacts,     // trigger and contact notifications
  kFixedRest,    // further fixed steps of the frame, input sampling
  kPointer,      // pointer dispatch of the input and the user interface
  kUpdate,       // starts, Update, routines, delayed calls, tweens, LateUpdate
  kLateSystems,  // systems' late step before the bot (services)
  kBot,          // the bot's late step
  kRender,       // render systems (draw lists)
  kDestroy,      // the end of the step: destructions
  kAfterFrame,   // the modules' after-frame steps (the game's run module)
  kPhaseCount
};
constexpr std::array<const char*, kPhaseCount> kPhaseNames{
    "loop+fixed_update", "simulate", "contacts", "fixed_rest", "pointer", "update+late_update",
    "late_systems",      "bot",      "render",   "destroy",    "after_frame"};

struct FrameMeter {
  bool measuring = false;
  long lastCount = 0;
  Clock::time_point lastTime{};
  std::array<long, kPhaseCount> allocs{};
  std::array<double, kPhaseCount> frameMs{};  // this frame's time per stretch
  std::vector<double> botMs;
  std::vector<double> gameMs;
  int frames = 0;

  void Mark(Phase p) {
    const long now = alloc_counter::gAllocations.load(std::memory_order_relaxed);
    const Clock::time_point t = Clock::now();
    if (measuring) {
      allocs[p] += now - lastCount;
      frameMs[p] += std::chrono::duration<double, std::milli>(t - lastTime).count();
    }
    lastCount = now;
    lastTime = t;
  }
  void EndFrame(int frame) {
    if (measuring) {
      double total = 0;
      for (double ms : frameMs) total += ms;
      botMs.push_back(frameMs[kBot]);
      gameMs.push_back(total - frameMs[kBot]);
      ++frames;
    }
    frameMs.fill(0.0);
    measuring = frame >= kWarmupFrames;
  }
};

FrameMeter* gMeter = nullptr;

thread_local bool gInTrace = false;

// The allocation hook of a traced run: the stack of each allocation of a measured frame.
void TraceAllocation(std::size_t size) {
  if (gInTrace || gMeter == nullptr || !gMeter->measuring) return;
  gInTrace = true;
  std::array<void*, 24> frames{};
  const int n = ::backtrace(frames.data(), static_cast<int>(frames.size()));
  char line[64];
  const int len = std::snprintf(line, sizeof line, "alloc %zu\n", size);
  (void)!::write(2, line, static_cast<std::size_t>(len));
  ::backtrace_symbols_fd(frames.data(), n, 2);
  gInTrace = false;
}

void InstallTraceIfAsked() {
  const char* trace = std::getenv("GAME_FRAME_BENCH_TRACE");
  if (trace == nullptr || *trace == '\0' || *trace == '0') return;
  std::array<void*, 4> warm{};
  ::backtrace(warm.data(), 4);  // its first call loads the unwinder, which allocates
  alloc_counter::gOnAllocation = TraceAllocation;
}

// Systems in front of every other one (`first`) or behind them; `beforeBot` stands right before the bot.
class ProbeSystem final : public host::WorldSystem {
 public:
  enum class Place { First, BeforeBot, Last };
  explicit ProbeSystem(Place place) : place_(place) {}
  void Simulate(float /*dt*/) override { Mark(kLoop, kSimulate, kLoop); }
  void AfterSimulate() override { Mark(kFixedRest, kContacts, kFixedRest); }
  void SampleInput() override { Mark(kFixedRest, kFixedRest, kFixedRest); }
  void DispatchPointer() override { Mark(kPointer, kPointer, kPointer); }
  void LateStep() override { Mark(kUpdate, kLateSystems, kBot); }
  void Render() override { Mark(kRender, kRender, kRender); }

 private:
  // The stretch that ends here, by place.
  void Mark(Phase first, Phase beforeBot, Phase last) const {
    if (gMeter == nullptr) return;
    gMeter->Mark(place_ == Place::First ? first : place_ == Place::BeforeBot ? beforeBot : last);
  }
  Place place_;
};

class ProbeModule final : public host::AppModule {
 public:
  explicit ProbeModule(ProbeSystem::Place place) : system_(place), place_(place) {}
  host::Status Attach(host::World& world, host::Platform&, const host::AppOptions&) override {
    world.AddSystem(&system_);
    return host::Status::Ok();
  }
  void Detach(host::World& world) override { world.RemoveSystem(&system_); }
  void AfterFrame(host::World& /*world*/) override {
    if (gMeter == nullptr) return;
    if (place_ == ProbeSystem::Place::First) gMeter->Mark(kDestroy);  // the first module's after-frame
    if (place_ == ProbeSystem::Place::Last) {
      gMeter->Mark(kAfterFrame);
      gMeter->EndFrame(++frames_);
    }
  }

 private:
  ProbeSystem system_;
  ProbeSystem::Place place_;
  int frames_ = 0;
};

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
  (void)done;
}

struct RunSetup {
  fs::path content = STAMP_SOURCE_CONTENT_DIR;
  bool autoplay = true;
  int frames = kWarmupFrames + kMeasuredFrames;
};

// One headless run of the game scene in the executable's module order; false when it failed.
bool RunGame(const RunSetup& run, FrameMeter& meter) {
  RegisterTypesOnce();
  const fs::path data = fs::temp_directory_path() / ("game_frame_bench_" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(data, ec);
  host::AppOptions o;
  o.headless = true;
  o.dataDir = data.string();
  o.contentDir = run.content.string();
  o.scene = "scenes/game.scene.json";
  o.frameDt = kFrameDt;
  o.frames = run.frames;
  o.seed = 1;
  o.seedSet = true;
  host::AppSetup setup;
  setup.appName = "stampgame";
  setup.registerTypes = RegisterTypesOnce;
  using Place = ProbeSystem::Place;
  setup.modules.push_back([] { return std::make_unique<ProbeModule>(Place::First); });
  setup.modules.push_back([] { return std::make_unique<host::AnalyticsModule>(); });
  setup.modules.push_back(host::MakePhysicsModule);
  setup.modules.push_back([] { return std::make_unique<host::InputModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::UiModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::AdsModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::AudioModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::HapticsModule>(); });
  setup.modules.push_back([] { return std::make_unique<ProbeModule>(Place::BeforeBot); });
  const bool autoplay = run.autoplay;
  setup.modules.push_back([autoplay] {
    GameRunOptions g;
    g.autoplay = autoplay;
    return std::make_unique<GameRunModule>(GameRunModule::ScreenCapture{}, g);
  });
  setup.modules.push_back([] { return std::make_unique<ProbeModule>(Place::Last); });
  host::HeadlessPlatform platform;
  host::Log::SetStderrLevel(host::LogLevel::Error);
  InstallTraceIfAsked();
  meter.botMs.reserve(static_cast<std::size_t>(run.frames));  // the meter allocates nothing while it measures
  meter.gameMs.reserve(static_cast<std::size_t>(run.frames));
  gMeter = &meter;
  const int status = host::RunApp(o, setup, platform);
  gMeter = nullptr;
  alloc_counter::gOnAllocation = nullptr;
  host::Log::SetStderrLevel(host::LogLevel::Info);
  fs::remove_all(data, ec);
  return status == host::kExitOk && meter.frames > 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_GameFrameAllocations(benchmark::State& state) {
  FrameMeter meter;
  for (auto _ : state) {
    meter = {};
    if (!RunGame({}, meter)) {
      state.SkipWithError("the game run failed");
      return;
    }
  }
  long total = 0;
  std::printf("allocations per frame over %d frames of level 1 (after %d frames of warm-up), by phase:\n",
              meter.frames, kWarmupFrames);
  for (int p = 0; p < kPhaseCount; ++p) {
    total += meter.allocs[static_cast<std::size_t>(p)];
    const double per = static_cast<double>(meter.allocs[static_cast<std::size_t>(p)]) / meter.frames;
    state.counters[std::string("a_") + kPhaseNames[static_cast<std::size_t>(p)]] = per;
    if (per > 0) std::printf("  %-20s %8.2f\n", kPhaseNames[static_cast<std::size_t>(p)], per);
  }
  const double perFrame = static_cast<double>(total) / meter.frames;
  std::printf("  %-20s %8.2f\n", "total", perFrame);
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["bot_ms"] = Median(meter.botMs);
  state.counters["game_ms"] = Median(meter.gameMs);
}
BENCHMARK(BM_GameFrameAllocations)->Iterations(1)->Unit(benchmark::kMillisecond);

// A copy of the shipped content whose only level has one zone of `side` × `side` cells.
fs::path WriteBigLevelContent(int side) {
  const fs::path root = fs::temp_directory_path() / ("game_frame_bench_content_" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::copy(STAMP_SOURCE_CONTENT_DIR, root, fs::copy_options::recursive, ec);
  if (ec) return {};
  const fs::path prefab = root / "game/levels/level_01.prefab.json";
  nlohmann::json level;
  {
    std::ifstream in(prefab);
    level = nlohmann::json::parse(in, nullptr, false);
  }
  if (level.is_discarded()) return {};
  bool placed = false;
  for (auto& child : level["prefab"]["children"]) {
    if (child.value("name", "") != "L1_Zone1") continue;
    for (auto& part : child["children"]) {
      if (part.value("name", "") != "Cells" || part["children"].empty()) continue;
      const nlohmann::json cell = part["children"][0];
      nlohmann::json cells = nlohmann::json::array();
      // The shipped 6 × 6 grid's corner stays; the grid grows away from the factories.
      for (int row = 0; row < side; ++row) {
        for (int col = 0; col < side; ++col) {
          nlohmann::json c = cell;
          c["name"] = "Cell " + std::to_string(row * side + col);
          c["position"] = {-1.25 + 0.5 * col, 0.012, 1.25 + 0.5 * row};
          cells.push_back(std::move(c));
        }
      }
      part["children"] = std::move(cells);
      placed = true;
    }
  }
  if (!placed) return {};
  std::ofstream(prefab) << level.dump();
  // Only the generated level in the list.
  std::ofstream(root / "game/levels/levels.json")
      << R"({"asset": "LevelStorage", "levelAssets": ["game/levels/level_01.json"]})";
  return root;
}

void BM_BotFrameCost(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const fs::path content = WriteBigLevelContent(side);
  if (content.empty()) {
    state.SkipWithError("cannot write the generated level");
    return;
  }
  FrameMeter withBot;
  FrameMeter without;
  for (auto _ : state) {
    withBot = {};
    without = {};
    RunSetup run;
    run.content = content;
    run.frames = kWarmupFrames + 240;
    if (!RunGame(run, withBot)) {
      state.SkipWithError("the run with the bot failed");
      break;
    }
    run.autoplay = false;
    if (!RunGame(run, without)) {
      state.SkipWithError("the run without the bot failed");
      break;
    }
  }
  std::error_code ec;
  fs::remove_all(content, ec);
  const double bot = Median(withBot.botMs);
  const double game = Median(withBot.gameMs);
  state.counters["cells"] = side * side;
  state.counters["bot_ms"] = bot;
  state.counters["bot_max_ms"] = withBot.botMs.empty() ? 0 : *std::max_element(withBot.botMs.begin(), withBot.botMs.end());
  state.counters["game_ms"] = game;
  state.counters["baseline_ms"] = Median(without.gameMs);
  state.counters["ratio"] = game > 0 ? bot / game : 0;
}
BENCHMARK(BM_BotFrameCost)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
