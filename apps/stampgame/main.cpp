// stampgame: the game's executable.
#include <filesystem>
#include <memory>

#include "demo_components.h"
#include "gallery_components.h"
#include "game/autoplay/game_run_module.h"
#include "game/game_types.h"
#include "host/anim/anim_types.h"
#include "host/app/main_loop.h"
#include "host/audio/audio_module.h"
#include "host/input/input_module.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/scene/world.h"
#include "host/services/ads_module.h"
#include "host/services/analytics_module.h"
#include "host/services/haptics_module.h"
#include "host/ui/ui_module.h"
#include "host_backends/app_main.h"
#include "host_backends/app_platform.h"
#include "host_backends/gles_renderer.h"
#include "host_backends/render_module.h"
#include "host_backends/sdl_audio_device.h"
#include "host_backends/sdl_haptics.h"
#include "host_backends/sdl_input_source.h"
#include "host_backends/sdl_storage.h"

namespace {

std::vector<std::filesystem::path> ContentCandidates(const char* argv0) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  const auto dir = ec ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
  out.push_back(dir / "content");
  out.push_back(dir / ".." / "share" / "stampgame" / "content");
  out.emplace_back(STAMP_SOURCE_CONTENT_DIR);
  return out;
}

// Headless with only the bot's pictures to take, the offscreen renderer leaves the frame loop: the
// pictures draw their own frame when they are taken (a software-rendered frame costs tens of ms).
class DrawOnDemand final : public host::AppModule {
 public:
  DrawOnDemand(host::RenderModule*& render, const bool& enabled) : render_(render), enabled_(enabled) {}
  host::Status Attach(host::World& world, host::Platform& /*platform*/, const host::AppOptions& /*options*/) override {
    if (enabled_ && render_ != nullptr) render_->LeaveFrameLoop(world);
    return host::Status::Ok();
  }

 private:
  host::RenderModule*& render_;
  const bool& enabled_;
};

}  // namespace

int main(int argc, char** argv) {
  host::AppSetup setup;
  setup.appName = "stampgame";
  setup.title = "Stamp Rally";
  setup.description = "Stamp Rally: steer the stamping vehicle, stamp every cell, upgrade, move on.";
  setup.registerTypes = [] {
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterPhysicsTypes();
    host::RegisterAudioTypes();
    host::RegisterUiTypes();
    demo::RegisterDemoComponents();
    gallery::RegisterGalleryComponents();
    RegisterGameTypes();
  };
  setup.defaultScene = "scenes/game.scene.json";
  setup.contentCandidates = ContentCandidates(argv[0]);
  // Android: the content archive among the packaged assets and SDL's data folder (a no-op elsewhere).
  host::sdl::ConfigurePlatform(setup);
  // Modules in attach order (detached in reverse): analytics first, so events sent while the others
  // detach still reach its outbox; physics; rendering; input, user interface, ads, audio, haptics;
  // the game's run last, so its bot takes over the input source the input module set.
  host::RenderModule* render = nullptr;
  GameRunModule* game = nullptr;
  setup.modules.push_back([] { return std::make_unique<host::AnalyticsModule>(); });
  setup.modules.push_back(host::MakePhysicsModule);
  setup.modules.push_back([&render] {
    auto m = std::make_unique<host::RenderModule>();
    render = m.get();
    return m;
  });
  // Set with the platform: true when the run draws only the bot's pictures.
  bool drawOnDemand = false;
  setup.modules.push_back([&render, &drawOnDemand] { return std::make_unique<DrawOnDemand>(render, drawOnDemand); });
  setup.modules.push_back([] { return std::make_unique<host::InputModule>(host::sdl::MakeSdlInputSource); });
  setup.modules.push_back([] { return std::make_unique<host::UiModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::AdsModule>(); });
  setup.modules.push_back([] { return std::make_unique<host::AudioModule>(host::sdl::MakeSdlAudioDevice); });
  setup.modules.push_back([] { return std::make_unique<host::HapticsModule>(host::sdl::MakeSdlHaptics); });
  setup.modules.push_back([&render, &drawOnDemand, &game] {
    // The bot's screenshots: the frame the renderer has just drawn (or draws now, on demand), read
    // back as --screenshot reads it.
    auto m =
        std::make_unique<GameRunModule>([&render, &drawOnDemand](const std::filesystem::path& path) -> host::Status {
          host::GlesRenderer* r = render != nullptr ? render->renderer() : nullptr;
          if (r == nullptr) return host::Status::Fail("shot.no_renderer", "nothing is drawn in this run");
          if (drawOnDemand) r->Render();
          return render->CaptureFrame(path);
        });
    game = m.get();
    return m;
  });
  // The window unless --headless (without a display the game plays headless); headless with the
  // bot's screenshots, an offscreen context to draw them.
  setup.makePlatform = [&](const host::AppOptions& o) {
    const bool shots = game != nullptr && !game->options().autoplayShots.empty();
    auto platform = host::MakeAppPlatform(o, setup.title, shots ? "--autoplay-shots" : "");
    // --screenshot takes its frame from the frame loop, so the renderer stays in it then.
    drawOnDemand = platform != nullptr && shots && !platform->hasWindow() && o.screenshot.empty();
    return platform;
  };
  return host::RunApp(argc, argv, setup);
}
