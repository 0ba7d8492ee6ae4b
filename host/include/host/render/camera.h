#pragma once
// Camera: a perspective view of the scene from its object's transform (looking along its forward
// axis, +z, with its up axis as screen up). A world's main camera is its enabled camera on an
// object tagged "MainCamera" (the first one enabled, when there are several).
//
// Screen points are pixels with the origin at the lower left of its world's Screen. The conversions
// here are backend-free: the renderer draws with exactly ViewMatrix() and ProjectionMatrix().
#include "host/core/color.h"
#include "host/core/matrix4x4.h"
#include "host/core/ray.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/enabled_registry.h"

namespace host {

template <class T>
class TypeBuilder;
class World;

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  float fieldOfView = 60.0f;     // vertical, full angle, degrees
  float nearClipPlane = 0.3f;    // world units along forward, > 0
  float farClipPlane = 1000.0f;  // world units along forward, > nearClipPlane
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  // Kept for content that sets it; the renderer draws the main camera's view only.
  float depth = 0.0f;

  // Which depth textures the camera is asked to provide (flags, combinable). Stored and reported
  // for components that ask for them; the renderer draws no depth texture of its own yet.
  enum DepthTextureFlags : int { kDepthNone = 0, kDepth = 1, kDepthNormals = 2, kMotionVectors = 4 };
  static constexpr int kDepthTextureAll = kDepth | kDepthNormals | kMotionVectors;
  int depthTextureMode = kDepthNone;

  // The main camera of `world`, or nullptr when no enabled camera there carries the tag.
  static Camera* main(const World& world);
  // Every enabled camera of `world`, in the order they were enabled.
  static const std::vector<Camera*>& allCameras(const World& world);

  ~Camera() override;

  // Drawable size (its world's Screen) in pixels, and its aspect width / height.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to view space: the camera at the origin looking down +z, up +y, right +x.
  Matrix4x4 ViewMatrix() const;
  // View to clip space for `aspect` (width / height); see Matrix4x4::Perspective.
  Matrix4x4 ProjectionMatrix(float aspectRatio) const;
  Matrix4x4 ProjectionMatrix() const { return ProjectionMatrix(aspect()); }

  // (x px, y px, distance along the camera's forward axis). Points behind the camera give a
  // negative z; their x and y are mirrored as the projection leaves them.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  // The world point at pixel (x, y) and `z` world units along forward (the inverse of the above).
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // (0..1, 0..1, distance along forward) across the drawable area.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  // A ray from the near plane through the pixel (origin lower left), pointing away from the camera.
  Ray ScreenPointToRay(const Vector2& pixel) const;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Camera>& t);

 private:
  EnabledEntry<Camera> enabled_;  // its place among its world's enabled ones
};

}  // namespace host
