#include "game/vehicle/face_camera.h"

// Not built yet: every operation does nothing.

void FaceCamera::Awake() {}
void FaceCamera::LateUpdate() {}
void FaceCamera::Describe(host::TypeBuilder<FaceCamera>& /*t*/) {}
