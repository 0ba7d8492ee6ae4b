#pragma once
// Animator: runs an AnimatorController on its object: parameters (bool, float, trigger), one
// current state playing its clip, transitions between states, and the clip's named events.
//
// It advances in LateUpdate (execution order -1000: after every Update, routine, delayed call
// and tween of the frame, before other LateUpdates and the camera brain) by the scaled delta
// (unscaled with `unscaledTime`) times `speed`, the state's speed and its speed parameter. One
// step:
//   1. the state time advances; events whose time the playhead passed, prevTime < t <= time
//      (from the start of a state's playback, t = 0 included), are called in time order; a
//      looping clip wraps and calls each loop's events; a non-looping one stops at its end;
//   2. at most one transition is taken: the any-state's first, then the current state's, in
//      file order; a taken transition consumes the triggers its conditions used, and the new
//      state starts at time 0 with its events at 0 called at once;
//   3. the current state's clip is sampled at its time and written to its targets.
// Entering a state outside a step (Awake, Play, Rebind) samples it at once and calls its events
// at the entry time in the next step. A state without a clip counts as one second long. An
// event that jumps to another state (Play) ends the step; an event that is not found on any
// component of the object is logged once.
// Triggers stay set until a transition consumes them or ResetTrigger. Transitions are immediate
// (no cross-fade). Re-enabling an animator starts over from the default state and parameters.
// Setting or swapping `controller` at run time is taken up by the next call or step.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "host/anim/animator_controller.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {

class Transform;
template <class T>
class TypeBuilder;

class Animator : public Component {
 public:
  // --- design-time settings
  std::shared_ptr<AnimatorController> controller;
  float speed = 1.0f;
  bool unscaledTime = false;

  Animator();
  ~Animator() override;

  // Parameters by name; an unknown name, or one of another type, is refused with a warning.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;

  // Jumps to a state now, at a normalised time (0..1 of its clip); false when there is none.
  bool Play(std::string_view stateName, float normalizedTime = 0.0f);
  // The current state's name; empty without a controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  // Seconds into the current state (clip time after wrapping for looping clips).
  float stateTime() const { return clipTime_; }
  // Seconds into the current state without wrapping / clip length (loops counted).
  float normalizedTime() const;

  // One step of `deltaTime` seconds (LateUpdate calls it); parameters stay as they are.
  void Evaluate(float deltaTime);
  // Back to the default state and parameter defaults, sampled at time 0.
  void Rebind();

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  static void Describe(TypeBuilder<Animator>& t);

 private:
  struct Binding;
  // A transform the clip animates; its channels are gathered and written once per sample.
  struct TransformTarget {
    Ref<Transform> transform;
    Vector3 base;      // local Euler degrees when the state was entered
    Vector3 euler;     // being built by the current sample
    Vector3 position;  // being built by the current sample
    Vector3 scale;     // being built by the current sample
    bool rotates = false;
    bool moves = false;
    bool scales = false;
  };
  // The active controller's names resolved to indices (valid once it has validated).
  struct TransitionRef {
    int from = -1;  // state index; -1 = the any-state
    int to = -1;
    std::size_t firstCondition = 0;  // into conditionParams_, one per condition in order
  };
  // Takes up a controller set or swapped since the last look: validates it and rebinds.
  void EnsureReady();
  void ResolveIndices();
  void EnterState(int index, float normalizedTime);
  void UpdateClipTime();
  float StateLength() const;
  bool TryTransitions();
  bool ConditionsHold(const AnimatorTransition& t, const TransitionRef& r) const;
  bool ExitTimeReached(const AnimatorTransition& t) const;
  void FireEvents(double from, double to, bool includeFrom);
  void CallEvent(const std::string& function);
  void Sample();
  void BindClip();
  int TargetIndex(Transform& t);  // the target for `t`, added when new
  int Param(std::string_view name, AnimatorParameterType type) const;
  const AnimationClip* clip() const;

  std::vector<float> values_;  // per controller parameter; bools and triggers as 0 / 1
  int state_ = -1;
  std::uint64_t epoch_ = 0;    // counts state entries, so an event that changes state is noticed
  double stateElapsed_ = 0.0;  // seconds in the state, unwrapped (double: long sessions keep precision)
  double prevElapsed_ = 0.0;   // before the last advance
  float clipTime_ = 0.0f;
  bool entryEventsDue_ = false;  // the next step also calls the events at the entry time
  bool wasEnabled_ = false;
  std::shared_ptr<AnimatorController> checked_;  // the controller last looked at
  std::shared_ptr<AnimatorController> active_;   // the one running: checked_ when it validated
  std::vector<int> stateSpeedParams_;            // per state: its speed parameter's index, -1 = none
  std::vector<TransitionRef> transitions_;       // per controller transition
  std::vector<int> conditionParams_;             // the conditions' parameter indices, transition by transition
  std::vector<Binding> bindings_;
  std::vector<TransformTarget> targets_;
  std::vector<std::size_t> eventOrder_;             // the clip's events by time
  mutable std::unordered_set<std::string> warned_;  // each problem is logged once
};

}  // namespace host
