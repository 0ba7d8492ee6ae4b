#include "game/vehicle/follow_framing.h"

#include <algorithm>
#include <cmath>

#include "host/app/screen.h"
#include "host/core/log.h"
#include "host/render/virtual_camera.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/ui/canvas.h"

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}  // namespace

float FollowFraming::HudFraction(float hudBottom, float scaleFactor, int screenHeight) {
  if (!(hudBottom > 0.0f) || !(scaleFactor > 0.0f) || screenHeight < 1) return 0.0f;
  return std::min(hudBottom * scaleFactor / static_cast<float>(screenHeight), kMaxHudFraction);
}

FollowFraming::Framing FollowFraming::Frame(float hudFraction, float referenceFraction, float fieldOfView,
                                            float maxDistanceScale) {
  Framing f;
  const float share = std::clamp(hudFraction, 0.0f, kMaxHudFraction);
  // The free band spans clip-space y from -1 to 1 - 2·share; its centre, -share, lies
  // atan(share · tan(fov / 2)) below the optical axis.
  const float halfTan = std::tan(std::clamp(fieldOfView, 1.0f, 170.0f) * 0.5f * kDegToRad);
  f.pitchUpDegrees = std::atan(share * halfTan) / kDegToRad;
  // The free band's angular height shrinks with 1 - share; moving back by the ratio keeps the
  // ground it shows as wide as at the reference share.
  const float reference = std::clamp(referenceFraction, 0.0f, kMaxHudFraction);
  const float pullBack = (1.0f - reference) / (1.0f - share);
  f.distanceScale = std::clamp(pullBack, 1.0f, std::max(maxDistanceScale, 1.0f));
  return f;
}

void FollowFraming::Awake() {
  camera_ = GetComponent<host::VirtualCamera>();
  if (!camera_) host::Log::Warning("camera.framing_no_camera: '{}' has no VirtualCamera to frame", gameObject().name());
  if (!hudCanvas)
    host::Log::Warning("camera.framing_no_canvas: '{}' has no HUD canvas; the view is not framed", gameObject().name());
  designRotation_ = transform().rotation();
  if (const host::VirtualCamera* cam = camera_.Get()) designOffset_ = cam->followOffset;
  // Where the design pose's axis meets the target's height: the point a pull-back keeps centred.
  const host::Vector3 forward = designRotation_ * host::Vector3::Forward();
  designAim_ = forward.y < -1e-3f ? designOffset_ + forward * (designOffset_.y / -forward.y) : host::Vector3{};
  if (const host::Canvas* canvas = hudCanvas.Get(); canvas != nullptr && canvas->referenceResolution.y > 0.0f) {
    referenceFraction_ = std::clamp(hudBottom / canvas->referenceResolution.y, 0.0f, kMaxHudFraction);
  }
}

void FollowFraming::LateUpdate() {
  host::VirtualCamera* cam = camera_.Get();
  const host::Canvas* canvas = hudCanvas.Get();
  if (cam == nullptr || canvas == nullptr) return;
  const host::Screen& screen = world().screen();
  const bool landscape = screen.width() > screen.height() && landscapeHudBottom > 0.0f;
  const float share = HudFraction(landscape ? landscapeHudBottom : hudBottom, canvas->scaleFactor(), screen.height());
  framing_ = Frame(share, referenceFraction_, cam->fieldOfView, maxDistanceScale);
  // Pitch about the camera's own right axis: up is a negative angle about it.
  transform().SetRotation(designRotation_ *
                          host::Quaternion::AngleAxis(-framing_.pitchUpDegrees, host::Vector3::Right()));
  cam->followOffset = designAim_ + (designOffset_ - designAim_) * framing_.distanceScale;
}

void FollowFraming::Describe(host::TypeBuilder<FollowFraming>& t) {
  t.Field("hudCanvas", &FollowFraming::hudCanvas);
  t.Field("hudBottom", &FollowFraming::hudBottom).Range(0.0f, 10000.0f);
  t.Field("landscapeHudBottom", &FollowFraming::landscapeHudBottom).Range(0.0f, 10000.0f);
  t.Field("maxDistanceScale", &FollowFraming::maxDistanceScale).Range(1.0f, 10.0f);
}
