#include "host/app/main_loop.h"

#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/app/summary.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/storage/atomic_file.h"
#include "host/storage/data_folder.h"

namespace host {
namespace {

std::atomic<bool> gStopSignal{false};

void OnSignal(int /*sig*/) { gStopSignal = true; }

std::filesystem::path PickContentRoot(const AppOptions& o, const AppSetup& setup) {
  if (!o.contentDir.empty()) return o.contentDir;
  for (const auto& c : setup.contentCandidates) {
    std::error_code ec;
    if (std::filesystem::is_directory(c, ec)) return c;
  }
  return "content";
}

// Why an explicitly chosen data folder cannot hold the save file and the preferences, or "".
std::string DataFolderProblem(const std::filesystem::path& folder) {
  if (Status s = EnsureFolder(folder); !s) return s.error().message;
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return fmt::format("{}: {}", folder.string(), std::strerror(errno));
  return {};
}

// --no-save: a fresh folder of this run's own, removed when the run ends.
class ScratchDataFolder {
 public:
  explicit ScratchDataFolder(const std::string& appName) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / (appName + "-nosave-XXXXXX")).string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) != nullptr) path_ = buffer.data();
  }
  ~ScratchDataFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

using Modules = std::vector<std::unique_ptr<AppModule>>;

Modules MakeModules(const AppSetup& setup) {
  Modules modules;
  for (const auto& make : setup.modules) modules.push_back(make());
  return modules;
}

// The run itself, on modules made and options parsed. `o.appName` is the setup's.
int Run(const AppOptions& o, const AppSetup& setup, Modules modules, Platform& platform) {
  DataFolder::SetAppName(setup.appName);
  std::optional<ScratchDataFolder> scratch;
  if (o.noSave) {
    scratch.emplace(setup.appName);
    if (scratch->path().empty()) {
      std::fprintf(stderr, "%s: --no-save: cannot make a temporary data folder\n", setup.appName.c_str());
      return kExitFailure;
    }
    DataFolder::Set(scratch->path());
  } else if (!o.dataDir.empty()) {
    // A folder the player named and that cannot be used would lose the whole session's progress.
    if (const std::string problem = DataFolderProblem(o.dataDir); !problem.empty()) {
      std::fprintf(stderr, "%s: --data-dir cannot be used: %s (add --no-save to play without saving)\n",
                   setup.appName.c_str(), problem.c_str());
      return kExitBadArguments;
    }
    DataFolder::Set(o.dataDir);
  }
  const auto& data = DataFolder::Get();
  const auto logPath = data / (setup.appName + ".log");
  {
    // One previous log is kept; the file never grows past a few megabytes.
    std::error_code ec;
    if (std::filesystem::file_size(logPath, ec) > 4U * 1024U * 1024U && !ec) {
      std::filesystem::rename(logPath, data / (setup.appName + ".log.1"), ec);
    }
  }
  if (!Log::OpenFile(logPath.string())) {
    Log::Warning("log.file: cannot open a log file in {}", data.string());
  }
  // Every content read of the run goes through this source; it outlives the world and the modules.
  Result<std::unique_ptr<ContentSource>> opened =
      o.contentDir.empty() && setup.openContent ? setup.openContent() : OpenContentSource(PickContentRoot(o, setup));
  if (!opened) {
    std::fprintf(stderr, "%s: bad content: %s\n", setup.appName.c_str(), opened.error().message.c_str());
    Log::Error("{}: {}", opened.error().code, opened.error().message);
    Log::CloseFile();
    return kExitBadContent;
  }
  const std::unique_ptr<ContentSource> content = std::move(opened).value();
  if (setup.registerTypes) setup.registerTypes();

  // Modules outlive the world: components may call their services while the world tears down.
  auto worldOwner = std::make_unique<World>();
  World& world = *worldOwner;
  world.random().Seed(o.seedSet ? o.seed : 0x5eed);
  world.SetService<ContentSource>(content.get());
  platform.Serve(&world);
  // The platform stops serving the world before it goes.
  const auto dropWorld = [&] {
    platform.Serve(nullptr);
    worldOwner.reset();
  };
  for (auto& m : modules) {
    if (Status s = m->Attach(world, platform, o); !s) {
      std::fprintf(stderr, "%s: %s\n", setup.appName.c_str(), s.error().message.c_str());
      Log::Error("app.module: {}", s.error().message);
      dropWorld();
      Log::CloseFile();
      return kExitFailure;
    }
  }
  // The loader stays for the whole run: the game loads level prefabs through this service.
  auto loader = std::make_unique<ContentLoader>(world, *content);
  world.SetService<ContentLoader>(loader.get());
  // Returns false when a module failed to do what the command line asked of it.
  const auto teardown = [&] {
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) (*it)->Detach(world);
    bool ok = true;
    for (const auto& m : modules) ok = ok && static_cast<bool>(m->Outcome());
    dropWorld();
    loader.reset();
    modules.clear();
    return ok;
  };
  const std::string scene = o.scene.empty() ? setup.defaultScene : o.scene;
  {
    auto loaded = loader->LoadScene(scene);
    if (!loaded) {
      std::fprintf(stderr, "%s: bad content: %s\n", setup.appName.c_str(), loaded.error().message.c_str());
      teardown();
      Log::CloseFile();
      return kExitBadContent;
    }
  }
  Log::Info("app.start: scene {} from {}", scene, content->name());

  gStopSignal = false;
  // Interrupt, terminate and a closed terminal (hang-up) all end the run the normal way, so
  // components save before the process exits.
  auto oldInt = std::signal(SIGINT, OnSignal);
  auto oldTerm = std::signal(SIGTERM, OnSignal);
#ifdef SIGHUP
  auto oldHup = std::signal(SIGHUP, OnSignal);
#endif

  RunFigures figures;
  figures.scene = scene;
  figures.seed = o.seedSet ? o.seed : 0x5eed;
  const double wallStart = platform.NowSeconds();
  double last = wallStart;
  while (true) {
    if (o.frames >= 0 && static_cast<std::int64_t>(figures.frames) >= o.frames) break;
    if (o.seconds >= 0 && world.time().time() >= o.seconds - 1e-9) break;
    platform.PumpEvents(world);
    if (world.quitRequested() || gStopSignal) break;
    const double now = platform.NowSeconds();
    const double dt = o.frameDt > 0 ? o.frameDt : now - last;
    last = now;
    world.Step(dt);
    for (auto& m : modules) m->AfterFrame(world);
    platform.Present();
    // A fixed-size histogram: a long play session grows nothing a frame at a time.
    if (!o.summary.empty()) figures.frameMs.Add((platform.NowSeconds() - now) * 1000.0);
    ++figures.frames;
    if (world.quitRequested()) break;
    if (o.frameDt <= 0) {
      // Real-time play: keep to the requested frame rate (60 by default).
      const int fps = world.time().targetFrameRate > 0 ? world.time().targetFrameRate : 60;
      const double next = now + 1.0 / fps;
      platform.SleepSeconds(next - platform.NowSeconds());
    }
  }
  world.Quit();  // lets components save
  figures.gameSeconds = world.time().time();
  figures.wallSeconds = platform.NowSeconds() - wallStart;
  // Built while the world lives: modules read the game's state.
  nlohmann::json summary;
  if (!o.summary.empty()) {
    summary = BuildSummary(figures);
    for (const auto& m : modules) m->AddFigures(summary);
  }
  int status = teardown() ? kExitOk : kExitFailure;
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
#ifdef SIGHUP
  std::signal(SIGHUP, oldHup);
#endif

  if (!o.summary.empty()) {
    if (Status s = WriteSummary(summary, o.summary); !s) {
      std::fprintf(stderr, "%s: cannot write the summary: %s\n", setup.appName.c_str(), s.error().message.c_str());
      status = kExitFailure;
    }
  }
  Log::Info("app.stop: {} frames, {:.2f} s of game time", figures.frames, figures.gameSeconds);
  Log::CloseFile();
  return status;
}

}  // namespace

int RunApp(int argc, const char* const* argv, const AppSetup& setup) {
  if (setup.appName.empty() || !setup.makePlatform) {
    std::fprintf(stderr, "app.setup: the app gives no name or no platform factory\n");
    return kExitFailure;
  }
  Modules modules = MakeModules(setup);
  ParsedCommandLine cl = ParseCommandLine(argc, argv, setup.description, [&](OptionSet& set) {
    for (auto& m : modules) m->AddOptions(set);
  });
  if (cl.exitCode) return *cl.exitCode;
  cl.options.appName = setup.appName;
  std::unique_ptr<Platform> platform = setup.makePlatform(cl.options);
  if (!platform) return kExitFailure;
  return Run(cl.options, setup, std::move(modules), *platform);
}

int RunApp(const AppOptions& options, const AppSetup& setup, Platform& platform) {
  if (setup.appName.empty()) {
    std::fprintf(stderr, "app.setup: the app gives no name\n");
    return kExitFailure;
  }
  AppOptions o = options;
  o.appName = setup.appName;
  return Run(o, setup, MakeModules(setup), platform);
}

}  // namespace host
