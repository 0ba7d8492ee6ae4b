#include "host_backends/render_module.h"

#include <cstdio>
#include <cstdlib>

#include "host/app/screen.h"
#include "host/app/summary.h"
#include "host/core/log.h"
#include "host/render/png.h"
#include "host/render/render_scene.h"
#include "host/scene/world.h"
#include "host/storage/screen_capture.h"
#include "host_backends/gles_renderer.h"
#include "host_backends/sdl_platform.h"

namespace host {

RenderModule::RenderModule() : scene_(std::make_unique<RenderScene>()) {}

RenderModule::~RenderModule() {
  // GL objects go while their context still exists: the renderer first, then an offscreen context.
  renderer_.reset();
  offscreen_.reset();
}

void RenderModule::AddFigures(nlohmann::json& summary) const {
  if (recordFigures_) summary["render"] = figures_.Summary();
}

Status RenderModule::Attach(World& world, Platform& platform, const AppOptions& options) {
  world.SetService<RenderScene>(scene_.get());
  appName_ = options.appName;
  screenshotPath_ = options.screenshot;
  screenshotAt_ = options.screenshotAt < 0 ? 0.0 : options.screenshotAt;
  recordFigures_ = !options.summary.empty();
  auto* window = dynamic_cast<SdlPlatform*>(&platform);
  if (window == nullptr || !window->isOpen()) {
    if (screenshotPath_.empty()) {
      AttachHeadlessList(world);
      return Status::Ok();
    }
    SdlWindowOptions o;
    o.offscreen = true;
    o.hidden = true;
    o.resizable = false;
    offscreen_ = std::make_unique<SdlPlatform>(o);
    if (Status s = offscreen_->Open(); !s) {
      offscreen_.reset();
      return Status::Fail("render.offscreen",
                          "a headless screenshot needs an offscreen OpenGL ES 3 context through EGL (Mesa's "
                          "surfaceless platform): " +
                              s.error().message);
    }
  }
  if (offscreen_ != nullptr) offscreen_->Serve(&world);
  renderer_ = std::make_unique<GlesRenderer>(world, *scene_);
  if (Status s = renderer_->Initialize(); !s) {
    renderer_.reset();
    return s;
  }
  world.AddSystem(renderer_.get());
  world.SetService<OverlayHost>(renderer_.get());
  world.SetService<GlesRenderer>(renderer_.get());
  attached_ = true;
  // Game code's screenshots (ScreenCapture) are written from the frames this renderer draws.
  world.OwnedService<ScreenCapture>().SetWriter(
      [this](const std::filesystem::path& path) { return CaptureFrame(path); });
  return Status::Ok();
}

void RenderModule::LeaveFrameLoop(World& world) {
  if (!attached_) return;
  world.RemoveSystem(renderer_.get());
  attached_ = false;
  // Frames are no longer drawn one by one: a capture would read a stale picture.
  world.OwnedService<ScreenCapture>().SetWriter(nullptr);
  AttachHeadlessList(world);
}

void RenderModule::AttachHeadlessList(World& world) {
  // The summary's figures are its only reader: a run without --summary builds no list headless.
  if (!recordFigures_) return;
  headlessList_ = std::make_unique<DrawListSystem>(world, *scene_);
  world.AddSystem(headlessList_.get());
}

void RenderModule::Detach(World& world) {
  // The services stay set: renderers and overlay sources unregister while the world tears down.
  if (attached_) world.RemoveSystem(renderer_.get());
  if (auto* capture = world.GetService<ScreenCapture>()) capture->SetWriter(nullptr);
  attached_ = false;
  if (offscreen_ != nullptr) offscreen_->Serve(nullptr);
  if (headlessList_) world.RemoveSystem(headlessList_.get());
  if (!screenshotPath_.empty() && !screenshotTaken_) {
    Log::Error("screenshot.missed: the run ended before game time {:.3f} s; no screenshot written to {}", screenshotAt_,
               screenshotPath_);
    std::fprintf(stderr, "%s: no screenshot: the run ended before game time %.3f s\n", appName_.c_str(), screenshotAt_);
  }
}

void RenderModule::AfterFrame(World& world) {
  if (recordFigures_) {
    // The list this frame's render step built (none when the step did not render).
    const DrawList* list = headlessList_ ? &headlessList_->list() : attached_ ? &renderer_->drawList() : nullptr;
    const std::uint64_t frame = world.time().frameCount();
    if (list != nullptr && list->frame == frame && frame != recordedFrame_) {
      figures_.Record(*list);
      recordedFrame_ = frame;
      // HOST_DUMP_DRAWS=<frame>: that frame's draws on stderr, to see what the draw calls are.
      if (const char* dump = std::getenv("HOST_DUMP_DRAWS");
          dump != nullptr && std::strtoull(dump, nullptr, 10) == frame) {
        std::fprintf(stderr, "draws of frame %llu (%d calls, %d shadow, static batch baked %d times):\n%s",
                     static_cast<unsigned long long>(frame), list->DrawCalls(), list->ShadowDrawCalls(),
                     list->staticBakes, list->Describe().c_str());
      }
    }
  }
  if (attached_) {
    if (auto* capture = world.GetService<ScreenCapture>()) capture->WritePending();
  }
  if (renderer_ == nullptr || screenshotPath_.empty() || screenshotTaken_) return;
  if (world.time().time() < screenshotAt_ - 1e-9) return;
  screenshotTaken_ = true;
  if (Status s = CaptureFrame(screenshotPath_); !s) {
    Log::Error("screenshot.write: cannot write {}: {}", screenshotPath_, s.error().message);
    std::fprintf(stderr, "%s: cannot write the screenshot %s: %s\n", appName_.c_str(), screenshotPath_.c_str(),
                 s.error().message.c_str());
    return;
  }
  screenshotWritten_ = true;
  Log::Info("screenshot.saved: {} ({}x{}) at game time {:.3f} s", screenshotPath_, world.screen().width(),
            world.screen().height(), world.time().time());
}

Status RenderModule::CaptureFrame(const std::filesystem::path& path) const {
  if (renderer_ == nullptr) return Status::Fail("shot.no_renderer", "nothing is drawn in this run");
  int w = 0;
  int h = 0;
  std::vector<std::uint8_t> rgba;
  renderer_->ReadPixels(w, h, rgba);
  // The picture is opaque whatever the framebuffer kept in alpha.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return WritePng(path, w, h, rgba);
}

Status RenderModule::Outcome() const {
  if (screenshotPath_.empty() || screenshotWritten_) return Status::Ok();
  return Status::Fail("screenshot.missing", "no screenshot was written to " + screenshotPath_);
}

}  // namespace host
