/*
 * Computes UI rectangles from anchors, pivot and size relative to the parent, and keeps the
 * transform's local position in step with them. The link runs both ways: WriteTransform turns the
 * anchored position into a local position and remembers it in written_, and SyncFromTransform
 * turns a position changed elsewhere back into an anchored one. Setters therefore sync before
 * changing a value and write afterwards. An enabled root canvas on the same object takes over
 * instead, with its size coming from the screen and its placement from Canvas::FitScreen.
 */
#include "host/ui/rect_transform.h"

#include "host/app/screen.h"
#include "host/content/type_registry.h"
#include "host/scene/world.h"
#include "host/ui/canvas.h"

namespace host {

namespace {

Vector2 Xy(const Vector3& v) { return {v.x, v.y}; }
bool SameXy(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin_);
  t.Field("anchorMax", &RectTransform::anchorMax_);
  t.Field("pivot", &RectTransform::pivot_);
  t.Field("sizeDelta", &RectTransform::sizeDelta_);
  t.Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

Canvas* RectTransform::OwnCanvas() const {
  // Until this element has awoken the lookup is repeated; afterwards the answer is kept, even when
  // there is no canvas. Canvas::Awake updates it for a canvas that awakes later.
  if (!ownCanvasLooked_ || !hasAwoken()) {
    ownCanvas_ = GetComponent<Canvas>();
    ownCanvasLooked_ = hasAwoken();
  }
  return ownCanvas_.Get();
}

const RectTransform* RectTransform::ParentRectTransform() const {
  const Transform* parent = transform().parent();
  if (parent == nullptr) return nullptr;
  // Looks again after a change of parent or when the handle is empty, so a missing parent rect is
  // not remembered.
  if (parent != parentRtOf_ || !parentRt_) {
    parentRt_ = parent->gameObject().GetComponent<RectTransform>();
    parentRtOf_ = parent;
  }
  return parentRt_.Get();
}

bool RectTransform::IsDrivenByCanvas() const {
  const Canvas* c = OwnCanvas();
  return c != nullptr && c->enabled() && c->isRootCanvas();
}

Rect RectTransform::ParentRect() const {
  const RectTransform* prt = ParentRectTransform();
  return prt != nullptr ? prt->rect() : Rect{};
}

Rect RectTransform::rect() const {
  Vector2 size;
  if (IsDrivenByCanvas()) {
    const float s = OwnCanvas()->scaleFactor();
    const Screen& screen = world().screen();
    size = {static_cast<float>(screen.width()) / s, static_cast<float>(screen.height()) / s};
  } else {
    const Vector2 parentSize = ParentRect().size();
    // Anchors take a share of the parent and sizeDelta is added to it. In a parent 400 wide,
    // anchors 0 to 1 with sizeDelta -20 give 380, and pivot 0.5 puts x at -190. Local (0, 0) is
    // thus the pivot.
    size = Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
  }
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
  const Rect pr = ParentRect();
  // The reference is the point at the pivot's fraction between the anchors. Anchors 0 to 1 with
  // pivot 0.5 give the parent's centre, and an anchoredPosition of 0 puts the pivot there.
  const Vector2 a = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
  return pr.min() + Vector2::Scale(pr.size(), a);
}

void RectTransform::SyncFromTransform() const {
  // Before the first write there is nothing to compare with, so the initial position is not
  // mistaken for a move.
  if (!hasWritten_ || IsDrivenByCanvas()) return;
  const Vector2 local = Xy(transform().localPosition());
  if (SameXy(local, written_)) return;
  // Uses the current anchors and pivot, which is why setters call this before changing them.
  // Afterwards the same move would be measured from the wrong reference.
  anchoredPosition_ = local - AnchorReference();
  written_ = local;
}

void RectTransform::WriteTransform() const {
  // Templates and elements not alive yet keep their transform: their Awake places it.
  if (!hasAwoken()) return;
  if (IsDrivenByCanvas()) {
    OwnCanvas()->FitScreen();
    return;
  }
  const Vector2 local = AnchorReference() + anchoredPosition_;
  Transform& t = transform();
  const Vector3& cur = t.localPosition();
  // Layout owns x and y; z is kept as others set it.
  if (cur.x != local.x || cur.y != local.y) t.SetLocalPosition({local.x, local.y, cur.z});
  written_ = local;
  hasWritten_ = true;
}

void RectTransform::Awake() {
  if (IsDrivenByCanvas()) return;
  const Vector2 local = Xy(transform().localPosition());
  // A transform placed explicitly (a clone at a screen point) wins over the designed offset.
  if (local.x != 0.0f || local.y != 0.0f) anchoredPosition_ = local - AnchorReference();
  WriteTransform();
}

Vector2 RectTransform::anchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
  SyncFromTransform();
  anchoredPosition_ = v;
  WriteTransform();
}

// Reading y through anchoredPosition() syncs first, so a vertical move made on the transform is
// not lost.
void RectTransform::SetAnchoredPositionX(float x) { SetAnchoredPosition({x, anchoredPosition().y}); }
void RectTransform::SetAnchoredPositionY(float y) { SetAnchoredPosition({anchoredPosition().x, y}); }

// Layout inputs change: keep the anchored position, move the transform with the new reference.
void RectTransform::SetAnchorMin(Vector2 v) {
  SyncFromTransform();
  anchorMin_ = v;
  WriteTransform();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  SyncFromTransform();
  anchorMax_ = v;
  WriteTransform();
}
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  SyncFromTransform();
  anchorMin_ = min;
  anchorMax_ = max;
  WriteTransform();
}
void RectTransform::SetPivot(Vector2 v) {
  SyncFromTransform();
  pivot_ = v;
  WriteTransform();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  SyncFromTransform();
  sizeDelta_ = v;
  // Brings the ancestors and this element up to date, then the descendants, whose rectangles
  // derive from the size that just changed.
  ApplyLayout();
  LayoutSubtree();
}
void RectTransform::SetSize(Vector2 size) {
  const Vector2 parentSize = ParentRect().size();
  // Reverses the size formula in rect(): to be 380 wide in a parent of 400 with anchors 0 to 1,
  // sizeDelta becomes -20.
  SetSizeDelta(size - Vector2::Scale(parentSize, anchorMax_ - anchorMin_));
}

void RectTransform::ApplyLayout() const {
  // Ancestors first: their local positions place this one on the screen. Walked by recursion up
  // the chain of rect transforms rather than gathered into a list (a hit test asks every frame).
  if (const Transform* up = transform().parent()) {
    if (const auto* parent = up->gameObject().GetComponent<RectTransform>()) parent->ApplyLayout();
  }
  SyncFromTransform();
  WriteTransform();
}

// Places this element and then its active children recursively. The walk does not continue below a
// child without a RectTransform.
void RectTransform::LayoutSubtree() const {
  SyncFromTransform();
  WriteTransform();
  for (const Transform* child : transform().children()) {
    const GameObject& go = child->gameObject();
    if (!go.activeInHierarchy()) continue;
    // Elements that have not come alive yet take their place in their Awake.
    if (const auto* rt = go.GetComponent<RectTransform>(); rt != nullptr && rt->hasAwoken()) rt->LayoutSubtree();
  }
}

void RectTransform::GetWorldCorners(Vector2 (&out)[4]) const {
  ApplyLayout();
  Vector2 local[4];
  rect().GetCorners(local);
  for (int i = 0; i < 4; ++i) out[i] = Xy(transform().TransformPoint({local[i].x, local[i].y, 0.0f}));
}

// Gives the upright box around the four corners, so a 100x100 element turned by 45 degrees yields
// about 141x141.
Rect RectTransform::screenRect() const {
  Vector2 c[4];
  GetWorldCorners(c);
  Vector2 lo = c[0];
  Vector2 hi = c[0];
  for (const Vector2& p : c) {
    lo = Vector2::Min(lo, p);
    hi = Vector2::Max(hi, p);
  }
  return Rect::MinMax(lo, hi);
}

Vector2 RectTransform::ScreenToLocalPoint(Vector2 screenPoint) const {
  ApplyLayout();
  return Xy(transform().InverseTransformPoint({screenPoint.x, screenPoint.y, transform().position().z}));
}

bool RectTransform::IsCollapsed() const {
  const Vector3 s = transform().lossyScale();
  return s.x == 0.0f || s.y == 0.0f;
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  // The collapse check comes first because converting the point needs an invertible scale.
  return !IsCollapsed() && rect().Contains(ScreenToLocalPoint(screenPoint));
}

}  // namespace host
