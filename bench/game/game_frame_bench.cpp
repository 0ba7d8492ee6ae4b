// The whole game headless, frame by frame: the shipped game scene with the executable's modules
// (the offscreen renderer is absent: headless it draws nothing) and the autoplay bot, as
// `stampgame --headless --autoplay` runs it.
//
//   BM_GameFrameAllocations   heap allocations of the frame thread per steady frame over the first
//                             `kLevels` levels of a fresh save (operator new and Bullet's allocator;
//                             the save writer's thread is counted apart). A steady frame is one of
//                             a level in play (the game controller in its playing state) from
//                             `kSettleSeconds` after that level's start until its end, without a
//                             rare event in it: a zone unlocked, a zone's first entry in the save
//                             record, an upgrade bought, a level finished, a change of game state.
//                             The level switch, the end card and the first seconds of a level are
//                             not steady frames. Printed: per level the steady frames, allocations
//                             per frame and the most in one frame; the rare events' frames and
//                             allocations, each with why it allocates; and the call sites of the
//                             allocations left, steady frames first. Counters: `allocs_per_frame`
//                             (steady frames, all levels), `max_allocs_frame`, `a_<phase>` (per
//                             steady frame, by stretch of the frame), `event_allocs`,
//                             `writer_thread_allocs`
//   BM_BotFrameCost           a generated level with one zone of 10,000 cells (a content folder the
//                             benchmark writes next to the shipped one, which stays untouched): the
//                             median frame cost with the bot (`bot_ms`: the bot's own late step,
//                             `game_ms`: everything else) against the same run without the bot
//                             (`baseline_ms`); `ratio` = bot / game
//
//   game_frame_bench --benchmark_counters_tabular=true
//   GAME_FRAME_BENCH_TRACE=1 game_frame_bench --benchmark_filter=Alloc
//                             also prints the whole call stack of every steady-frame allocation
//
// The frame after a rare event's counts with it: work an event starts late in a frame (after the
// bot's step, among the destructions) is taken up in the next one.
//
// The phases are read by probe systems and modules placed first and last in the frame, and one
// placed just before the bot, so each count names the stretch of the frame it comes from. Call
// stacks are taken at each allocation into fixed memory and resolved with addr2line after the run.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game/autoplay/game_run_module.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/level.h"
#include "game/flow/state_game_controller.h"
#include "game/game_types.h"
#include "game/persistence/data_saver.h"
#include "host/anim/anim_types.h"
#include "host/app/main_loop.h"
#include "host/audio/audio_module.h"
#include "host/core/log.h"
#include "host/input/input_module.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "host/services/ads_module.h"
#include "host/services/analytics_module.h"
#include "host/services/haptics_module.h"
#include "host/ui/ui_module.h"
#include "host_backends/bullet_probe.h"
#include "host_backends/headless_platform.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrameDt = 1.0 / 30.0;
constexpr int kLevels = 3;              // level 1 and two later ones
constexpr double kSettleSeconds = 2.0;  // a level's first seconds: its first zone comes up, the bot sets off
constexpr int kSettleFrames = static_cast<int>(kSettleSeconds / kFrameDt + 0.5);
constexpr int kMaxFrames = 9000;  // a bound on the run: three levels take about 2,500 frames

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
    "loop+fixed_update", "simulate", "contacts", "fixed_rest", "pointer",    "update+late_update",
    "late_systems",      "bot",      "render",   "destroy",    "after_frame"};

// What a frame was, for the tally. Rare events in priority order, when a frame holds several.
enum FrameKind : std::uint8_t {
  kSteady,
  kLevelFinished,
  kStateChange,
  kLevelLoaded,
  kZoneUnlocked,
  kUpgradeBought,
  kZoneFirstSave,
  kSettling,    // a level's first kSettleSeconds
  kNotPlaying,  // the level switch, the end card, the start-up
  kKindCount
};
struct KindInfo {
  const char* name;
  const char* why;
};
constexpr std::array<KindInfo, kKindCount> kKinds{{
    {"steady", ""},
    {"level finished", "the reached level goes to the preference store and the save record to the writer"},
    {"game state change", "the end of a level starts its end card; a level's start builds the session"},
    {"level loaded", "the next level's content loaded and cloned, the last one's destroyed"},
    {"zone unlocked", "the finished zone's analytics event, the save submitted, the next zone's set-up"},
    {"upgrade bought", "the upgrade's level saved, its stations and stampers rebuilt"},
    {"zone's first save", "the zone's entry in the save record (its name and cell list), once a zone"},
    {"level settling", "a level's first seconds: its first zone's set-up, pools filling"},
    {"not playing", "start-up, end card and level switch (loading is not a steady frame)"},
}};

// Call stacks of the frame thread's allocations, in fixed memory (keeping them allocates nothing).
constexpr int kStackDepth = 24;
constexpr int kMaxStacks = 16384;
constexpr int kMaxStacksPerFrame = 64;  // a level load's thousands would crowd out the rest
struct StackRecord {
  int frame;
  int depth;
  void* pcs[kStackDepth];
};
std::array<StackRecord, kMaxStacks> gStacks;
int gStackCount = 0;
int gFrameStacks = 0;  // kept for the frame in progress
bool gRecording = false;
int gFrame = 0;                          // the frame in progress
long gMainAllocations = 0;               // the frame thread's
std::atomic<long> gOtherAllocations{0};  // other threads' (the save writer's)
thread_local bool tFrameThread = false;
thread_local bool tInHook = false;

void OnAllocation(std::size_t /*size*/) {
  if (!tFrameThread) {
    gOtherAllocations.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  ++gMainAllocations;
  if (!gRecording || tInHook || gStackCount >= kMaxStacks || gFrameStacks >= kMaxStacksPerFrame) return;
  ++gFrameStacks;
  tInHook = true;
  StackRecord& r = gStacks[static_cast<std::size_t>(gStackCount++)];
  r.frame = gFrame;
  r.depth = ::backtrace(r.pcs, kStackDepth);
  tInHook = false;
}

struct LevelTally {
  int frames = 0;
  long allocations = 0;
  long maxInFrame = 0;
  int maxFrame = -1;
};

struct FrameMeter {
  long lastCount = 0;
  Clock::time_point lastTime{};
  std::array<long, kPhaseCount> frameAllocs{};   // this frame's, per stretch
  std::array<double, kPhaseCount> frameMs{};     // this frame's time per stretch
  std::array<long, kPhaseCount> steadyAllocs{};  // summed over steady frames
  std::array<LevelTally, kLevels + 1> levels{};  // by level of the run (1-based; 0 unused)
  std::array<int, kKindCount> kindFrames{};
  std::array<long, kKindCount> kindAllocs{};
  std::vector<std::uint8_t> kinds;  // per frame
  std::vector<double> botMs;
  std::vector<double> gameMs;
  int frames = 0;

  // What the end of the last frame showed.
  bool playing = false;
  int levelsFinished = 0;
  const void* level = nullptr;
  int zone = -1;
  std::int64_t purchases = 0;
  std::size_t savedZones = 0;
  std::size_t savedUpgrades = 0;
  int playingFrames = 0;          // frames of the current level in play
  FrameKind lastEvent = kSteady;  // the last frame's rare event (kSteady: none)
  host::Ref<StateGameController> controller;
  const GameRunModule* run = nullptr;

  void Mark(Phase p) {
    const long now = gMainAllocations;
    const Clock::time_point t = Clock::now();
    frameAllocs[p] += now - lastCount;
    frameMs[p] += std::chrono::duration<double, std::milli>(t - lastTime).count();
    lastCount = now;
    lastTime = t;
  }

  FrameKind Classify(host::World& world) {
    if (!controller) controller = world.FindObjectOfType<StateGameController>();
    const StateGameController* gc = controller.Get();
    const bool nowPlaying = gc != nullptr && gc->CurrentState() == StateGameController::State::Playing;
    const Level* lv = Level::Instance();
    const int nowZone = lv != nullptr ? lv->index : -1;
    const int nowFinished = run != nullptr ? run->levelsFinished() : 0;
    const std::int64_t nowPurchases = UpgradeButton::PurchasesTotal();
    const DataSaver* saver = DataSaver::Instance();
    const std::size_t nowZones = saver != nullptr ? saver->savedData().savedStampingZones().size() : 0;
    const std::size_t nowUpgrades = saver != nullptr ? saver->savedData().savedUpgrades().size() : 0;
    if (lv != level) playingFrames = 0;
    FrameKind kind = kSteady;
    if (nowFinished != levelsFinished) {
      kind = kLevelFinished;
    } else if (nowPlaying != playing) {
      kind = kStateChange;
    } else if (lv != level) {
      kind = kLevelLoaded;
    } else if (nowZone != zone) {
      kind = kZoneUnlocked;
    } else if (nowPurchases != purchases || nowUpgrades != savedUpgrades) {
      kind = kUpgradeBought;
    } else if (nowZones > savedZones) {
      kind = kZoneFirstSave;
    }
    // An event late in a frame (after the bot's step, in the destructions) is taken up in the next
    // one: that frame counts with the event.
    const FrameKind event = kind;
    if (kind == kSteady) kind = lastEvent;
    lastEvent = event;
    if (nowPlaying) ++playingFrames;
    if (kind == kSteady && !nowPlaying) kind = kNotPlaying;
    if (kind == kSteady && playingFrames <= kSettleFrames) kind = kSettling;
    playing = nowPlaying;
    levelsFinished = nowFinished;
    level = lv;
    zone = nowZone;
    purchases = nowPurchases;
    savedZones = nowZones;
    savedUpgrades = nowUpgrades;
    return kind;
  }

  void EndFrame(host::World& world) {
    long total = 0;
    double ms = 0;
    for (int p = 0; p < kPhaseCount; ++p) {
      total += frameAllocs[static_cast<std::size_t>(p)];
      ms += frameMs[static_cast<std::size_t>(p)];
    }
    const FrameKind kind = Classify(world);
    kinds.push_back(kind);
    ++kindFrames[kind];
    kindAllocs[kind] += total;
    if (kind == kSteady) {
      const int lv = std::clamp(levelsFinished + 1, 1, kLevels);
      LevelTally& t = levels[static_cast<std::size_t>(lv)];
      ++t.frames;
      t.allocations += total;
      if (total > t.maxInFrame) {
        t.maxInFrame = total;
        t.maxFrame = gFrame;
      }
      for (int p = 0; p < kPhaseCount; ++p)
        steadyAllocs[static_cast<std::size_t>(p)] += frameAllocs[static_cast<std::size_t>(p)];
      botMs.push_back(frameMs[kBot]);
      gameMs.push_back(ms - frameMs[kBot]);
    }
    ++frames;
    ++gFrame;
    gFrameStacks = 0;
    frameAllocs.fill(0);
    frameMs.fill(0.0);
    lastCount = gMainAllocations;  // the meter's own reads are nobody's
    lastTime = Clock::now();
  }
};

FrameMeter* gMeter = nullptr;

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
  void AfterFrame(host::World& world) override {
    if (gMeter == nullptr) return;
    if (place_ == ProbeSystem::Place::First) gMeter->Mark(kDestroy);  // the first module's after-frame
    if (place_ == ProbeSystem::Place::Last) {
      gMeter->Mark(kAfterFrame);
      gMeter->EndFrame(world);
    }
  }

 private:
  ProbeSystem system_;
  ProbeSystem::Place place_;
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
  int frames = kMaxFrames;
  int levels = kLevels;  // the run stops after this many finished levels (-1: frames only)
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
  const int levels = run.levels;
  FrameMeter* m = &meter;
  setup.modules.push_back([autoplay, levels, m] {
    GameRunOptions g;
    g.autoplay = autoplay;
    g.levels = levels;
    auto module = std::make_unique<GameRunModule>(GameRunModule::ScreenCapture{}, g);
    m->run = module.get();
    return module;
  });
  setup.modules.push_back([] { return std::make_unique<ProbeModule>(Place::Last); });
  host::HeadlessPlatform platform;
  host::Log::SetStderrLevel(host::LogLevel::Error);
  // The meter allocates nothing while the game runs.
  meter.botMs.reserve(static_cast<std::size_t>(run.frames));
  meter.gameMs.reserve(static_cast<std::size_t>(run.frames));
  meter.kinds.reserve(static_cast<std::size_t>(run.frames) + 1);
  std::array<void*, 4> warm{};
  ::backtrace(warm.data(), 4);  // its first call loads the unwinder, which allocates
  gStackCount = 0;
  gFrameStacks = 0;
  gFrame = 0;
  gMainAllocations = 0;
  gOtherAllocations = 0;
  tFrameThread = true;
  alloc_counter::gOnAllocation = OnAllocation;
  gMeter = &meter;
  gRecording = true;
  const int status = host::RunApp(o, setup, platform);
  gRecording = false;
  gMeter = nullptr;
  alloc_counter::gOnAllocation = nullptr;
  tFrameThread = false;
  meter.run = nullptr;
  meter.controller = nullptr;
  host::Log::SetStderrLevel(host::LogLevel::Info);
  fs::remove_all(data, ec);
  return status == host::kExitOk && meter.frames > 0;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// addr2line's function and place for each return address of the recorded stacks.
std::map<void*, std::string> Resolve(const std::vector<void*>& pcs) {
  std::map<void*, std::string> out;
  Dl_info info{};
  if (pcs.empty() || ::dladdr(reinterpret_cast<void*>(&Resolve), &info) == 0) return out;
  const auto base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  const fs::path list = fs::temp_directory_path() / ("game_frame_bench_pcs_" + std::to_string(::getpid()));
  {
    std::ofstream f(list);
    for (void* pc : pcs) {
      // Return addresses point after the call: one byte back lands in the calling line.
      f << std::hex << "0x" << (reinterpret_cast<std::uintptr_t>(pc) - base - 1) << '\n';
    }
  }
  const std::string cmd = "addr2line -f -C -e '" + exe.string() + "' < '" + list.string() + "' 2>/dev/null";
  if (FILE* p = ::popen(cmd.c_str(), "r")) {
    // Whole lines (demangled template names run to many kilobytes).
    char* line = nullptr;
    std::size_t cap = 0;
    const auto next = [&](std::string& into) {
      const ssize_t n = ::getline(&line, &cap, p);
      if (n < 0) return false;
      into.assign(line, static_cast<std::size_t>(n));
      if (!into.empty() && into.back() == '\n') into.pop_back();
      return true;
    };
    std::string fn;
    std::string where;
    for (void* pc : pcs) {
      if (!next(fn) || !next(where)) break;
      if (const std::size_t slash = where.rfind('/'); slash != std::string::npos) where = where.substr(slash + 1);
      if (const std::size_t paren = fn.find('('); paren != std::string::npos) fn.resize(paren);
      out[pc] = fn + " (" + where + ")";
    }
    std::free(line);
    ::pclose(p);
  }
  fs::remove(list, ec);
  // Frames in shared libraries (Bullet, the standard library) by their exported symbol.
  for (void* pc : pcs) {
    std::string& name = out[pc];
    if (!name.empty() && name.compare(0, 2, "??") != 0) continue;
    Dl_info lib{};
    if (::dladdr(pc, &lib) == 0 || lib.dli_sname == nullptr || lib.dli_fbase == info.dli_fbase) continue;
    int status = -1;
    char* demangled = abi::__cxa_demangle(lib.dli_sname, nullptr, nullptr, &status);
    std::string fn = status == 0 && demangled != nullptr ? demangled : lib.dli_sname;
    std::free(demangled);
    if (const std::size_t paren = fn.find('('); paren != std::string::npos) fn.resize(paren);
    const char* file = lib.dli_fname != nullptr ? std::strrchr(lib.dli_fname, '/') : nullptr;
    name = fn + " (" + (file != nullptr ? file + 1 : "?") + ")";
  }
  return out;
}

// The frame that made the allocation: the first one outside the allocator, the standard library
// and this benchmark.
bool IsPlumbing(const std::string& f) {
  static constexpr std::array<const char*, 10> kSkip{
      "std::",      "__gnu_cxx::", "operator new", "alloc_counter",       "OnAllocation",
      "nlohmann::", "fmt::",       "btAligned",    "host::SmallFunction", "??"};
  return std::any_of(kSkip.begin(), kSkip.end(), [&](const char* s) { return f.find(s) != std::string::npos; }) ||
         f.rfind("_", 0) == 0;
}

void PrintSites(const FrameMeter& meter, bool fullStacks) {
  std::vector<void*> pcs;
  for (int i = 0; i < gStackCount; ++i) {
    const StackRecord& r = gStacks[static_cast<std::size_t>(i)];
    pcs.insert(pcs.end(), r.pcs, r.pcs + r.depth);
  }
  std::sort(pcs.begin(), pcs.end());
  pcs.erase(std::unique(pcs.begin(), pcs.end()), pcs.end());
  const std::map<void*, std::string> names = Resolve(pcs);
  const auto nameOf = [&](void* pc) {
    const auto it = names.find(pc);
    return it != names.end() ? it->second : std::string("??");
  };
  std::array<std::map<std::string, int>, kKindCount> sites;
  for (int i = 0; i < gStackCount; ++i) {
    const StackRecord& r = gStacks[static_cast<std::size_t>(i)];
    if (r.frame < 0 || static_cast<std::size_t>(r.frame) >= meter.kinds.size()) continue;
    const FrameKind kind = static_cast<FrameKind>(meter.kinds[static_cast<std::size_t>(r.frame)]);
    std::string site = "??";
    for (int d = 1; d < r.depth; ++d) {
      const std::string f = nameOf(r.pcs[d]);
      if (!IsPlumbing(f)) {
        site = f;
        if (d + 1 < r.depth) site += " <- " + nameOf(r.pcs[d + 1]);
        break;
      }
    }
    ++sites[kind][site];
    if (fullStacks && kind == kSteady) {
      std::printf("steady-frame allocation in frame %d:\n", r.frame);
      for (int d = 1; d < r.depth; ++d) std::printf("    %s\n", nameOf(r.pcs[d]).c_str());
    }
  }
  for (int k = 0; k < kKindCount; ++k) {
    if (sites[static_cast<std::size_t>(k)].empty() || k == kNotPlaying || k == kSettling) continue;
    std::vector<std::pair<int, std::string>> top;
    for (const auto& [site, n] : sites[static_cast<std::size_t>(k)]) top.emplace_back(n, site);
    std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::printf("top call sites, %s frames:\n", kKinds[static_cast<std::size_t>(k)].name);
    for (std::size_t i = 0; i < std::min<std::size_t>(top.size(), k == kSteady ? 12 : 4); ++i) {
      std::printf("  %6d  %s\n", top[i].first, top[i].second.substr(0, 220).c_str());
    }
  }
  std::printf("(call sites from the first %d allocations of each frame)\n", kMaxStacksPerFrame);
  if (gStackCount >= kMaxStacks) std::printf("(only the first %d allocations' stacks were kept)\n", kMaxStacks);
}

void BM_GameFrameAllocations(benchmark::State& state) {
  FrameMeter meter;
  host::bullet_probe::SetAllocator(alloc_counter::CountedAlloc, alloc_counter::CountedFree);
  for (auto _ : state) {
    meter = {};
    if (!RunGame({}, meter)) {
      state.SkipWithError("the game run failed");
      host::bullet_probe::SetAllocator(nullptr, nullptr);
      return;
    }
  }
  host::bullet_probe::SetAllocator(nullptr, nullptr);
  std::printf("steady frames: a level in play, from %.0f s after its start to its end, without a rare event\n",
              kSettleSeconds);
  int steadyFrames = 0;
  long steadyAllocs = 0;
  long maxInFrame = 0;
  for (int lv = 1; lv <= kLevels; ++lv) {
    const LevelTally& t = meter.levels[static_cast<std::size_t>(lv)];
    steadyFrames += t.frames;
    steadyAllocs += t.allocations;
    maxInFrame = std::max(maxInFrame, t.maxInFrame);
    std::printf("  level %d: %5d steady frames, %6.3f allocations per frame, at most %ld in one frame", lv, t.frames,
                t.frames > 0 ? static_cast<double>(t.allocations) / t.frames : 0.0, t.maxInFrame);
    if (t.maxInFrame > 0) std::printf(" (frame %d)", t.maxFrame);
    std::printf("\n");
  }
  const double perFrame = steadyFrames > 0 ? static_cast<double>(steadyAllocs) / steadyFrames : 0.0;
  std::printf("  all:     %5d steady frames, %6.3f allocations per frame, at most %ld in one frame\n", steadyFrames,
              perFrame, maxInFrame);
  if (steadyFrames > 0) {
    std::printf("  by stretch of the frame (per steady frame):");
    for (int p = 0; p < kPhaseCount; ++p) {
      const double per = static_cast<double>(meter.steadyAllocs[static_cast<std::size_t>(p)]) / steadyFrames;
      state.counters[std::string("a_") + kPhaseNames[static_cast<std::size_t>(p)]] = per;
      if (per > 0) std::printf(" %s %.3f", kPhaseNames[static_cast<std::size_t>(p)], per);
    }
    std::printf("\n");
  }
  std::printf("allowed exceptions (frames not counted as steady), with why they allocate:\n");
  long eventAllocs = 0;
  for (int k = 1; k < kKindCount; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (meter.kindFrames[kk] == 0) continue;
    if (k < kSettling) eventAllocs += meter.kindAllocs[kk];
    std::printf("  %-18s %5d frames, %7ld allocations: %s\n", kKinds[kk].name, meter.kindFrames[kk],
                meter.kindAllocs[kk], kKinds[kk].why);
  }
  const long writer = gOtherAllocations.load();
  std::printf(
      "  %-18s %7ld allocations: serialising and writing each save submitted (at a zone's or level's end, "
      "the periodic auto-save), off the frame thread\n",
      "save writer thread", writer);
  PrintSites(meter, [] {
    const char* trace = std::getenv("GAME_FRAME_BENCH_TRACE");
    return trace != nullptr && *trace != '\0' && *trace != '0';
  }());
  state.counters["allocs_per_frame"] = perFrame;
  state.counters["max_allocs_frame"] = static_cast<double>(maxInFrame);
  state.counters["steady_frames"] = steadyFrames;
  state.counters["event_allocs"] = static_cast<double>(eventAllocs);
  state.counters["writer_thread_allocs"] = static_cast<double>(writer);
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
    run.frames = kSettleFrames + 240;
    run.levels = -1;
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
  state.counters["bot_max_ms"] =
      withBot.botMs.empty() ? 0 : *std::max_element(withBot.botMs.begin(), withBot.botMs.end());
  state.counters["game_ms"] = game;
  state.counters["baseline_ms"] = Median(without.gameMs);
  state.counters["ratio"] = game > 0 ? bot / game : 0;
}
BENCHMARK(BM_BotFrameCost)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
