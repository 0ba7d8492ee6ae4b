#pragma once
// CameraDepthTextureMode: sets the depth-texture mode of the camera on its own object
// (host::Camera::depthTextureMode, flags: 1 depth, 2 depth and normals, 4 motion vectors) to its
// design-time setting, on creation and whenever SetDepthTextureMode changes it. An object without
// a camera is a content mistake: one warning, nothing set.
//
// Content: {"type": "CameraDepthTextureMode", "depthTextureMode": 3}
#include "host/content/type_registry.h"
#include "host/render/camera.h"
#include "host/scene/component.h"

namespace Orvane {

class CameraDepthTextureMode : public host::Component {
 public:
  // Depth and depth-and-normals by default.
  int depthTextureMode = host::Camera::kDepth | host::Camera::kDepthNormals;

  // Stores the mode (flags within 0..host::Camera::kDepthTextureAll; others are refused with an
  // error) and applies it at once.
  void SetDepthTextureMode(int mode);
  // Applies depthTextureMode to the camera on this object.
  void Apply();

  void Awake() override;

  static void Describe(host::TypeBuilder<CameraDepthTextureMode>& t);
};

}  // namespace Orvane
