#pragma once
// CameraBrain: on the main camera; every frame's late step (after every LateUpdate) it picks the
// enabled VirtualCamera of highest priority and places its own transform (and the field of view
// of the Camera on its object) at that camera's pose. When the pick changes it blends from the
// pose it showed to the new camera's live pose over `blendTime` seconds, eased in and out; the
// last blend frame lands exactly on the new pose. The first camera it ever shows is cut to. A
// change of pick during a blend starts a new blend from the pose shown at that moment.
// Without any enabled virtual camera it leaves its transform alone.
#include <memory>

#include "host/core/event.h"
#include "host/render/virtual_camera.h"
#include "host/scene/component.h"

namespace host {

class Camera;
template <class T>
class TypeBuilder;

class CameraBrain : public Component {
 public:
  // --- design-time settings
  float blendTime = 2.0f;        // seconds; 0 cuts
  bool ignoreTimeScale = false;  // blends in unscaled time when set

  CameraBrain();
  ~CameraBrain() override;

  // The camera shown (the blend's destination while blending); nullptr when none.
  VirtualCamera* activeVirtualCamera() const { return active_.Get(); }
  bool isBlending() const { return blending_; }
  // 0..1 through the current blend (eased); 1 when not blending.
  float blendWeight() const;
  // The pose placed on the transform by the last late step.
  const CameraPose& currentPose() const { return pose_; }
  // Runs the pick and the blend now with a step of `deltaTime` seconds (the late step calls it).
  void ManualUpdate(float deltaTime);

  // (incoming, outgoing): raised when the shown camera changes; outgoing is nullptr on the first.
  Event<VirtualCamera*, VirtualCamera*> OnCameraActivated;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<CameraBrain>& t);

 private:
  class LateStepHook;
  void Apply(const CameraPose& pose);

  std::unique_ptr<LateStepHook> hook_;
  Ref<VirtualCamera> active_;
  Ref<VirtualCamera> outgoing_;  // blend source while it stays live
  CameraPose from_;              // blend source when the outgoing camera is gone or mid-blend
  CameraPose pose_;
  float blendElapsed_ = 0.0f;
  float blendDuration_ = 0.0f;
  bool blending_ = false;
  bool fromFixed_ = false;  // blend from from_ rather than the outgoing camera's live pose
  Ref<Camera> camera_;      // the Camera on this object, for the field of view
};

}  // namespace host
