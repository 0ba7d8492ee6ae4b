/*
 * Switches one RectTransform between the placement it was designed with and a configured landscape
 * one. Awake records the designed placement and runs the first check itself; after that Update
 * compares the screen's shape with state_ and calls Apply on a change.
 */
#include "game/hud/orientation_layout.h"

#include "host/app/screen.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/ui/rect_transform.h"

void OrientationLayout::Awake() {
  rect_ = GetComponent<host::RectTransform>();
  if (!rect_) {
    host::Log::Warning("hud.layout_no_rect: '{}' has an OrientationLayout but no RectTransform", gameObject().name());
    return;
  }
  const host::RectTransform& r = *rect_.Get();
  // Must be read before the first Apply, which may overwrite these values with the landscape ones.
  portrait_ = {r.anchorMin(), r.anchorMax(), r.pivot(), r.anchoredPosition(), r.sizeDelta()};
  Update();
}

void OrientationLayout::Update() {
  const host::Screen& screen = world().screen();
  const bool wide = IsLandscape(screen.width(), screen.height());
  // Unset lets the first check through whatever the orientation. A square screen, say 800 x 800,
  // counts as portrait.
  if (state_ != State::Unset && wide == landscape()) return;
  Apply(wide);
}

// Asks the screen rather than state_, so the answer is right even if the screen has turned and
// Update has not run yet.
host::Vector2 OrientationLayout::RestPosition() const {
  const host::Screen& screen = world().screen();
  return IsLandscape(screen.width(), screen.height()) ? landscapePosition : portrait_.position;
}

void OrientationLayout::Apply(bool wide) {
  host::RectTransform* r = rect_.Get();
  if (r == nullptr) return;
  const Placement p =
      wide ? Placement{landscapeAnchorMin, landscapeAnchorMax, landscapePivot, landscapePosition, landscapeSize}
           : portrait_;
  r->SetAnchors(p.anchorMin, p.anchorMax);
  r->SetPivot(p.pivot);
  r->SetSizeDelta(p.size);
  // Written last, so the element ends at this position whatever the setters above do to it.
  r->SetAnchoredPosition(p.position);
  state_ = wide ? State::Landscape : State::Portrait;
}

void OrientationLayout::Describe(host::TypeBuilder<OrientationLayout>& t) {
  t.Field("landscapeAnchorMin", &OrientationLayout::landscapeAnchorMin);
  t.Field("landscapeAnchorMax", &OrientationLayout::landscapeAnchorMax);
  t.Field("landscapePivot", &OrientationLayout::landscapePivot);
  t.Field("landscapePosition", &OrientationLayout::landscapePosition);
  t.Field("landscapeSize", &OrientationLayout::landscapeSize);
}
