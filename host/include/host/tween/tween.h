#pragma once
// Tweens: a value moved from its current state to a target over a duration, with an easing curve
// (out-quad by default: slow at the end), in scaled time unless told otherwise. Tweens advance in
// creation order once per frame after the routines; a tween that reaches its end applies the end
// value and then calls its completion callback. A tween whose target is destroyed is cancelled
// silently (no callback).
//
// Steady use allocates nothing: the apply step and the completion callback sit in small-buffer
// wrappers (a callable of up to 80 bytes is stored in place), and a tween's state is recycled for
// a later tween once it has ended and no handle to it is left.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/object.h"
#include "host/core/quaternion.h"
#include "host/core/small_function.h"
#include "host/core/vector3.h"

namespace host {

class Transform;

enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutBounce,
};
// The eased fraction for t in 0..1.
float EaseValue(Ease ease, float t);

enum class TweenState { Running, Paused, Finished, Cancelled };

namespace tween_detail {
struct TweenData {
  // Applies the value at eased fraction 0..1 (1 is exactly the end value); snap: whole numbers.
  SmallFunction<void(float eased, bool snap)> apply;
  SmallFunction<void()> onComplete;
  std::weak_ptr<char> targetLife;
  bool hasTarget = false;
  const Object* target = nullptr;
  float duration = 0;
  float elapsed = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  bool snapping = false;
  bool unscaled = false;
  TweenState state = TweenState::Running;
};
}  // namespace tween_detail

// Configures and watches one tween. Copies share it.
class TweenHandle {
 public:
  TweenHandle() = default;
  TweenHandle& SetEase(Ease e);
  // Rounds the tweened values to whole numbers (pixels).
  TweenHandle& SetSnapping(bool snap);
  TweenHandle& OnComplete(SmallFunction<void()> callback);
  // Seconds to wait before starting; the start value is the one at creation.
  TweenHandle& SetDelay(float seconds);
  // Advances with unscaled time (keeps moving when time scale is 0).
  TweenHandle& SetUnscaled(bool unscaled);
  // Stops it; with complete, jumps to the end value and calls the completion callback first.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  TweenState state() const { return data_ ? data_->state : TweenState::Finished; }
  bool IsActive() const { return state() == TweenState::Running || state() == TweenState::Paused; }
  explicit operator bool() const { return static_cast<bool>(data_); }

 private:
  friend class TweenManager;
  explicit TweenHandle(std::shared_ptr<tween_detail::TweenData> d) : data_(std::move(d)) {}
  std::shared_ptr<tween_detail::TweenData> data_;
};

class TweenManager {
 public:
  // Transform tweens. Rotations take the shortest way to the target.
  TweenHandle Move(Transform& t, const Vector3& worldTarget, float duration);
  TweenHandle LocalMove(Transform& t, const Vector3& localTarget, float duration);
  TweenHandle Rotate(Transform& t, const Vector3& worldEulerTarget, float duration);
  TweenHandle LocalRotate(Transform& t, const Vector3& localEulerTarget, float duration);
  TweenHandle Rotate(Transform& t, const Quaternion& worldTarget, float duration);
  TweenHandle LocalRotate(Transform& t, const Quaternion& localTarget, float duration);
  TweenHandle Scale(Transform& t, const Vector3& localTarget, float duration);
  // A float from `from` to `to`, handed to `setter` every frame; stops when `target` (if any) dies.
  TweenHandle Value(float from, float to, float duration, SmallFunction<void(float), 48> setter,
                    const Object* target = nullptr);
  // Any value: `apply` gets the eased fraction (0..1, exactly 1 at the end) and the snap flag.
  TweenHandle Custom(const Object* target, float duration, SmallFunction<void(float, bool)> apply);

  // Kills every tween of this target; with complete, each jumps to its end first.
  void KillAll(const Object* target, bool complete = false);
  void KillAll();
  void Step(float deltaTime, float unscaledDeltaTime);
  std::size_t ActiveCount() const;
  // Makes room for `count` tweens at once: list capacity and recycled states made ahead, so that
  // starting up to that many allocates nothing.
  void Reserve(std::size_t count);
  // Ended tweens' states kept for reuse (tests read it).
  std::size_t PooledCount() const { return pool_.size(); }

 private:
  std::vector<std::shared_ptr<tween_detail::TweenData>> tweens_;
  // Ended tweens nobody holds a handle to, reset: Custom takes them before making a new one.
  std::vector<std::shared_ptr<tween_detail::TweenData>> pool_;
  std::vector<std::shared_ptr<tween_detail::TweenData>> ended_;  // Step's scratch, kept for its capacity
};

}  // namespace host
