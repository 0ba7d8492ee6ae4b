/*
 * Fits a canvas to the screen by working out how many pixels one canvas unit covers, then placing
 * and scaling the transform to match. OnEnable registers with the UiSystem that Awake looked up
 * and fits a root canvas at once. RectTransform calls FitScreen again when it writes the transform
 * of such a canvas, and divides the screen size by the same scaleFactor to get its rectangle.
 */
#include "host/ui/canvas.h"

#include <cmath>

#include "host/app/screen.h"
#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/scene/world.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_system.h"

namespace host {

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder);
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("constantScaleFactor", &Canvas::constantScaleFactor);
}

float Canvas::scaleFactor() const {
  const Screen& screen = world().screen();
  const float w = static_cast<float>(screen.width());
  const float h = static_cast<float>(screen.height());
  if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
    // Blending the logarithms keeps a 2x wider and 2x narrower screen symmetric.
    const float lw = std::log2(w / referenceResolution.x);
    const float lh = std::log2(h / referenceResolution.y);
    // Weight 0 follows the width and 1 the height. A 1920x1080 screen against a 960x1080 reference
    // gives lw 1 and lh 0, so m 0.5 yields 2^0.5, about 1.41.
    const float m = Clamp01(matchWidthOrHeight);
    return std::exp2(lw + (lh - lw) * m);
  }
  return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
}

// Disabled canvases above do not count, so toggling an outer canvas changes the answer for those
// inside it.
bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (const auto* c = t->gameObject().GetComponent<Canvas>(); c != nullptr && c->enabled()) return false;
  }
  return true;
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::FitScreen() const {
  const RectTransform* rt = rectTransform();
  if (rt == nullptr) return;
  const float s = scaleFactor();
  const Screen& screen = world().screen();
  const Vector3 pivotOnScreen{rt->pivot().x * static_cast<float>(screen.width()),
                              rt->pivot().y * static_cast<float>(screen.height()), 0.0f};
  Transform& t = transform();
  Vector3 scale{s, s, 1.0f};
  if (const Transform* p = t.parent(); p != nullptr) {
    const Vector3 ps = p->lossyScale();
    // Cancels the parent's world scale: s 2 under a parent scaled by 4 gives 0.5. A zero parent
    // scale is treated as 1 to avoid dividing by zero.
    scale = {s / (ps.x != 0.0f ? ps.x : 1.0f), s / (ps.y != 0.0f ? ps.y : 1.0f), 1.0f};
    if (!(t.position() == pivotOnScreen)) t.SetPosition(pivotOnScreen);
  } else if (!(t.localPosition() == pivotOnScreen)) {
    t.SetLocalPosition(pivotOnScreen);
  }
  if (!(t.localScale() == scale)) t.SetLocalScale(scale);
}

void Canvas::Awake() {
  ui_ = world().GetService<UiSystem>();
  if (RectTransform* rt = rectTransform(); rt != nullptr) {
    // The rect may already have remembered that it has no canvas, so its cached answer is replaced
    // here.
    rt->ownCanvas_ = this;
    rt->ownCanvasLooked_ = rt->hasAwoken();
  }
}

void Canvas::OnEnable() {
  if (ui_ != nullptr) ui_->AddCanvas(this);
  // Placed at once, so elements created before the first layout find their screen positions.
  if (isRootCanvas()) FitScreen();
}

void Canvas::OnDisable() {
  if (ui_ != nullptr) ui_->RemoveCanvas(this);
}

}  // namespace host
