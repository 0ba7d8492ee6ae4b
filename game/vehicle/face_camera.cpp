/*
 * Looks the main camera up once, in Awake, and copies its orientation in LateUpdate.
 */
#include "game/vehicle/face_camera.h"

#include "host/core/log.h"
#include "host/render/camera.h"

void FaceCamera::Awake() {
  if (host::Camera* cam = host::Camera::main(world())) {
    mainCameraTransform_ = &cam->transform();
  } else {
    host::Log::Warning("FaceCamera '{}': no main camera; the object keeps its orientation", gameObject().name());
  }
}

void FaceCamera::LateUpdate() {
  const host::Transform* cam = mainCameraTransform_.Get();
  if (cam == nullptr) return;
  host::Transform& self = transform();
  // Looking along the camera's forward axis, not at its position, keeps the object parallel to the
  // screen even off-centre.
  self.LookAt(self.position() + cam->forward(), cam->up());
}

void FaceCamera::Describe(host::TypeBuilder<FaceCamera>& /*t*/) {}
