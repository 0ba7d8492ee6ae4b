#pragma once
// A headless world with a user interface and one screen-overlay canvas (720 x 1280 pixels), for
// the framework's widgets; pointer input is handed to the user interface one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/ui/ui_types.h"
#include "host/app/screen.h"
#include "host/content/content_source.h"
#include "host/input/input_event.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace ui_kit_test {

class UiKitFixture : public ::testing::Test {
 protected:
  UiKitFixture() {
    host::RegisterUiTypes();
    Orvane::RegisterUiTypes();
    w.world.screen().SetSize(720, 1280);
    w.world.SetService<host::ContentSource>(&content);
    ui.Install(w.world);
    canvasObject = w.Make("Canvas");
    canvasObject->AddComponent<host::RectTransform>();
    canvas = canvasObject->AddComponent<host::Canvas>();
  }

  // An element under `parent` (the canvas by default), point anchors at the parent's centre.
  host::RectTransform* Element(const std::string& name, host::Vector2 anchoredPosition, host::Vector2 size,
                               host::GameObject* parent = nullptr) {
    host::GameObject* go = w.Make(name, parent != nullptr ? parent : canvasObject);
    auto* rt = go->AddComponent<host::RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
  }
  // The same with an Image, so that it takes the pointer.
  host::RectTransform* Box(const std::string& name, host::Vector2 anchoredPosition, host::Vector2 size,
                           host::GameObject* parent = nullptr) {
    host::RectTransform* rt = Element(name, anchoredPosition, size, parent);
    rt->gameObject().AddComponent<host::Image>();
    return rt;
  }

  // One frame's pointer events, then the frame.
  void Frame(const std::vector<host::InputEvent>& events, double dt = host::test::TestWorld::kFrame) {
    ui.ProcessPointerEvents(events);
    w.Frames(1, dt);
  }
  void Tap(host::Vector2 p) { Frame({host::InputEvent::Down(p), host::InputEvent::Up(p)}); }

  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};  // outlives the world
  host::UiSystem ui;                                            // outlives the world
  host::test::TestWorld w;
  host::GameObject* canvasObject = nullptr;
  host::Canvas* canvas = nullptr;
};

}  // namespace ui_kit_test
