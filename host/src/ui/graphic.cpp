/*
 * Gives drawable UI elements their shared geometry: a cached link to the object's RectTransform, a
 * hit test in local space and the conversion of local corners to screen points.
 */
#include "host/ui/graphic.h"

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/ui/rect_transform.h"

namespace host {

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color);
  t.Field("raycastTarget", &Graphic::raycastTarget);
}

void Graphic::Awake() {
  if (rectTransform() == nullptr) {
    Log::Warning("ui.no_rect: {} has a graphic but no RectTransform; it is not drawn", gameObject().name());
  }
}

RectTransform* Graphic::rectTransform() const {
  if (RectTransform* r = rect_.Get(); r != nullptr) return r;
  // Runs again while the handle is empty, so a RectTransform added later is still found.
  rect_.Reset(GetComponent<RectTransform>());
  return rect_.Get();
}

bool Graphic::HitTest(Vector2 screenPoint) const {
  const RectTransform* rt = rectTransform();
  // A zero scale has no inverse, so a collapsed element is rejected before the point is converted.
  if (rt == nullptr || rt->IsCollapsed()) return false;
  // The element's own z puts the point in its plane.
  const Vector3 local = transform().InverseTransformPoint({screenPoint.x, screenPoint.y, transform().position().z});
  return rt->rect().Contains({local.x, local.y});
}

void Graphic::LocalToScreen(const Vector2 (&local)[4], Vector2 (&out)[4]) const {
  const Matrix4x4& m = transform().localToWorldMatrix();
  for (int i = 0; i < 4; ++i) {
    const Vector3 p = m.MultiplyPoint3x4({local[i].x, local[i].y, 0.0f});
    out[i] = {p.x, p.y};
  }
}

}  // namespace host
