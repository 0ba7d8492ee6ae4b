#pragma once
// RenderModule: the app module that draws. It always sets the RenderScene service; then
//   - on the SDL window platform: the GLES 3 renderer on the window's context;
//   - headless with --screenshot: the same renderer on an offscreen EGL context (SDL's offscreen
//     driver, e.g. Mesa's surfaceless platform), drawing every frame so the picture is the game's;
//   - headless otherwise: nothing draws (no OverlayHost service; overlay sources are not asked),
//     but a DrawListSystem builds each frame's draw list in the render step.
// With --summary, the summary gets "render": the draw calls and triangles of each frame's draw
// list (median and maximum over the frames; docs/render.md), the same figures with or without a GPU.
// With --screenshot FILE it writes the frame at game time --screenshot-at (default 0) as a PNG,
// once, after the world's step and before the platform presents it.
// While the renderer draws the frames it is the ScreenCapture service's writer (game code's screenshots).
#include <filesystem>
#include <memory>
#include <string>

#include "host/app/app_module.h"
#include "host/render/draw_list_system.h"

namespace host {

class GlesRenderer;
class DrawListSystem;
class RenderScene;
class SdlPlatform;

class RenderModule final : public AppModule {
 public:
  RenderModule();
  ~RenderModule() override;

  Status Attach(World& world, Platform& platform, const AppOptions& options) override;
  void Detach(World& world) override;
  void AfterFrame(World& world) override;

  // Null in a run that draws nothing.
  GlesRenderer* renderer() const { return renderer_.get(); }
  // Takes the renderer out of the frame loop (it then draws only when called, e.g. for a picture);
  // a DrawListSystem builds the frames' lists in its place.
  void LeaveFrameLoop(World& world);
  // Writes the frame last drawn as an opaque PNG at `path`; fails in a run that draws nothing.
  Status CaptureFrame(const std::filesystem::path& path) const;
  bool screenshotTaken() const { return screenshotTaken_; }
  // Fails when a screenshot was asked for and none was written.
  Status Outcome() const override;
  // The draw list's figures ("render": draw calls and triangles per frame) when --summary asked.
  void AddFigures(nlohmann::json& summary) const override;

 private:
  // Headless with --summary: a DrawListSystem builds the list the figures count.
  void AttachHeadlessList(World& world);
  std::unique_ptr<RenderScene> scene_;
  std::unique_ptr<SdlPlatform> offscreen_;
  std::unique_ptr<GlesRenderer> renderer_;
  std::string appName_;  // the prefix of its messages to the user
  std::unique_ptr<DrawListSystem> headlessList_;  // in the frame loop when the renderer is not
  RenderFrameFigures figures_;
  bool recordFigures_ = false;  // --summary asked for
  std::uint64_t recordedFrame_ = 0;
  std::string screenshotPath_;
  double screenshotAt_ = 0;
  bool screenshotTaken_ = false;
  bool screenshotWritten_ = false;
  bool attached_ = false;  // the renderer is in the frame loop
};

}  // namespace host
