/*
 * Drives the game scene through host::RunApp with a fixed step of 1/60 s. RunGameScene turns the
 * caller's settings into app options, hands over the type registration and the module factories,
 * and returns once the loop has ended. StepPlatform puts a plain counter in place of real time,
 * and ProbeModule carries the caller's probe into the loop.
 */
#include "support/game_scene_run.h"

#include <memory>
#include <utility>

#include "game/game_types.h"
#include "host/anim/anim_types.h"
#include "host/app/main_loop.h"
#include "host/audio/audio_module.h"
#include "host/input/input_module.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/services/ads_module.h"
#include "host/services/analytics_module.h"
#include "host/services/haptics_module.h"
#include "host/ui/ui_module.h"

namespace game_test {
namespace {

// No window; the clock moves only when the loop sleeps, so a run takes no wall time to pace.
class StepPlatform final : public host::Platform {
 public:
  bool hasWindow() const override { return false; }
  double NowSeconds() const override { return now_; }
  // Returns at once: a sleep of 0.25 s only moves now_ from 0 to 0.25. A wait that polls
  // NowSeconds without sleeping here would never end.
  void SleepSeconds(double seconds) override { now_ += seconds; }

 private:
  double now_ = 0;
};

class ProbeModule final : public host::AppModule {
 public:
  explicit ProbeModule(FrameProbe probe) : probe_(std::move(probe)) {}
  host::Status Attach(host::World&, host::Platform&, const host::AppOptions&) override { return host::Status::Ok(); }
  void AfterFrame(host::World& world) override {
    // The increment comes before the call, so the first frame is 1; with an empty probe nothing is
    // called or counted.
    if (probe_) probe_(world, ++frames_);
  }

 private:
  FrameProbe probe_;
  int frames_ = 0;
};

}  // namespace

void RegisterGameSceneTypes() {
  host::RegisterRenderTypes();
  host::RegisterAnimTypes();
  host::RegisterPhysicsTypes();
  host::RegisterAudioTypes();
  host::RegisterUiTypes();
  RegisterGameTypes();
}

int RunGameScene(const GameSceneRun& run, FrameProbe probe) {
  host::AppOptions o;
  o.headless = true;
  o.dataDir = run.dataDir.string();
  o.contentDir = STAMP_SOURCE_CONTENT_DIR;
  o.scene = "scenes/game.scene.json";
  o.frameDt = 1.0 / 60.0;
  o.seconds = run.seconds;
  o.frames = run.frames;
  o.seed = run.seed;
  o.seedSet = true;
  o.replayInput = run.replayInput.string();
  host::AppSetup setup;
  setup.appName = "stampgame";
  setup.registerTypes = RegisterGameSceneTypes;
  // In the executable's attach order.
  setup.modules.push_back([] { return std::make_unique<host::AnalyticsModule>(); });
  setup.modules.push_back(host::MakePhysicsModule);
  setup.modules.push_back([] { return std::make_unique<host::InputModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::UiModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::AdsModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::AudioModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::HapticsModule>(); });
  // The captured probe is const in this lambda, so the module gets a copy. Results must leave a
  // probe through references or pointers, since state it holds by value changes only in that copy.
  setup.modules.push_back([probe = std::move(probe)] { return std::make_unique<ProbeModule>(probe); });
  StepPlatform platform;
  return host::RunApp(o, setup, platform);
}

}  // namespace game_test
