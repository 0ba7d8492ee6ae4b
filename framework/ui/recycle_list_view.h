#pragma once
// RecycleListView: a vertical scrolling list for long lists of items of varying height. Only the
// items in or near the viewport (its own layout rectangle) have views; views of items that scroll
// out go to a pool per template and are reused, so scrolling clones nothing once the pools hold
// enough views and never destroys any.
//
//   list->Init(this);                      // the owner implements RecycleListView::IHandler
//   list->AppendData(rows);                // opaque items, compared by identity
//
// Geometry, in canvas units: `Position()` is how far the content is scrolled up (0: the first item's
// top at the viewport's top). An item sits localPos below the content's top and takes its view's
// height plus a gap of 1. For an item, T = Position() - localPos is its top's offset from the
// viewport's top (positive: above); it counts as in view when [T - Height, T] meets
// [-(viewport height) - botRecycleDelayOffset, topRecycleDelayOffset]. Views hang from the top of
// the viewport: a view's anchored y is set to T each frame, x is left as the template has it, so
// templates anchor at the top (anchor and pivot y = 1).
//
// Scrolling: a vertical drag (within 60 degrees of vertical) moves the content with the pointer;
// after the release it coasts on at the last drag step's speed (units per frame), slowing by 60
// units per second per frame, and stops hard at both ends. The mouse wheel moves it wheelStep per
// notch. ScrollTo glides to an item at five viewport heights per second; SetPositionTO and
// SetPositionToIndex jump. With emitDragEvents, drags that are not vertical go to the outer
// handlers (a horizontal pager around the list).
//
// The host draws no clipping: views in the recycle bands and the parts of views at the edges show
// outside the viewport, so a scene covers the bands (or keeps the offsets at 0 and frames the list).
#include <cstddef>
#include <memory>
#include <vector>

#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/ui/canvas.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

class RecycleListView : public host::Component,
                        public host::IBeginDragHandler,
                        public host::IDragHandler,
                        public host::IEndDragHandler,
                        public host::IScrollHandler {
 public:
  // An item: whatever the owner shows; the list compares items by the object's address only.
  using Data = std::shared_ptr<const void>;

  // Implemented by the list's owner.
  class IHandler {
   public:
    virtual ~IHandler() = default;
    // The template whose clones show this item; also the key of the reuse pool. nullptr: the item
    // gets no view (logged once per list).
    virtual host::GameObject* GetPrefab(const Data& data) = 0;
    // Fills `holder` (a clone of GetPrefab(data), possibly showing another item before) with data.
    virtual void UpdateView(const Data& data, host::GameObject& holder) = 0;
  };

  // One per data item, in display order.
  struct ViewItem {
    Data data;
    float height = 0.0f;                       // of its view's rectangle when last measured; 0 until then
    host::Ref<host::RectTransform> rectTf;     // its current view, none while it has none
    float localPos = 0.0f;                     // its top's distance below the content's top
    const host::GameObject* prefab = nullptr;  // the template rectTf was cloned from: its pool
    // The room it takes: its view's height plus a gap of 1.
    float Height() const { return height + 1.0f; }
  };

  // Design-time settings.
  float topRecycleDelayOffset = 0.0f;  // band above the viewport in which items keep views, canvas units
  float botRecycleDelayOffset = 0.0f;  // band below it
  bool emitDragEvents = false;         // pass drags the list does not take to the outer handlers
  // The outer handlers: components implementing IBeginDragHandler / IDragHandler / IEndDragHandler.
  host::Ref<host::Component> beginDragHandler;
  host::Ref<host::Component> dragHandler;
  host::Ref<host::Component> endDragHandler;
  float wheelStep = 60.0f;  // canvas units per wheel notch

  // Sets the handler; must come before any data. A handler that is a component is dropped when it
  // is destroyed (items keep their views; new ones get none).
  void Init(IHandler* handler);
  // Appends one item per element, in order.
  void AppendData(const std::vector<Data>& data);
  // Inserts one item at 0..ItemCount(); another index logs ui.list_index and changes nothing.
  void InsertAt(int index, Data data);
  // Returns every view to its pool and removes every item; the content goes back to the top.
  void ClearData();
  int ItemCount() const { return static_cast<int>(items_.size()); }
  float Position() const { return position_; }
  void SetPosition(float position) { position_ = position; }
  // Glides until the first item with this data is in view (nothing when there is none).
  void ScrollTo(const Data& data);
  // Jumps so that the first item with this data is at the top (nothing when there is none).
  void SetPositionTO(const Data& data);
  // The same by index (0..ItemCount() - 1; another logs ui.list_index and changes nothing).
  void SetPositionToIndex(int index);
  // The views attached to items now (each once).
  std::vector<host::GameObject*> GetAllView() const;
  // The items in display order (their views, heights and offsets as of the last frame).
  const std::vector<ViewItem>& Items() const { return items_; }
  // Index of the first item in view in the last frame.
  int LastFirstItemInVP() const { return lastFirstItemInVP_; }
  // Current coasting speed, canvas units per frame (signed: > 0 scrolls up).
  float EndDragVelocity() const { return endDragVelocity_; }
  bool IsDragging() const { return isDragging_; }
  bool IsAutoScrolling() const { return autoScroll_; }
  // Views made so far (attached and pooled), for tests and benchmarks.
  int CreatedViewCount() const { return createdViews_; }

  void OnBeginDrag(const host::PointerEventData& e) override;
  void OnDrag(const host::PointerEventData& e) override;
  void OnEndDrag(const host::PointerEventData& e) override;
  void OnScroll(const host::PointerEventData& e) override;
  void Update() override;

  static void Describe(host::TypeBuilder<RecycleListView>& t);

 private:
  struct Pool {
    const host::GameObject* prefab;
    std::vector<host::Ref<host::RectTransform>> idle;
  };
  IHandler* Handler();
  float ViewportLength();
  float CanvasScale();
  bool InView(const ViewItem& item, float top, float viewport) const;
  Pool& PoolFor(const host::GameObject* prefab);
  // Takes a view for the item from its pool or clones one; false when it cannot have one.
  bool TakeView(std::size_t index);
  void ReturnView(ViewItem& item);
  int IndexOf(const Data& data) const;
  bool PassesOuter(const host::Component* handler) const { return emitDragEvents && handler != nullptr; }

  // The text's fields.
  bool autoScroll_ = false;
  int targetScroll_ = -1;   // index of the item glided to
  bool isDragging_ = true;  // no coasting until the first drag has ended
  float endDragVelocity_ = 0.0f;
  float position_ = 0.0f;
  host::Ref<host::Canvas> canvas_;
  bool canvasLooked_ = false;
  host::Ref<host::RectTransform> selfRectTf_;
  bool selfLooked_ = false;
  int lastFirstItemInVP_ = 0;
  std::vector<ViewItem> items_;
  std::vector<Pool> cache_;  // a handful of templates: a list beats a map
  IHandler* handler_ = nullptr;
  host::Ref<host::Component> handlerComponent_;  // set when the handler is a component
  bool handlerIsComponent_ = false;

  // Seconds the pointer has rested during the drag: a release after a rest does not coast.
  float restSeconds_ = 0.0f;
  std::vector<int> live_;  // indices of items with views after the last walk
  int createdViews_ = 0;
  bool warnedNoPrefab_ = false;
  bool warnedNoRect_ = false;
  bool walking_ = false;       // Update is walking the items: their list must not move
  std::vector<Data> pending_;  // appended during the walk
};

}  // namespace Orvane
