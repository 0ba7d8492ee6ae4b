#pragma once
// UiModule: puts a UiSystem into the game's world (attach after the renderer and input modules, so
// it finds their services). RegisterUiTypes registers the user-interface components for content.
#include <memory>

#include "host/app/app_module.h"

namespace host {

class UiSystem;

class UiModule : public AppModule {
 public:
  UiModule();
  ~UiModule() override;
  Status Attach(World& world, Platform& platform, const AppOptions& options) override;
  void Detach(World& world) override;

  UiSystem& ui() { return *ui_; }

 private:
  std::unique_ptr<UiSystem> ui_;
};

// RectTransform, Canvas, CanvasGroup, Graphic, Image, RawImage, Text, Button, Slider,
// PointerEventBinding, RectMask (once per process; repeated calls do nothing).
void RegisterUiTypes();

}  // namespace host
