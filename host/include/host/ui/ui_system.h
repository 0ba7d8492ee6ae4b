#pragma once
// UiSystem: the user interface of one world. A world system and a world service:
// - DispatchPointer (phase 3, after input is sampled): lays the canvases out, then turns this
//   frame's pointer events (from the Input service, or those handed to ProcessPointerEvents) into
//   down / up / click / drag notifications for the topmost element under the pointer that takes
//   them, and wheel events into scroll notifications (see pointer_events.h).
// - BuildOverlay (asked by the renderer's OverlayHost when there is one): lays out again and adds
//   every drawn graphic to the overlay, canvas by canvas, in hierarchy order, batched by texture.
// Runs without a renderer: headless runs and tests dispatch and lay out without drawing.
//
//   host::UiSystem ui;                 // outlives the world: components call it while it dies
//   ui.Install(world);
//
// Canvases register themselves (looking the service up in Awake), so Install before loading.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/scratch_pool.h"
#include "host/core/vector2.h"
#include "host/input/input_event.h"
#include "host/render/overlay.h"
#include "host/scene/world.h"
#include "host/ui/pointer_events.h"

namespace host {

class Canvas;
class Font;
class Graphic;
class Input;

class UiSystem : public WorldSystem, public OverlaySource {
 public:
  // The overlay order the user interface draws at (after other overlay sources of lower order).
  static constexpr int kOverlayOrder = 100;

  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // Adds the system and the service to the world and the overlay source to its OverlayHost (if
  // any). Uninstall undoes the system and overlay parts; the service stays set for teardown.
  void Install(World& world);
  void Uninstall();

  // A font read from the world's ContentSource service, loaded once; nullptr (and one log line)
  // when it cannot be.
  std::shared_ptr<Font> GetFont(const std::string& contentPath);

  // Pixels the pointer must move from the press point before a drag begins.
  float dragThreshold = 10.0f;

  // Lays out every canvas now (done before dispatching and drawing).
  void Layout();
  // Handles pointer events as one frame's worth (tests, tools); moves are merged into one drag
  // step per frame.
  void ProcessPointerEvents(const std::vector<InputEvent>& events);
  // Graphics that would take the pointer at a screen point, topmost first.
  std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
  // The topmost of them (RaycastAll's first), nullptr when none; allocates nothing once warmed up.
  Graphic* RaycastTop(Vector2 screenPoint);
  // True when a graphic that takes pointer events is under the point.
  bool IsPointerOverElement(Vector2 screenPoint) { return RaycastTop(screenPoint) != nullptr; }
  // True while a press that began on an element is held.
  bool isPressing() const { return pressing_ && pressOnElement_; }

  // WorldSystem
  void DispatchPointer() override;
  void OnObjectDestroyed(GameObject& go) override;
  // OverlaySource
  void BuildOverlay(OverlayDrawList& out) override;

  // Canvases call these from OnEnable / OnDisable.
  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);
  // Enabled canvases in drawing order (sortingOrder, then enabling order); valid until the next
  // call.
  const std::vector<Canvas*>& Canvases() const;

 private:
  struct DrawItem {
    Graphic* graphic;
    float alpha;       // canvas groups
    float scale;       // the canvas scale factor
    bool blocks;       // canvas groups let it take the pointer
    OverlayClip clip;  // RectMasks above it
  };
  struct Visit {
    const GameObject* go;
    float alpha;  // canvas groups above this object
    bool blocks;
    OverlayClip clip;
  };
  // Every drawn graphic of every root canvas, in drawing order (bottom first).
  void CollectGraphics(std::vector<DrawItem>& out);
  // The atlas generations of every loaded font added up.
  std::uint64_t AtlasGenerationSum() const;
  void PressAt(Vector2 p);
  void MoveTo(Vector2 p);
  void FlushDrag();
  void ReleaseAt(Vector2 p);
  void CancelPress(Vector2 p);
  void ScrollAt(Vector2 p, Vector2 notches);
  PointerEventData MakeEvent(Vector2 p) const;

  World* world_ = nullptr;
  Input* input_ = nullptr;
  OverlayHost* overlayHost_ = nullptr;
  std::unordered_map<std::string, std::shared_ptr<Font>> fonts_;
  std::vector<std::string> failedFonts_;

  std::vector<Ref<Canvas>> canvases_;  // in enabling order

  // Reused from frame to frame so that laying out and drawing do not allocate once warmed up.
  mutable std::vector<Canvas*> canvasScratch_;
  std::vector<DrawItem> drawScratch_;
  std::vector<Visit> visitScratch_;
  std::vector<Graphic*> graphicScratch_;
  std::vector<DrawItem> raycastScratch_;     // hit tests' own: they may run between drawing's uses
  ScratchPool<Ref<Component>> sendScratch_;  // pointer handlers' targets, per event

  // The press in progress.
  bool pressing_ = false;
  bool dragging_ = false;
  bool moved_ = false;  // moves since the last drag step
  bool pressOnElement_ = false;
  Vector2 pressPosition_;
  Vector2 position_;
  Vector2 lastDragPosition_;
  Ref<GameObject> hitObject_;
  Ref<GameObject> pressObject_;  // took the down
  Ref<GameObject> clickObject_;  // click handler found at the press
  Ref<GameObject> dragObject_;   // drag handler found at the press
};

}  // namespace host
