#include "framework/ui/recycle_list_view.h"

#include <algorithm>
#include <cmath>

#include "host/core/log.h"
#include "host/scene/world.h"

namespace Orvane {

namespace {

// Coasting slows by this many units per frame every second (1 unit per frame per frame at 60 fps).
constexpr float kDecayPerSecond = 60.0f;
// Glides cover this many viewport heights per second.
constexpr float kGlideViewportsPerSecond = 5.0f;
// A release after the pointer rested this long (seconds) does not coast: the last drag step is old.
constexpr float kRestBeforeRelease = 0.05f;
// Bound of the design-time lengths, canvas units.
constexpr float kMaxLength = 100000.0f;

float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

template <class I>
I* Outer(const host::Ref<host::Component>& r) {
  host::Component* c = r.Get();
  if (c == nullptr || !c->isActiveAndEnabled() || c->isPendingDestroy()) return nullptr;
  return dynamic_cast<I*>(c);
}

}  // namespace

void RecycleListView::Describe(host::TypeBuilder<RecycleListView>& t) {
  t.Field("topRecycleDelayOffset", &RecycleListView::topRecycleDelayOffset).Range(0.0, kMaxLength);
  t.Field("botRecycleDelayOffset", &RecycleListView::botRecycleDelayOffset).Range(0.0, kMaxLength);
  t.Field("emitDragEvents", &RecycleListView::emitDragEvents);
  t.Field("beginDragHandler", &RecycleListView::beginDragHandler);
  t.Field("dragHandler", &RecycleListView::dragHandler);
  t.Field("endDragHandler", &RecycleListView::endDragHandler);
  t.Field("wheelStep", &RecycleListView::wheelStep).Range(0.0, kMaxLength);
}

void RecycleListView::Init(IHandler* handler) {
  handler_ = handler;
  auto* component = dynamic_cast<host::Component*>(handler);
  handlerIsComponent_ = component != nullptr;
  handlerComponent_ = component;
}

RecycleListView::IHandler* RecycleListView::Handler() {
  if (handlerIsComponent_ && !handlerComponent_) {
    handler_ = nullptr;
    handlerIsComponent_ = false;
  }
  return handler_;
}

void RecycleListView::AppendData(const std::vector<Data>& data) {
  if (Handler() == nullptr) {
    host::Log::Error("ui.list_no_handler: {}: RecycleListView got data before Init", gameObject().name());
    return;
  }
  if (walking_) {
    // From UpdateView (a list that loads more rows as its end shows): joins after this frame's walk,
    // which must not see its item list move.
    pending_.insert(pending_.end(), data.begin(), data.end());
    return;
  }
  items_.reserve(items_.size() + data.size());
  for (const Data& d : data) items_.push_back(ViewItem{d, 0.0f, {}, 0.0f, nullptr});
}

void RecycleListView::InsertAt(int index, Data data) {
  if (Handler() == nullptr) {
    host::Log::Error("ui.list_no_handler: {}: RecycleListView got data before Init", gameObject().name());
    return;
  }
  if (walking_ || index < 0 || index > ItemCount()) {
    host::Log::Error("ui.list_index: {}: RecycleListView cannot insert at {} of {} items{}", gameObject().name(), index,
                     ItemCount(), walking_ ? " while it lays out" : "");
    return;
  }
  items_.insert(items_.begin() + index, ViewItem{std::move(data), 0.0f, {}, 0.0f, nullptr});
  // Indices kept across frames go on naming the same items.
  for (int& i : live_) {
    if (i >= index) ++i;
  }
  if (targetScroll_ >= index) ++targetScroll_;
  if (lastFirstItemInVP_ >= index && ItemCount() > 1) ++lastFirstItemInVP_;
}

void RecycleListView::ClearData() {
  if (walking_) {
    host::Log::Error("ui.list_index: {}: RecycleListView cannot clear its items while it lays out",
                     gameObject().name());
    return;
  }
  for (ViewItem& item : items_) ReturnView(item);
  items_.clear();
  live_.clear();
  position_ = 0.0f;
  // A first-in-view index left from the old items would shift the new ones as they are measured.
  lastFirstItemInVP_ = 0;
  autoScroll_ = false;
  targetScroll_ = -1;
  endDragVelocity_ = 0.0f;
}

int RecycleListView::IndexOf(const Data& data) const {
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].data.get() == data.get()) return static_cast<int>(i);
  }
  return -1;
}

void RecycleListView::ScrollTo(const Data& data) {
  const int i = IndexOf(data);
  if (i < 0) return;
  targetScroll_ = i;
  autoScroll_ = true;
}

void RecycleListView::SetPositionTO(const Data& data) {
  const int i = IndexOf(data);
  if (i >= 0) SetPositionToIndex(i);
}

void RecycleListView::SetPositionToIndex(int index) {
  if (index < 0 || index >= ItemCount()) {
    host::Log::Error("ui.list_index: {}: RecycleListView has no item {} (of {})", gameObject().name(), index,
                     ItemCount());
    return;
  }
  float top = 0.0f;
  for (int i = 0; i < index; ++i) top += items_[static_cast<std::size_t>(i)].Height();
  position_ = top;
  lastFirstItemInVP_ = index;
  // A jump ends coasting and gliding: they would carry the content away from where it was put.
  endDragVelocity_ = 0.0f;
  autoScroll_ = false;
}

std::vector<host::GameObject*> RecycleListView::GetAllView() const {
  std::vector<host::GameObject*> out;
  for (const ViewItem& item : items_) {
    host::RectTransform* rt = item.rectTf.Get();
    if (rt == nullptr) continue;
    host::GameObject* go = &rt->gameObject();
    if (std::find(out.begin(), out.end(), go) == out.end()) out.push_back(go);
  }
  return out;
}

float RecycleListView::ViewportLength() {
  if (!selfLooked_) {
    selfLooked_ = true;
    selfRectTf_ = GetComponent<host::RectTransform>();
    if (!selfRectTf_) {
      host::Log::Warning("ui.list_no_rect: {}: RecycleListView needs a RectTransform on its object",
                         gameObject().name());
    }
  }
  host::RectTransform* rt = selfRectTf_.Get();
  return rt != nullptr ? rt->rect().height : -1.0f;
}

float RecycleListView::CanvasScale() {
  if (!canvasLooked_) {
    canvasLooked_ = true;
    canvas_ = GetComponentInParent<host::Canvas>();
  }
  const host::Canvas* c = canvas_.Get();
  const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
  return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

bool RecycleListView::InView(const ViewItem& item, float top, float viewport) const {
  const float t = position_ - top;
  return t - item.Height() <= topRecycleDelayOffset && t >= -viewport - botRecycleDelayOffset;
}

RecycleListView::Pool& RecycleListView::PoolFor(const host::GameObject* prefab) {
  for (Pool& p : cache_) {
    if (p.prefab == prefab) return p;
  }
  cache_.push_back(Pool{prefab, {}});
  return cache_.back();
}

bool RecycleListView::TakeView(std::size_t index) {
  IHandler* handler = Handler();
  if (handler == nullptr) return false;
  host::GameObject* prefab = handler->GetPrefab(items_[index].data);
  if (prefab == nullptr) {
    if (!warnedNoPrefab_) {
      warnedNoPrefab_ = true;
      host::Log::Warning("ui.list_no_prefab: {}: the handler gave no template for item {}; it stays without a view",
                         gameObject().name(), index);
    }
    return false;
  }
  Pool& pool = PoolFor(prefab);
  host::RectTransform* view = nullptr;
  while (view == nullptr && !pool.idle.empty()) {
    view = pool.idle.back().Get();  // views destroyed by someone else are dropped
    pool.idle.pop_back();
  }
  if (view != nullptr) {
    view->gameObject().SetActive(true);
  } else {
    if (prefab->GetComponent<host::RectTransform>() == nullptr) {
      if (!warnedNoRect_) {
        warnedNoRect_ = true;
        host::Log::Warning("ui.list_no_rect: {}: template '{}' has no RectTransform; its items stay without views",
                           gameObject().name(), prefab->name());
      }
      return false;
    }
    host::GameObject* clone = world().Instantiate(*prefab, &transform());
    clone->SetActive(true);
    view = clone->GetComponent<host::RectTransform>();
    ++createdViews_;
  }
  items_[index].rectTf = view;
  items_[index].prefab = prefab;
  handler->UpdateView(items_[index].data, view->gameObject());
  // The handler may have destroyed it.
  view = items_[index].rectTf.Get();
  if (view == nullptr) return false;
  // Twice: the first pass may size children that the second places.
  view->ApplyLayout();
  view->ApplyLayout();
  items_[index].height = view->rect().height;
  return true;
}

void RecycleListView::ReturnView(ViewItem& item) {
  host::RectTransform* view = item.rectTf.Get();
  item.rectTf = nullptr;
  if (view == nullptr) return;
  // The pool is the template the view was cloned from, even if the handler's answer for this data
  // has changed since: a view in another template's pool would show the wrong layout.
  Pool& pool = PoolFor(item.prefab);
  item.prefab = nullptr;
  view->gameObject().SetActive(false);
  pool.idle.emplace_back(view);
}

void RecycleListView::OnBeginDrag(const host::PointerEventData& e) {
  const host::Vector2 d = e.delta.Normalized();
  const bool owns = std::fabs(d.y) > 0.5f && !autoScroll_;  // within 60 degrees of vertical
  isDragging_ = owns;
  restSeconds_ = 0.0f;
  if (owns) {
    endDragVelocity_ = 0.0f;
  } else if (emitDragEvents) {
    if (auto* outer = Outer<host::IBeginDragHandler>(beginDragHandler)) outer->OnBeginDrag(e);
  }
}

void RecycleListView::OnDrag(const host::PointerEventData& e) {
  if (!isDragging_) {
    if (emitDragEvents) {
      if (auto* outer = Outer<host::IDragHandler>(dragHandler)) outer->OnDrag(e);
    }
    return;
  }
  const float delta = e.delta.y / CanvasScale();
  position_ += delta;
  endDragVelocity_ = delta;
  restSeconds_ = 0.0f;
}

void RecycleListView::OnEndDrag(const host::PointerEventData& e) {
  if (!isDragging_ && emitDragEvents) {
    if (auto* outer = Outer<host::IEndDragHandler>(endDragHandler)) outer->OnEndDrag(e);
  }
  if (isDragging_ && restSeconds_ > kRestBeforeRelease) endDragVelocity_ = 0.0f;
  isDragging_ = false;
}

void RecycleListView::OnScroll(const host::PointerEventData& e) {
  if (items_.empty() || e.scrollDelta.y == 0.0f) return;
  // Turned away from the user: earlier items come into view.
  position_ -= e.scrollDelta.y * wheelStep;
  endDragVelocity_ = 0.0f;
  autoScroll_ = false;
}

void RecycleListView::Update() {
  const float dt = time().deltaTime();
  if (isDragging_) restSeconds_ += dt;
  if (items_.empty()) return;
  const float viewport = ViewportLength();
  if (viewport < 0.0f) return;

  // Coasting.
  if (!isDragging_ && !autoScroll_) {
    const float sign = Sign(endDragVelocity_);
    const float s = std::fabs(endDragVelocity_) - kDecayPerSecond * dt;
    if (s > 0.0f) {
      endDragVelocity_ = sign * s;
      position_ += sign * s;
    } else {
      endDragVelocity_ = 0.0f;
    }
  }
  if (position_ < 0.0f) {
    position_ = 0.0f;
    endDragVelocity_ = 0.0f;
  }

  // Views of items that have left the band (at last frame's offsets) go back first, so items
  // coming in above the viewport, which the walk reaches before those leaving below, find them.
  for (int i : live_) {
    ViewItem& item = items_[static_cast<std::size_t>(i)];
    if (item.rectTf && !InView(item, item.localPos, viewport)) ReturnView(item);
  }
  live_.clear();

  walking_ = true;
  float l = 0.0f;
  int lastVisible = -1;
  int firstInView = -1;
  const std::size_t n = items_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (items_[i].rectTf) items_[i].height = items_[i].rectTf->rect().height;
    if (InView(items_[i], l, viewport)) {
      if (!items_[i].rectTf) {
        const float oldHeight = items_[i].Height();
        // An item above the first one in view that changes size moves the content by as much, so
        // what is in view stays put.
        if (TakeView(i) && static_cast<int>(i) < lastFirstItemInVP_) position_ += items_[i].Height() - oldHeight;
      }
      if (i > 0 && items_[i - 1].rectTf && !InView(items_[i - 1], items_[i - 1].localPos, viewport)) {
        ReturnView(items_[i - 1]);
        if (!live_.empty() && live_.back() == static_cast<int>(i) - 1) live_.pop_back();
      }
      lastVisible = static_cast<int>(i);
      if (firstInView < 0) firstInView = static_cast<int>(i);
    }
    ViewItem& item = items_[i];
    item.localPos = l;
    if (!InView(item, l, viewport)) {
      ReturnView(item);
    } else if (item.rectTf) {
      live_.push_back(static_cast<int>(i));
    }
    l += item.Height();
  }
  walking_ = false;

  // The end: the last item's bottom stops at the viewport's bottom. Also when nothing is in view at
  // all (the position was set past the end), which would otherwise leave the list empty for good.
  if ((lastVisible == static_cast<int>(n) - 1 || lastVisible < 0) && position_ - l > -viewport) {
    position_ = std::max(0.0f, l - viewport);
    endDragVelocity_ = 0.0f;
    autoScroll_ = false;
    // The walk found its first item in view at the old position. Kept, it would count the items now
    // in view as lying above it, and their first measuring would push the content on by their
    // heights (a list of unmeasured items set past its end ran off to the end). The items in view
    // at the end are the last ones, in a row.
    firstInView = -1;
    for (int i = static_cast<int>(n) - 1; i >= 0; --i) {
      const ViewItem& item = items_[static_cast<std::size_t>(i)];
      if (!InView(item, item.localPos, viewport)) break;
      firstInView = i;
    }
  }

  for (int i : live_) {
    ViewItem& item = items_[static_cast<std::size_t>(i)];
    if (host::RectTransform* rt = item.rectTf.Get()) rt->SetAnchoredPositionY(position_ - item.localPos);
  }

  if (autoScroll_) {
    if (targetScroll_ < 0 || targetScroll_ >= ItemCount()) {
      autoScroll_ = false;
    } else {
      const ViewItem& target = items_[static_cast<std::size_t>(targetScroll_)];
      if (InView(target, target.localPos, viewport)) {
        autoScroll_ = false;
      } else {
        // Never past the target: a long frame would otherwise jump over it and swing back and forth.
        const float distance = target.localPos - position_;
        const float step = dt * viewport * kGlideViewportsPerSecond;
        position_ += Sign(distance) * std::min(step, std::fabs(distance));
      }
    }
  }

  if (firstInView >= 0) lastFirstItemInVP_ = firstInView;

  if (!pending_.empty()) {
    std::vector<Data> more;
    more.swap(pending_);
    AppendData(more);
  }
}

}  // namespace Orvane
