/*
 * Finds a world's cameras and converts points between world, viewport and pixel space. Enabling a
 * camera enters it in the registry that main and allCameras read, and disabling takes it out. Both
 * directions of conversion use the transform's position and rotation without scale, and carry view
 * depth in z, so a point can be projected and brought back.
 */
#include "host/render/camera.h"

#include <cmath>

#include "host/app/screen.h"
#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/scene/enabled_registry.h"
#include "host/scene/world.h"

namespace host {

Camera* Camera::main(const World& world) {
  // If several enabled cameras have the tag, registry order decides.
  for (Camera* c : EnabledRegistry<Camera>::In(world)) {
    if (c->gameObject().CompareTag(kMainCameraTag)) return c;
  }
  return nullptr;
}

const std::vector<Camera*>& Camera::allCameras(const World& world) { return EnabledRegistry<Camera>::In(world); }

Camera::~Camera() = default;

void Camera::OnEnable() { enabled_.Enter(this, world()); }

void Camera::OnDisable() { enabled_.Leave(); }

int Camera::pixelWidth() const { return world().screen().width(); }
int Camera::pixelHeight() const { return world().screen().height(); }
float Camera::aspect() const {
  const Screen& screen = world().screen();
  // Without the casts, integer division would turn 1920 / 1080 into 1.
  return static_cast<float>(screen.width()) / static_cast<float>(screen.height());
}

Matrix4x4 Camera::ViewMatrix() const {
  // The inverse of the camera's placement without scale: a scaled camera object views the same.
  const Transform& t = transform();
  return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix(float aspectRatio) const {
  return Matrix4x4::Perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 view = ViewMatrix().MultiplyPoint3x4(world);
  const Vector4 clip = ProjectionMatrix() * Vector4(view, 1.0f);
  // Clip w is the view depth; at the eye itself the point has no projection.
  const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
  // Moves -1..1 to 0..1, so the view's centre lands on 0.5. A negative z marks a point behind the
  // camera, whose x and y are mirrored.
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  // The view-space point at depth z whose projection is the pixel.
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // Pixel 480 of 1920 becomes 0.25 * 2 - 1 = -0.5.
  const float ndcX = screen.x / static_cast<float>(pixelWidth()) * 2.0f - 1.0f;
  const float ndcY = screen.y / static_cast<float>(pixelHeight()) * 2.0f - 1.0f;
  // Half the view's height at depth z is tanHalf * z: with a 90 degree field of view and z = 10 it
  // is 10, so ndcY 0.5 gives y = 5. Depth is measured along the view axis, not as distance from
  // the eye.
  const Vector3 view{ndcX * tanHalf * aspect() * screen.z, ndcY * tanHalf * screen.z, screen.z};
  const Transform& t = transform();
  return t.position() + t.rotation() * view;
}

Ray Camera::ScreenPointToRay(const Vector2& pixel) const {
  // The near plane must lie in front of the eye: at 0 both points coincide and the ray has no
  // direction.
  const Vector3 onNear = ScreenToWorldPoint({pixel.x, pixel.y, nearClipPlane});
  return Ray(onNear, onNear - transform().position());
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("backgroundColor", &Camera::backgroundColor);
  t.Field("depth", &Camera::depth);
  t.Field("depthTextureMode", &Camera::depthTextureMode).Range(0, kDepthTextureAll);
}

}  // namespace host
