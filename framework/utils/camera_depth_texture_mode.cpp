/*
 * Copies a stored mode onto the camera of the same object. Awake and SetDepthTextureMode both go
 * through Apply, which looks the camera up on each call, so code that assigns the public field
 * directly must call Apply itself.
 */
#include "framework/utils/camera_depth_texture_mode.h"

#include "host/core/log.h"

namespace Orvane {

void CameraDepthTextureMode::SetDepthTextureMode(int mode) {
  if (mode < 0 || mode > host::Camera::kDepthTextureAll) {
    host::Log::Error("utils.depth_mode: {}: depth texture mode {} is outside 0..{}; kept {}", gameObject().name(), mode,
                     host::Camera::kDepthTextureAll, depthTextureMode);
    return;
  }
  // Stored before Apply, so the new mode is kept even when no camera is found.
  depthTextureMode = mode;
  Apply();
}

void CameraDepthTextureMode::Apply() {
  auto* camera = GetComponent<host::Camera>();
  if (camera == nullptr) {
    host::Log::Warning("utils.no_camera: {}: CameraDepthTextureMode needs a Camera on the same object",
                       gameObject().name());
    return;
  }
  camera->depthTextureMode = depthTextureMode;
}

void CameraDepthTextureMode::Awake() { Apply(); }

void CameraDepthTextureMode::Describe(host::TypeBuilder<CameraDepthTextureMode>& t) {
  t.Field("depthTextureMode", &CameraDepthTextureMode::depthTextureMode).Range(0, host::Camera::kDepthTextureAll);
  t.Call("Apply", &CameraDepthTextureMode::Apply);
}

}  // namespace Orvane
