/*
 * Animates values over time: each tween holds a function that takes an eased progress and applies
 * it to a transform or a setter. The factory methods capture the start value when called and go
 * through Custom, which puts a shared TweenData into the list. Step advances the running ones,
 * completes those that reach their duration, then removes the ended ones and recycles data that no
 * handle holds. Handles share that data, so a change made through one reaches the tween. A tween
 * whose target has died ends without touching it.
 */
#include "host/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "host/core/mathf.h"
#include "host/scene/transform.h"

namespace host {

using tween_detail::TweenData;

// Input is clamped to 0..1, but the result may leave that range: InBack gives about -0.088 at t =
// 0.5.
float EaseValue(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float kBack = 1.70158f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      // The second half mirrors the first: 0.25 gives 0.125 and 0.75 gives 0.875.
      return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack:
      return (kBack + 1) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + (kBack + 1) * u * u * u + kBack * u * u;
    }
    case Ease::OutBounce: {
      constexpr float n = 7.5625f;
      constexpr float d = 2.75f;
      // The first arc reaches 1 at t = 1/2.75; the later ones are shifted in t and raised so that
      // neighbours meet at 1. At t = 0.5 the second arc gives 7.5625 * 0.0455^2 + 0.75, about
      // 0.766.
      if (t < 1 / d) return n * t * t;
      if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
      }
      if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
      }
      t -= 2.625f / d;
      return n * t * t + 0.984375f;
    }
  }
  return t;
}

// The setters do nothing on an empty handle and return the handle, so calls can be chained.
TweenHandle& TweenHandle::SetEase(Ease e) {
  if (data_) data_->ease = e;
  return *this;
}
TweenHandle& TweenHandle::SetSnapping(bool snap) {
  if (data_) data_->snapping = snap;
  return *this;
}
TweenHandle& TweenHandle::OnComplete(SmallFunction<void()> callback) {
  if (data_) data_->onComplete = std::move(callback);
  return *this;
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (data_) data_->delay = std::max(0.0f, seconds);
  return *this;
}
TweenHandle& TweenHandle::SetUnscaled(bool unscaled) {
  if (data_) data_->unscaled = unscaled;
  return *this;
}
void TweenHandle::Pause() {
  if (data_ && data_->state == TweenState::Running) data_->state = TweenState::Paused;
}
void TweenHandle::Play() {
  if (data_ && data_->state == TweenState::Paused) data_->state = TweenState::Running;
}

namespace {

void Complete(TweenData& d) {
  // The state changes first, so a callback that kills this same tween finds it ended and does not
  // complete it twice.
  d.state = TweenState::Finished;
  if (d.hasTarget && d.targetLife.expired()) return;
  // Progress 1 goes in directly, bypassing the easing, so the tween lands on its end value.
  d.apply(1.0f, d.snapping);
  if (d.onComplete) {
    // Moved to a local so the callable stays alive even if it replaces the tween's onComplete
    // while running.
    auto cb = std::move(d.onComplete);
    cb();
  }
}

float Snap(float v, bool snap) { return snap ? std::round(v) : v; }
Vector3 Snap(const Vector3& v, bool snap) {
  return snap ? Vector3{std::round(v.x), std::round(v.y), std::round(v.z)} : v;
}

}  // namespace

// With complete, jumps to the end value and runs onComplete at once; without it the value stays
// where it is. The list entry is removed by a later Step.
void TweenHandle::Kill(bool complete) {
  if (!data_ || (data_->state != TweenState::Running && data_->state != TweenState::Paused)) return;
  if (complete) {
    Complete(*data_);
  } else {
    data_->state = TweenState::Cancelled;
  }
}

TweenHandle TweenManager::Custom(const Object* target, float duration, SmallFunction<void(float, bool)> apply) {
  std::shared_ptr<TweenData> d;
  if (pool_.empty()) {
    d = std::make_shared<TweenData>();
  } else {
    d = std::move(pool_.back());
    pool_.pop_back();
  }
  d->apply = std::move(apply);
  d->duration = std::max(0.0f, duration);
  // The life token lets Step and Complete notice that the target is gone before apply uses its raw
  // pointer. Without a target the tween runs until it ends or is killed.
  if (target != nullptr) {
    d->hasTarget = true;
    d->target = target;
    d->targetLife = target->LifeToken();
  }
  tweens_.push_back(d);
  return TweenHandle(std::move(d));
}

TweenHandle TweenManager::Move(Transform& t, const Vector3& worldTarget, float duration) {
  const Vector3 from = t.position();
  Transform* tr = &t;
  // At e >= 1 the exact target is used, since interpolation could miss it by rounding.
  return Custom(&t, duration, [tr, from, worldTarget](float e, bool snap) {
    tr->SetPosition(Snap(e >= 1 ? worldTarget : Vector3::LerpUnclamped(from, worldTarget, e), snap));
  });
}

TweenHandle TweenManager::LocalMove(Transform& t, const Vector3& localTarget, float duration) {
  const Vector3 from = t.localPosition();
  Transform* tr = &t;
  return Custom(&t, duration, [tr, from, localTarget](float e, bool snap) {
    tr->SetLocalPosition(Snap(e >= 1 ? localTarget : Vector3::LerpUnclamped(from, localTarget, e), snap));
  });
}

TweenHandle TweenManager::Rotate(Transform& t, const Quaternion& worldTarget, float duration) {
  const Quaternion from = t.rotation();
  Transform* tr = &t;
  // Rotations ignore the snapping flag; rounding quaternion components would distort the rotation.
  return Custom(&t, duration, [tr, from, worldTarget](float e, bool) {
    tr->SetRotation(e >= 1 ? worldTarget : Quaternion::SlerpUnclamped(from, worldTarget, e));
  });
}

TweenHandle TweenManager::LocalRotate(Transform& t, const Quaternion& localTarget, float duration) {
  const Quaternion from = t.localRotation();
  Transform* tr = &t;
  return Custom(&t, duration, [tr, from, localTarget](float e, bool) {
    tr->SetLocalRotation(e >= 1 ? localTarget : Quaternion::SlerpUnclamped(from, localTarget, e));
  });
}

TweenHandle TweenManager::Rotate(Transform& t, const Vector3& worldEulerTarget, float duration) {
  return Rotate(t, Quaternion::Euler(worldEulerTarget), duration);
}

TweenHandle TweenManager::LocalRotate(Transform& t, const Vector3& localEulerTarget, float duration) {
  return LocalRotate(t, Quaternion::Euler(localEulerTarget), duration);
}

TweenHandle TweenManager::Scale(Transform& t, const Vector3& localTarget, float duration) {
  const Vector3 from = t.localScale();
  Transform* tr = &t;
  return Custom(&t, duration, [tr, from, localTarget](float e, bool snap) {
    tr->SetLocalScale(Snap(e >= 1 ? localTarget : Vector3::LerpUnclamped(from, localTarget, e), snap));
  });
}

TweenHandle TweenManager::Value(float from, float to, float duration, SmallFunction<void(float), 48> setter,
                                const Object* target) {
  return Custom(target, duration, [from, to, setter = std::move(setter)](float e, bool snap) {
    setter(Snap(e >= 1 ? to : from + (to - from) * e, snap));
  });
}

void TweenManager::KillAll(const Object* target, bool complete) {
  // Indexed, with a copy of the pointer: a completion callback may append to tweens_ and
  // reallocate it.
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    auto d = tweens_[i];
    if (d->target == target && (d->state == TweenState::Running || d->state == TweenState::Paused)) {
      TweenHandle(d).Kill(complete);
    }
  }
}

void TweenManager::KillAll() {
  for (auto& d : tweens_) {
    if (d->state == TweenState::Running || d->state == TweenState::Paused) d->state = TweenState::Cancelled;
  }
}

void TweenManager::Step(float deltaTime, float unscaledDeltaTime) {
  // Tweens made by completion callbacks start advancing next frame.
  const std::size_t n = tweens_.size();
  for (std::size_t i = 0; i < n; ++i) {
    std::shared_ptr<TweenData> d = tweens_[i];  // the list may grow while this one completes
    if (d->state != TweenState::Running) continue;
    if (d->hasTarget && d->targetLife.expired()) {
      d->state = TweenState::Cancelled;
      continue;
    }
    float dt = d->unscaled ? unscaledDeltaTime : deltaTime;
    // Time left over after the delay counts towards the tween: a delay of 0.1 and a dt of 0.25
    // leave 0.15 to advance.
    if (d->delay > 0) {
      const float used = std::min(d->delay, dt);
      d->delay -= used;
      dt -= used;
      if (d->delay > 0) continue;
    }
    d->elapsed += dt;
    if (d->elapsed >= d->duration) {
      Complete(*d);
    } else {
      // A zero duration is completed above on its first advance, before this division.
      d->apply(EaseValue(d->ease, d->elapsed / d->duration), d->snapping);
    }
  }
  // Ended tweens leave the list in order. One no handle refers to any more goes back to the pool,
  // reset: its callables (and what they captured) are destroyed now, as they were when it was freed.
  // Resetting runs captured destructors, which may start tweens of their own: they join tweens_
  // after the compaction.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<TweenData>& d = tweens_[i];
    if (d->state == TweenState::Finished || d->state == TweenState::Cancelled) {
      ended_.push_back(std::move(d));
    } else {
      if (kept != i) tweens_[kept] = std::move(d);
      ++kept;
    }
  }
  tweens_.resize(kept);
  for (std::shared_ptr<TweenData>& d : ended_) {
    if (d.use_count() != 1) continue;  // a handle still watches it: it stays as it ended
    d->apply.Reset();
    d->onComplete.Reset();
    *d = TweenData{};
    pool_.push_back(std::move(d));
  }
  ended_.clear();
}

void TweenManager::Reserve(std::size_t count) {
  // Covers the case where all listed tweens end in one Step, when ended_ and pool_ may each take
  // that many. With 10 listed, Reserve(50) gives room for at least 60 and a pool of at least 50.
  const std::size_t total = tweens_.size() + count;
  if (tweens_.capacity() < total) tweens_.reserve(total);
  if (ended_.capacity() < total) ended_.reserve(total);
  if (pool_.capacity() < total) pool_.reserve(total);
  while (pool_.size() < count) pool_.push_back(std::make_shared<TweenData>());
}

// Ended tweens stay in the list until a Step removes them, so the list size alone could count too
// many.
std::size_t TweenManager::ActiveCount() const {
  return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& d) {
    return d->state == TweenState::Running || d->state == TweenState::Paused;
  }));
}

}  // namespace host
