/*
 * Places two images from the shared joystick asset, converting its screen pixels into canvas
 * units. Awake resolves and pins the layout rectangles once and LateUpdate reuses them each frame.
 * A missing image or canvas is reported in Awake and then tolerated, so the remaining parts still
 * work.
 */
#include "framework/character/virtual_joy_stick_visual.h"

#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/vector2.h"
#include "host/scene/game_object.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

namespace {

// Pins both anchor corners to one spot, so the anchored position is a plain offset from the same
// origin the asset's pixels use. Null covers both a missing image and one without a rectangle.
host::RectTransform* PinnedRect(host::Image* image) {
  if (image == nullptr) return nullptr;
  auto* rect = image->GetComponent<host::RectTransform>();
  if (rect != nullptr) rect->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  return rect;
}

}  // namespace

void VirtualJoyStickVisual::Awake() {
  parentCanvas_ = GetComponentInParent<host::Canvas>(true);
  if (!parentCanvas_) {
    host::Log::Warning("character.no_canvas: '{}': no canvas above the joystick visual; drawn at scale 1",
                       gameObject().name());
  }
  mouseDownRectTransform_ = PinnedRect(mouseDownImage.Get());
  mouseCurrRectTransform_ = PinnedRect(mouseCurrImage.Get());
  if (!mouseDownRectTransform_ || !mouseCurrRectTransform_) {
    host::Log::Warning("character.no_image: '{}': a joystick image or its layout rectangle is missing",
                       gameObject().name());
  }
  SetShown(false);
}

// Can be const because it changes the referenced images, not this component.
void VirtualJoyStickVisual::SetShown(bool shown) const {
  if (host::Image* image = mouseDownImage.Get()) image->SetEnabled(shown);
  if (host::Image* image = mouseCurrImage.Get()) image->SetEnabled(shown);
}

void VirtualJoyStickVisual::LateUpdate() {
  const bool dragging = data && data->Dragging();
  SetShown(dragging);
  // Past this point data is known to be set, since dragging requires it.
  if (!dragging) return;
  float scale = 1.0f;
  if (const host::Canvas* canvas = parentCanvas_.Get()) {
    const float s = canvas->scaleFactor();
    // A zero, negative or non-finite factor would give unusable or mirrored positions, so scale 1
    // is kept for those.
    if (std::isfinite(s) && s > 0.0f) scale = s;
  }
  // At scale 2, a press at pixel (400, 300) is placed at (200, 150).
  const host::Vector3 down = data->MouseDown() / scale;
  const host::Vector3 current = data->ClampedCurrentMouse() / scale;
  if (host::RectTransform* rect = mouseDownRectTransform_.Get()) rect->SetAnchoredPosition({down.x, down.y});
  if (host::RectTransform* rect = mouseCurrRectTransform_.Get()) rect->SetAnchoredPosition({current.x, current.y});
}

void VirtualJoyStickVisual::Describe(host::TypeBuilder<VirtualJoyStickVisual>& t) {
  t.Field("data", &VirtualJoyStickVisual::data).Required();
  t.Field("mouseDownImage", &VirtualJoyStickVisual::mouseDownImage).Required();
  t.Field("mouseCurrImage", &VirtualJoyStickVisual::mouseCurrImage).Required();
}

}  // namespace Orvane
