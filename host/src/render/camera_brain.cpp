#include "host/render/camera_brain.h"

#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/render/camera.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/tween/tween.h"

namespace host {

// Runs the brain in the world's late step, after every LateUpdate.
class CameraBrain::LateStepHook final : public WorldSystem {
 public:
  explicit LateStepHook(CameraBrain& brain) : brain_(brain) {}
  void LateStep() override {
    const Time& t = brain_.time();
    brain_.ManualUpdate(brain_.ignoreTimeScale ? t.unscaledDeltaTime() : t.deltaTime());
  }

 private:
  CameraBrain& brain_;
};

namespace {

CameraPose Blend(const CameraPose& a, const CameraPose& b, float w) {
  CameraPose p;
  p.position = Vector3::LerpUnclamped(a.position, b.position, w);
  p.rotation = Quaternion::Slerp(a.rotation, b.rotation, w);
  p.fieldOfView = LerpUnclamped(a.fieldOfView, b.fieldOfView, w);
  return p;
}

}  // namespace

CameraBrain::CameraBrain() = default;

CameraBrain::~CameraBrain() {
  // Destroyed without OnDisable (teardown): the world may already be gone with its system list.
  hook_.reset();
}

void CameraBrain::Describe(TypeBuilder<CameraBrain>& t) {
  t.Field("blendTime", &CameraBrain::blendTime);
  t.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
}

void CameraBrain::Awake() {
  camera_.Reset(GetComponent<Camera>());
  pose_.position = transform().position();
  pose_.rotation = transform().rotation();
}

void CameraBrain::OnEnable() {
  if (!hook_) hook_ = std::make_unique<LateStepHook>(*this);
  world().AddSystem(hook_.get());
}

void CameraBrain::OnDisable() {
  if (hook_) world().RemoveSystem(hook_.get());
}

float CameraBrain::blendWeight() const {
  if (!blending_ || blendDuration_ <= 0.0f) return 1.0f;
  return EaseValue(Ease::InOutQuad, Clamp01(blendElapsed_ / blendDuration_));
}

void CameraBrain::ManualUpdate(float deltaTime) {
  VirtualCamera* best = VirtualCamera::Highest(world());
  if (best == nullptr) {
    // Nothing to show: keep the last pose, and blend into the next camera from it.
    if (active_) {
      from_ = pose_;
      fromFixed_ = true;
    }
    active_.Reset();
    blending_ = false;
    return;
  }
  if (best != active_.Get()) {
    VirtualCamera* previous = active_.Get();
    const bool first = previous == nullptr && !fromFixed_;
    if (first || blendTime <= 0.0f) {
      blending_ = false;
    } else {
      // From the pose shown now when mid-blend or when the old camera is gone; else from the
      // old camera's live pose, which keeps moving during the blend.
      fromFixed_ = blending_ || previous == nullptr;
      from_ = pose_;
      outgoing_.Reset(previous);
      blending_ = true;
      blendElapsed_ = 0.0f;
      blendDuration_ = blendTime;
      deltaTime = 0.0f;  // the blend's first frame shows its start
    }
    active_.Reset(best);
    OnCameraActivated.Raise(best, previous);
  }
  for (VirtualCamera* v : {active_.Get(), outgoing_.Get()}) {
    if (v != nullptr && v->isLive()) v->UpdatePose();
  }
  const CameraPose target = best->State();
  if (blending_) {
    blendElapsed_ += deltaTime;
    if (blendElapsed_ >= blendDuration_) {
      blending_ = false;
      outgoing_.Reset();
    }
  }
  if (!blending_) {
    Apply(target);
    return;
  }
  VirtualCamera* out = outgoing_.Get();
  const CameraPose source = (!fromFixed_ && out != nullptr && out->isLive()) ? out->State() : from_;
  Apply(Blend(source, target, blendWeight()));
}

void CameraBrain::Apply(const CameraPose& pose) {
  pose_ = pose;
  transform().SetPositionAndRotation(pose.position, pose.rotation);
  if (Camera* camera = camera_.Get()) camera->fieldOfView = pose.fieldOfView;
}

}  // namespace host
