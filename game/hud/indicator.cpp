#include "game/hud/indicator.h"

#include <cmath>

#include "host/app/screen.h"
#include "host/core/log.h"
#include "host/core/mathf.h"
#include "host/render/camera.h"
#include "host/scene/world.h"
#include "host/time/time.h"

namespace {

bool Finite(const host::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void Indicator::Describe(host::TypeBuilder<Indicator>& t) {
  t.Field("pivot", &Indicator::pivot);
  t.Field("clampedMagnitudePercentage", &Indicator::clampedMagnitudePercentage);
  t.Field("icon", &Indicator::icon);
}

void Indicator::Start() {
  const float width = static_cast<float>(world().screen().width());
  clampedMagnitude = std::isfinite(clampedMagnitudePercentage) ? clampedMagnitudePercentage * width * 0.5f : 0.0f;
  SetIconShown(false);
  rectTransform = GetComponent<host::RectTransform>();
}

void Indicator::Update() {
  if (!hasTarget_) return;  // idle: keeps its last position and visibility
  if (!target) {
    RemoveTarget();  // the target died: nothing left to point at
    return;
  }
  IndicateToTarget();
}

void Indicator::SetTarget(host::Transform* node) {
  target = node;
  hasTarget_ = node != nullptr;
}

void Indicator::RemoveTarget() {
  target = nullptr;
  hasTarget_ = false;
  SetIconShown(false);
}

void Indicator::SetRotation(const host::Quaternion& rotation) {
  if (host::RectTransform* p = pivot.Get()) p->transform().SetRotation(rotation);
}

bool Indicator::IsShown() const {
  const host::Image* i = icon.Get();
  return i != nullptr && i->enabled();
}

void Indicator::SetIconShown(bool shown) {
  if (host::Image* i = icon.Get()) i->SetEnabled(shown);
}

void Indicator::IndicateToTarget() {
  const host::Transform* t = target.Get();
  const host::Transform* vehicle = player.Get();
  if (t == nullptr || vehicle == nullptr) return;
  const host::Camera* cam = host::Camera::main(world());
  if (cam == nullptr) {
    if (!warnedCamera_) {
      host::Log::Warning("hud.indicator_no_camera: {}: no main camera to project the target; the arrow stays put",
                         gameObject().name());
      warnedCamera_ = true;
    }
    return;
  }

  const host::Vector3 s = cam->WorldToScreenPoint(t->position());
  if (!Finite(s)) return;  // the target lies in the camera's plane: no screen point this frame
  const host::Transform* parent = transform().parent();
  const host::Vector3 centre = parent != nullptr ? parent->position() : host::Vector3::Zero();
  const host::Screen& screen = world().screen();
  // Strictly inside: a target exactly on the edge counts as off screen.
  if (std::fabs(s.x - centre.x) * 2.0f < static_cast<float>(screen.width()) &&
      std::fabs(s.y - centre.y) * 2.0f < static_cast<float>(screen.height())) {
    SetIconShown(false);
    return;
  }

  const host::Vector3 from = vehicle->position();
  const host::Vector3 u = (t->position() - from).Normalized();
  if (u == host::Vector3::Zero()) return;  // the vehicle is on the target: no direction
  const host::Vector3 d = (cam->WorldToScreenPoint(from + u) - cam->WorldToScreenPoint(from)).Normalized();
  if (!Finite(d) || d == host::Vector3::Zero()) return;
  const host::Vector3 offset = d * clampedMagnitude;

  // d has offset's direction (and keeps it when the radius is 0).
  SetRotation(host::Quaternion::LookRotation(d, host::Vector3{0.0f, 0.0f, -1.0f}));
  const host::Vector3 goal = centre + offset;
  if (!Finite(goal)) return;
  if (IsShown()) {
    const host::Vector3 next =
        host::Vector3::SmoothDamp(transform().position(), goal, vel, kSmoothTime, host::kInfinity, time().deltaTime());
    if (Finite(next) && Finite(vel)) {
      transform().SetPosition(next);
    } else {
      vel = host::Vector3::Zero();
      transform().SetPosition(goal);
    }
  } else {
    // Appearing: straight onto the circle, and a glide that starts at rest.
    vel = host::Vector3::Zero();
    transform().SetPosition(goal);
    SetIconShown(true);
  }
}
