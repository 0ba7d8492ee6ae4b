/*
 * Turns the root canvases of a world into one back-to-front list of graphics, and uses that list
 * both for drawing and for finding what lies under the pointer. Drawing walks the list forwards
 * and hit tests walk it backwards, each after a fresh layout pass. Pointer input runs through a
 * single press state: a press records its targets, moves are merely noted, and a flush turns them
 * into drag steps before the next press, scroll, release or end of the batch. Handlers may change
 * the scene, so targets are held as weak references and read again after calls.
 */
#include "host/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/ui/canvas.h"
#include "host/ui/canvas_group.h"
#include "host/ui/font.h"
#include "host/ui/graphic.h"
#include "host/ui/rect_mask.h"
#include "host/ui/rect_transform.h"

namespace host {

namespace {

// The common test for taking part: a disabled component, one on an inactive object or one waiting
// to be destroyed neither masks nor receives events.
bool Takes(const Component& c) { return c.isActiveAndEnabled() && !c.isPendingDestroy(); }

// The mask's rectangle in whole pixels, cut to `outer` when that clips already.
OverlayClip MaskClip(const RectTransform& rt, const OverlayClip& outer) {
  const Rect r = rt.screenRect();
  // Edges are rounded, not the width, so neighbours sharing an edge meet on the same pixel. With x
  // 10.4 and xMax 15.8 the clip runs from 10 to 16, 6 wide, although the width of 5.4 alone would
  // round to 5.
  int x0 = static_cast<int>(std::lround(r.x));
  int y0 = static_cast<int>(std::lround(r.y));
  int x1 = static_cast<int>(std::lround(r.xMax()));
  int y1 = static_cast<int>(std::lround(r.yMax()));
  if (outer.enabled) {
    x0 = std::max(x0, outer.x);
    y0 = std::max(y0, outer.y);
    x1 = std::min(x1, outer.x + outer.width);
    y1 = std::min(y1, outer.y + outer.height);
  }
  // Rectangles that do not overlap give a negative difference, held at 0: a mask over 0..10 inside
  // a clip over 20..30 gives x0 20, x1 10, width 0. The clip stays enabled, since a disabled one
  // would let everything through.
  return {true, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool InsideClip(const OverlayClip& clip, Vector2 p) {
  return !clip.enabled || (p.x >= static_cast<float>(clip.x) && p.x <= static_cast<float>(clip.x + clip.width) &&
                           p.y >= static_cast<float>(clip.y) && p.y <= static_cast<float>(clip.y + clip.height));
}

// The object itself or the nearest ancestor with a live component implementing I.
template <class I>
GameObject* FindHandler(GameObject* start) {
  // A null start falls straight through to the null result, so callers can pass a missed raycast
  // without a check.
  for (GameObject* go = start; go != nullptr;) {
    for (const auto& c : go->components()) {
      if (Takes(*c) && dynamic_cast<I*>(c.get()) != nullptr) return go;
    }
    Transform* p = go->transform().parent();
    go = p != nullptr ? &p->gameObject() : nullptr;
  }
  return nullptr;
}

// Calls f on every live component of `go` implementing I, in component order; handlers may add,
// remove or destroy components meanwhile.
// The list of targets comes from `scratch` (a handler may send again).
template <class I, class F>
void Send(ScratchPool<Ref<Component>>& scratch, GameObject* go, F&& f) {
  if (go == nullptr) return;
  // The targets are copied before any call, as a handler that adds or removes components would
  // upset a loop over the live list. Components added meanwhile are not called.
  std::vector<Ref<Component>> targets = scratch.Take();
  for (const auto& c : go->components()) {
    if (dynamic_cast<I*>(c.get()) != nullptr) targets.emplace_back(c.get());
  }
  for (const Ref<Component>& r : targets) {
    // Resolved and tested just before its own call, because an earlier handler may have destroyed
    // or disabled this component.
    Component* c = r.Get();
    if (c != nullptr && Takes(*c)) f(*dynamic_cast<I*>(c));
  }
  scratch.Give(std::move(targets));
}

}  // namespace

UiSystem::UiSystem() = default;
UiSystem::~UiSystem() = default;

void UiSystem::Install(World& world) {
  world_ = &world;
  world.AddSystem(this);
  world.SetService<UiSystem>(this);
  input_ = world.GetService<Input>();
  overlayHost_ = world.GetService<OverlayHost>();
  if (overlayHost_ != nullptr) overlayHost_->AddOverlaySource(this, kOverlayOrder);
}

void UiSystem::Uninstall() {
  if (overlayHost_ != nullptr) overlayHost_->RemoveOverlaySource(this);
  overlayHost_ = nullptr;
  if (world_ != nullptr) world_->RemoveSystem(this);
  input_ = nullptr;
}

// Loads a font on its first request and shares that instance afterwards. Null means failure, which
// callers must expect.
std::shared_ptr<Font> UiSystem::GetFont(const std::string& contentPath) {
  if (auto it = fonts_.find(contentPath); it != fonts_.end()) return it->second;
  const auto failedBefore = [&] {
    return std::find(failedFonts_.begin(), failedFonts_.end(), contentPath) != failedFonts_.end();
  };
  if (failedBefore()) return nullptr;
  const ContentSource* content = world_ != nullptr ? world_->GetService<ContentSource>() : nullptr;
  std::shared_ptr<Font> font;
  if (!ContentSource::CheckPath(contentPath)) {
    Log::Warning("ui.font: '{}' is not a path inside the content folder", contentPath);
  } else if (content == nullptr) {
    Log::Warning("ui.font: no content source in this world to read {} from", contentPath);
  } else if (auto r = Font::Load(*content, contentPath); !r) {
    Log::Warning("ui.font: {}", r.error().message);
  } else {
    font = r.value();
  }
  if (!font) {
    // Failures are remembered as well, so a bad path asked for every frame is tried and logged
    // once.
    failedFonts_.push_back(contentPath);
    return nullptr;
  }
  fonts_.emplace(contentPath, font);
  return font;
}

void UiSystem::AddCanvas(Canvas* canvas) {
  for (const Ref<Canvas>& c : canvases_) {
    if (c.Get() == canvas) return;
  }
  canvases_.emplace_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  // Entries whose canvas has died are dropped in the same sweep.
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& c) { return c.Get() == canvas || !c; });
}

// The result refers to one shared list that the next call refills, so do not keep it across
// another call. Nested canvases are left out because the walk from their root reaches their
// graphics.
const std::vector<Canvas*>& UiSystem::Canvases() const {
  canvasScratch_.clear();
  for (const Ref<Canvas>& r : canvases_) {
    Canvas* c = r.Get();
    if (c != nullptr && c->isActiveAndEnabled() && !c->isPendingDestroy() && c->isRootCanvas()) {
      canvasScratch_.push_back(c);
    }
  }
  // Stable insertion sort: a handful of canvases, and std::stable_sort would allocate its buffer
  // every frame.
  for (std::size_t i = 1; i < canvasScratch_.size(); ++i) {
    Canvas* c = canvasScratch_[i];
    std::size_t j = i;
    // The strict comparison keeps canvases of equal order as they were added: orders 5, 0, 5
    // become 0, first 5, second 5.
    for (; j > 0 && c->sortingOrder < canvasScratch_[j - 1]->sortingOrder; --j)
      canvasScratch_[j] = canvasScratch_[j - 1];
    canvasScratch_[j] = c;
  }
  return canvasScratch_;
}

// Runs before the graphics are collected, since mask clips and hit tests read the resulting
// rectangles.
void UiSystem::Layout() {
  for (Canvas* c : Canvases()) {
    if (const RectTransform* rt = c->rectTransform(); rt != nullptr) rt->LayoutSubtree();
  }
}

// Appends to `out` in drawing order without clearing it; the callers do that.
void UiSystem::CollectGraphics(std::vector<DrawItem>& out) {
  std::vector<Visit>& stack = visitScratch_;
  std::vector<Graphic*>& graphics = graphicScratch_;
  for (Canvas* canvas : Canvases()) {
    const float scale = canvas->scaleFactor();
    const Transform* above = canvas->transform().parent();
    const GameObject* aboveGo = above != nullptr ? &above->gameObject() : nullptr;
    // Depth-first in sibling order: parents under children, later siblings on top. Group values
    // are carried down the walk instead of being looked up per graphic.
    stack.clear();
    // A root canvas may still sit below ordinary objects, so groups above it supply the starting
    // alpha and raycast state. Without a parent these are 1 and true.
    stack.push_back({&canvas->gameObject(), aboveGo != nullptr ? CanvasGroup::EffectiveAlpha(*aboveGo) : 1.0f,
                     aboveGo == nullptr || CanvasGroup::EffectiveBlocksRaycasts(*aboveGo), OverlayClip{}});
    while (!stack.empty()) {
      // Copied before the pop, as the pushes below may reallocate the stack.
      const Visit v = stack.back();
      stack.pop_back();
      if (!v.go->activeInHierarchy() || v.go->isPendingDestroy()) continue;
      float alpha = 1.0f;
      bool blocks = true;
      bool ignoreParents = false;
      OverlayClip clip = v.clip;
      // Graphics are gathered first and emitted after the component loop, so a mask or group on
      // the same object applies to them whatever the component order.
      graphics.clear();
      for (const auto& c : v.go->components()) {
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g != nullptr) {
          graphics.push_back(g);
        } else if (const auto* mask = dynamic_cast<const RectMask*>(c.get()); mask != nullptr) {
          if (Takes(*mask)) {
            if (const auto* rt = v.go->GetComponent<RectTransform>()) clip = MaskClip(*rt, clip);
          }
        } else if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get());
                   group != nullptr && group->enabled() && !group->isPendingDestroy()) {
          alpha *= group->alpha();
          blocks = blocks && group->blocksRaycasts;
          ignoreParents = ignoreParents || group->ignoreParentGroups;
        }
      }
      // Group alphas multiply: 0.5 under an inherited 0.5 gives 0.25, or stays 0.5 when a group
      // here ignores its parents. The clip is inherited either way.
      if (!ignoreParents) {
        alpha *= v.alpha;
        blocks = blocks && v.blocks;
      }
      for (Graphic* g : graphics) {
        if (!g->isActiveAndEnabled() || g->isPendingDestroy() || g->rectTransform() == nullptr) continue;
        // Invisible graphics are dropped from the shared list, so they take no pointer hits
        // either.
        if (g->drawColor().a <= 0.0f || alpha <= 0.0f) continue;
        out.push_back({g, alpha, scale, blocks, clip});
      }
      // Pushed in reverse because the stack pops the last entry first. For children A and B, B
      // goes in before A, so A's whole subtree is emitted first and B ends up on top.
      const auto& children = v.go->transform().children();
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack.push_back({&(*it)->gameObject(), alpha, blocks, clip});
    }
  }
}

// Walking the drawing list backwards puts the topmost hit first.
std::vector<Graphic*> UiSystem::RaycastAll(Vector2 screenPoint) {
  Layout();
  std::vector<DrawItem>& items = raycastScratch_;
  items.clear();
  CollectGraphics(items);
  std::vector<Graphic*> hits;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (it->blocks && g->raycastTarget && InsideClip(it->clip, screenPoint) && g->HitTest(screenPoint))
      hits.push_back(g);
  }
  return hits;
}

// Stops at the first hit from the top. A graphic whose group does not block raycasts is passed
// over, and the point falls through to what lies beneath.
Graphic* UiSystem::RaycastTop(Vector2 screenPoint) {
  Layout();
  std::vector<DrawItem>& items = raycastScratch_;
  items.clear();
  CollectGraphics(items);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    Graphic* g = it->graphic;
    if (it->blocks && g->raycastTarget && InsideClip(it->clip, screenPoint) && g->HitTest(screenPoint)) return g;
  }
  return nullptr;
}

void UiSystem::DispatchPointer() {
  // Input may have been absent from the world when the system was installed, so it is looked up
  // again until found.
  if (input_ == nullptr && world_ != nullptr) input_ = world_->GetService<Input>();
  Layout();
  if (input_ != nullptr) ProcessPointerEvents(input_->frameEvents());
}

void UiSystem::OnObjectDestroyed(GameObject& /*go*/) {
  std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
}

// Consecutive moves merge into one drag step: moves to 10, 12 and 15 lead to a single flush at 15.
// Presses, scrolls and releases flush first, which keeps events in order.
void UiSystem::ProcessPointerEvents(const std::vector<InputEvent>& events) {
  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::PointerDown:
        FlushDrag();
        PressAt(e.position);
        break;
      case InputEvent::Kind::PointerMove:
        MoveTo(e.position);
        break;
      case InputEvent::Kind::PointerUp:
        ReleaseAt(e.position);
        break;
      case InputEvent::Kind::Scroll:
        ScrollAt(e.position, e.scroll);
        break;
      default:
        break;
    }
  }
  FlushDrag();
}

// Snapshots the press state as it stands, so callers build the event before clearing that state.
// Deltas are left for them to fill in.
PointerEventData UiSystem::MakeEvent(Vector2 p) const {
  PointerEventData e;
  e.position = p;
  e.pressPosition = pressPosition_;
  e.dragging = dragging_;
  e.hitObject = hitObject_;
  e.pressObject = pressObject_;
  return e;
}

void UiSystem::PressAt(Vector2 p) {
  if (pressing_) {
    // The release of the old press never came (focus lost, app sent to the background): end it
    // without a click, so nothing fires that the player did not finish.
    clickObject_ = nullptr;
    ReleaseAt(position_);
  }
  Graphic* top = RaycastTop(p);
  GameObject* hit = top == nullptr ? nullptr : &top->gameObject();
  pressing_ = true;
  dragging_ = false;
  moved_ = false;
  pressOnElement_ = hit != nullptr;
  pressPosition_ = position_ = lastDragPosition_ = p;
  hitObject_ = hit;
  GameObject* down = FindHandler<IPointerDownHandler>(hit);
  GameObject* click = FindHandler<IPointerClickHandler>(hit);
  // Without a down handler the click handler's object stands for the press, but it is sent no
  // OnPointerDown. The state is complete before the send, so handlers see the new press.
  pressObject_ = down != nullptr ? down : click;
  clickObject_ = click;
  dragObject_ = FindHandler<IDragHandler>(hit);
  if (down != nullptr) {
    const PointerEventData e = MakeEvent(p);
    Send<IPointerDownHandler>(sendScratch_, down, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  }
}

void UiSystem::MoveTo(Vector2 p) {
  if (!pressing_) return;
  if (p.x != position_.x || p.y != position_.y) moved_ = true;
  position_ = p;
}

void UiSystem::FlushDrag() {
  if (!pressing_ || !moved_) return;
  moved_ = false;
  GameObject* drag = dragObject_.Get();
  if (drag == nullptr) return;
  if (!dragging_) {
    // Distance is measured from the press, so small steps add up. With a threshold of 10, moves to
    // 4, 8 and 12 start the drag at 12; the first OnDrag also carries 12, because
    // lastDragPosition_ is still the press point.
    if (Vector2::Distance(position_, pressPosition_) < dragThreshold) return;
    dragging_ = true;
    // A drag taken by another object, such as a scrolling ancestor, ends the press with a
    // pointer-up and no click. If the pressed object handles the drag itself, its click remains
    // possible.
    if (pressObject_.Get() != drag) CancelPress(position_);
    PointerEventData e = MakeEvent(position_);
    e.delta = position_ - pressPosition_;
    Send<IBeginDragHandler>(sendScratch_, drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  PointerEventData e = MakeEvent(position_);
  e.delta = position_ - lastDragPosition_;
  lastDragPosition_ = position_;
  if (e.delta.x == 0.0f && e.delta.y == 0.0f) return;
  // Read again because OnBeginDrag may have destroyed the object; Send ignores null.
  Send<IDragHandler>(sendScratch_, dragObject_.Get(), [&](IDragHandler& h) { h.OnDrag(e); });
}

void UiSystem::CancelPress(Vector2 p) {
  GameObject* press = pressObject_.Get();
  // Built while pressObject_ is still set, so the event names it. Clearing comes before sending,
  // so a later release does not send a second pointer-up.
  const PointerEventData e = MakeEvent(p);
  pressObject_ = nullptr;
  clickObject_ = nullptr;
  Send<IPointerUpHandler>(sendScratch_, press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
}

void UiSystem::ScrollAt(Vector2 p, Vector2 notches) {
  // A drag step due before the wheel turned comes first, so handlers see them in order.
  FlushDrag();
  Graphic* top = RaycastTop(p);
  GameObject* hit = top == nullptr ? nullptr : &top->gameObject();
  GameObject* handler = FindHandler<IScrollHandler>(hit);
  if (handler == nullptr) return;
  PointerEventData e = MakeEvent(p);
  // MakeEvent filled in the object hit by the press; a scroll reports the one under the wheel.
  e.hitObject = hit;
  e.scrollDelta = notches;
  Send<IScrollHandler>(sendScratch_, handler, [&](IScrollHandler& h) { h.OnScroll(e); });
}

void UiSystem::ReleaseAt(Vector2 p) {
  if (!pressing_) return;
  // The release point counts as a last move, so its drag step arrives before the pointer-up. The
  // raycast comes after it and sees whatever the drag handlers moved.
  MoveTo(p);
  FlushDrag();
  Graphic* top = RaycastTop(p);
  GameObject* hit = top == nullptr ? nullptr : &top->gameObject();
  // Handlers may destroy any of these at once: each is read through its weak reference when used.
  const Ref<GameObject> press = pressObject_;
  const Ref<GameObject> click = clickObject_;
  // Kept only for a drag that began, so OnEndDrag does not follow a press that stayed within the
  // threshold.
  const Ref<GameObject> drag = dragging_ ? dragObject_ : Ref<GameObject>();
  PointerEventData e = MakeEvent(p);
  e.hitObject = hit;
  // The press is over before any handler runs, so a handler may start a new one.
  pressing_ = false;
  dragging_ = false;
  moved_ = false;
  pressOnElement_ = false;
  hitObject_ = nullptr;
  pressObject_ = nullptr;
  clickObject_ = nullptr;
  dragObject_ = nullptr;
  Send<IPointerUpHandler>(sendScratch_, press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  GameObject* clickNow = click.Get();
  // A click needs the release to lead up to the same handler as the press, so press and release
  // may hit different children of one button. The hit object is read again, as OnPointerUp may
  // have destroyed it.
  if (clickNow != nullptr && FindHandler<IPointerClickHandler>(e.hitObject.Get()) == clickNow) {
    Send<IPointerClickHandler>(sendScratch_, clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (GameObject* dragNow = drag.Get())
    Send<IEndDragHandler>(sendScratch_, dragNow, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
}

std::uint64_t UiSystem::AtlasGenerationSum() const {
  std::uint64_t sum = 0;
  for (const auto& [path, font] : fonts_) sum += font->atlasGeneration();
  return sum;
}

void UiSystem::BuildOverlay(OverlayDrawList& out) {
  Layout();
  std::vector<DrawItem>& items = drawScratch_;
  items.clear();
  CollectGraphics(items);
  const std::size_t v0 = out.vertices.size();
  const std::size_t i0 = out.indices.size();
  const std::size_t c0 = out.commands.size();
  // Populate may extend the last command already in the list, which the resizes cannot undo. If
  // that command grew from 30 indices to 36, its count is put back to 30 before the second pass.
  const std::uint32_t lastCount = c0 > 0 ? out.commands.back().indexCount : 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Generations only grow and fonts loaded meanwhile start at 0, so an unchanged sum means no
    // atlas changed.
    const std::uint64_t before = AtlasGenerationSum();
    for (const DrawItem& item : items) {
      GraphicDrawContext ctx{out, this, item.alpha, item.scale, item.clip};
      item.graphic->Populate(ctx);
    }
    if (AtlasGenerationSum() == before) break;
    // An atlas grew while building: earlier glyph uvs are stale, so build once more.
    out.vertices.resize(v0);
    out.indices.resize(i0);
    out.commands.resize(c0);
    if (c0 > 0) out.commands.back().indexCount = lastCount;
  }
  for (const auto& [path, font] : fonts_) font->FlushAtlas();
}

}  // namespace host
