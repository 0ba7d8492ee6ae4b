#pragma once
// FaceCamera: a billboard. After all per-frame steps the object takes the main camera's
// orientation (it looks along the camera's forward axis with the camera's up).
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class FaceCamera : public host::Component {
 public:
  host::Transform* mainCameraTransform() const { return mainCameraTransform_.Get(); }

  void Awake() override;
  void LateUpdate() override;

  static void Describe(host::TypeBuilder<FaceCamera>& t);

 private:
  host::Ref<host::Transform> mainCameraTransform_;
};
