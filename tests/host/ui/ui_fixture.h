#pragma once
// A headless world with a user interface and one screen-overlay canvas, plus a component that
// records the pointer events it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/app/screen.h"
#include "host/content/content_source.h"
#include "host/input/input_event.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace host::test {

class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
 public:
  struct Entry {
    std::string what;
    Vector2 position;
    Vector2 delta;
  };
  std::vector<Entry> log;

  void OnPointerDown(const PointerEventData& e) override { log.push_back({"down", e.position, e.delta}); }
  void OnPointerUp(const PointerEventData& e) override { log.push_back({"up", e.position, e.delta}); }
  void OnPointerClick(const PointerEventData& e) override { log.push_back({"click", e.position, e.delta}); }
  void OnBeginDrag(const PointerEventData& e) override { log.push_back({"begin", e.position, e.delta}); }
  void OnDrag(const PointerEventData& e) override { log.push_back({"drag", e.position, e.delta}); }
  void OnEndDrag(const PointerEventData& e) override { log.push_back({"end", e.position, e.delta}); }

  // The event names in order, space separated.
  std::string Names() const {
    std::string s;
    for (const Entry& e : log) s += (s.empty() ? "" : " ") + e.what;
    return s;
  }
};

class UiFixture : public ::testing::Test {
 protected:
  UiFixture() {
    RegisterUiTypes();
    w.world.screen().SetSize(720, 1280);
    w.world.SetService<ContentSource>(&content);  // fonts
    ui.Install(w.world);
    canvasObject = w.Make("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
  }

  // An element under `parent` (the canvas by default) with point anchors at `anchor`, pivot at
  // its centre, the given anchored position and size.
  RectTransform* Element(const std::string& name, Vector2 anchoredPosition, Vector2 size, GameObject* parent = nullptr,
                         Vector2 anchor = {0.5f, 0.5f}) {
    GameObject* go = w.Make(name, parent != nullptr ? parent : canvasObject);
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(anchoredPosition);
    return rt;
  }
  // An image element whose centre is at a screen point (with the canvas at scale 1).
  Image* Box(const std::string& name, Vector2 screenCentre, Vector2 size, GameObject* parent = nullptr) {
    RectTransform* rt = Element(name, screenCentre, size, parent, {0.0f, 0.0f});
    return rt->gameObject().AddComponent<Image>();
  }

  void Events(const std::vector<InputEvent>& events) { ui.ProcessPointerEvents(events); }
  void Tap(Vector2 p) { Events({InputEvent::Down(p), InputEvent::Up(p)}); }

  FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};  // outlives the world
  UiSystem ui;  // outlives the world
  TestWorld w;
  GameObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
};

}  // namespace host::test
