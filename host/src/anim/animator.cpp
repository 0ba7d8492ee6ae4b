/*
 * Plays an AnimatorController: advances the current state's clock, fires the clip events passed
 * over, takes at most one transition and writes the curves' values into transforms and component
 * fields. Evaluate runs a step in that order, called by LateUpdate. Names are turned into indices
 * and curves into bindings beforehand, by EnsureReady when the controller changes and by
 * EnterState at every state change. Event handlers may call Play in the middle of a step, so
 * epoch_ counts state entries and lets the running step notice that its state has been replaced.
 */
#include "host/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/core/scratch_pool.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace host {

namespace {

constexpr float kEmptyStateLength = 1.0f;  // seconds a state without a clip counts as
constexpr int kMaxLoopsPerStep = 1000;     // bounds the event walk of one huge step

float& Channel(Vector3& v, int c) { return c == 0 ? v.x : (c == 1 ? v.y : v.z); }

int AxisOf(std::string_view s) {
  if (s == "x") return 0;
  if (s == "y") return 1;
  if (s == "z") return 2;
  return -1;
}

float& ColorChannel(Color& c, int channel) {
  switch (channel) {
    case 0:
      return c.r;
    case 1:
      return c.g;
    case 2:
      return c.b;
    default:
      return c.a;
  }
}

// True when `v` rounds to the nearest whole value inside int's range (NaN does not).
bool FitsInt(float v) {
  // Compared as double, which holds both half-way limits exactly. 2147483647.5 itself is refused,
  // as lround would take it to 2147483648, one past int's largest value.
  const double d = v;
  return d > -2147483648.5 && d < 2147483647.5;
}

int ColorChannelOf(std::string_view s) {
  if (s == "r") return 0;
  if (s == "g") return 1;
  if (s == "b") return 2;
  if (s == "a") return 3;
  return -1;
}

}  // namespace

// One curve resolved to where it writes. Component fields are reached through the member's
// address, taken once here; `component` guards it, since the component may be destroyed while
// the clip plays.
struct Animator::Binding {
  enum class Kind { Position, Rotation, Scale, Float, Int, ColorChannel };
  const AnimationCurve* curve = nullptr;
  Kind kind = Kind::Position;
  int channel = 0;
  Ref<Component> component;
  union {
    float* number;  // Kind::Float
    int* whole;     // Kind::Int
    Color* color;   // Kind::ColorChannel
  } field{nullptr};
  int target = -1;  // index into targets_ for transform channels
};

Animator::Animator() = default;
Animator::~Animator() = default;

void Animator::Describe(TypeBuilder<Animator>& t) {
  t.Field("controller", &Animator::controller);
  t.Field("speed", &Animator::speed);
  t.Field("unscaledTime", &Animator::unscaledTime);
  t.Call("Rebind", &Animator::Rebind);
  t.Order(-1000);
}

void Animator::Awake() { EnsureReady(); }

void Animator::EnsureReady() {
  // checked_ remembers the last controller looked at, good or bad, so a broken one is validated
  // and logged once and not every frame. The animator then stays idle because active_ is empty,
  // which Evaluate and the parameter calls test first.
  if (controller == checked_) return;
  checked_ = controller;
  active_.reset();
  values_.clear();
  state_ = -1;
  bindings_.clear();
  targets_.clear();
  eventOrder_.clear();
  stateSpeedParams_.clear();
  transitions_.clear();
  conditionParams_.clear();
  if (!controller) return;
  const std::string problem = controller->Validate();
  if (!problem.empty()) {
    Log::Error("anim.bad_controller: {}: {} (animator on '{}' stays idle)",
               controller->contentPath().empty() ? "(controller made in code)" : controller->contentPath(), problem,
               gameObject().name());
    return;
  }
  active_ = controller;
  ResolveIndices();
  Rebind();
}

void Animator::ResolveIndices() {
  // Validate() has made sure every name here resolves.
  for (const AnimatorState& st : active_->states) {
    stateSpeedParams_.push_back(st.speedParameter.empty() ? -1 : active_->FindParameter(st.speedParameter));
  }
  for (const AnimatorTransition& t : active_->transitions) {
    // from is -1 for a transition out of any state. conditionParams_ is one flat list, and its
    // size at this point is where the transition's own entries begin: two transitions with 2 and 1
    // conditions start at 0 and 2.
    transitions_.push_back({t.from == AnimatorController::kAnyState ? -1 : active_->FindState(t.from),
                            active_->FindState(t.to), conditionParams_.size()});
    for (const AnimatorCondition& c : t.conditions) conditionParams_.push_back(active_->FindParameter(c.parameter));
  }
}

void Animator::OnEnable() {
  // Re-enabling starts over; the first enable follows Awake, which has just done so.
  if (wasEnabled_) Rebind();
  wasEnabled_ = true;
}

void Animator::LateUpdate() { Evaluate(unscaledTime ? time().unscaledDeltaTime() : time().deltaTime()); }

void Animator::Rebind() {
  // Puts every parameter back to its default and restarts the default state, sampled at once so
  // that the pose does not wait for the next step. With no default state, state_ = -1 keeps
  // Evaluate from doing anything.
  if (!active_) return;
  values_.clear();
  for (const auto& p : active_->parameters) values_.push_back(p.defaultValue);
  const int s = active_->DefaultStateIndex();
  if (s < 0) {
    state_ = -1;
    bindings_.clear();
    return;
  }
  EnterState(s, 0.0f);
  Sample();
}

// --- parameters

int Animator::Param(std::string_view name, AnimatorParameterType type) const {
  // A controller set or swapped since the last look is taken up here, also from the getters.
  const_cast<Animator*>(this)->EnsureReady();
  const int i = active_ ? active_->FindParameter(name) : -1;
  if (i >= 0 && active_->parameters[i].type == type) return i;
  std::string key(name);
  if (warned_.insert(key).second) {
    Log::Warning(
        "anim.parameter: animator on '{}' has no {} parameter '{}'", gameObject().name(),
        type == AnimatorParameterType::Float ? "float" : (type == AnimatorParameterType::Bool ? "bool" : "trigger"),
        name);
  }
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  const int i = Param(name, AnimatorParameterType::Bool);
  // Every parameter is kept as a float, with 1 or 0 for bools and triggers. An unknown name or a
  // parameter of another type gives index -1, and no value is set.
  if (i >= 0) values_[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Bool);
  return i >= 0 && values_[i] != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  const int i = Param(name, AnimatorParameterType::Float);
  if (i >= 0) values_[i] = value;
}

float Animator::GetFloat(std::string_view name) const {
  const int i = Param(name, AnimatorParameterType::Float);
  return i >= 0 ? values_[i] : 0.0f;
}

void Animator::SetTrigger(std::string_view name) {
  const int i = Param(name, AnimatorParameterType::Trigger);
  if (i >= 0) values_[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  const int i = Param(name, AnimatorParameterType::Trigger);
  if (i >= 0) values_[i] = 0.0f;
}

bool Animator::HasParameter(std::string_view name) const { return active_ && active_->FindParameter(name) >= 0; }

// --- states

const std::string& Animator::currentStateName() const {
  static const std::string kNone;
  return active_ && state_ >= 0 ? active_->states[state_].name : kNone;
}

const AnimationClip* Animator::clip() const {
  return active_ && state_ >= 0 ? active_->states[state_].clip.get() : nullptr;
}

float Animator::StateLength() const {
  const AnimationClip* c = clip();
  const float len = c != nullptr ? c->Duration() : 0.0f;
  // Always positive, because normalizedTime, UpdateClipTime and others divide by it.
  return len > 0.0f ? len : kEmptyStateLength;
}

// stateElapsed_ is not wrapped for looping clips, so whole loops are counted: 5 seconds into a 2
// second loop give 2.5.
float Animator::normalizedTime() const { return static_cast<float>(stateElapsed_ / StateLength()); }

bool Animator::Play(std::string_view stateName, float normalizedTime) {
  EnsureReady();
  const int s = active_ ? active_->FindState(stateName) : -1;
  if (s < 0) {
    Log::Warning("anim.state: animator on '{}' has no state '{}'", gameObject().name(), stateName);
    return false;
  }
  EnterState(s, std::max(0.0f, normalizedTime));
  Sample();
  return true;
}

// Leaves sampling to the caller. epoch_ goes up even when the same state is entered again, which
// is how Evaluate and FireEvents learn that an event handler called Play or Rebind. state_ is set
// first because StateLength reads the new state's clip: 0.5 into a 4 second clip starts at 2
// seconds.
void Animator::EnterState(int index, float normalizedTime) {
  state_ = index;
  ++epoch_;
  stateElapsed_ = static_cast<double>(normalizedTime) * StateLength();
  prevElapsed_ = stateElapsed_;
  entryEventsDue_ = true;
  UpdateClipTime();
  BindClip();
}

void Animator::UpdateClipTime() {
  const AnimationClip* c = clip();
  const float len = StateLength();
  if (c != nullptr && c->loop) {
    // Wraps into the current loop: at 5 seconds of a 2 second clip, floor(2.5) * 2 = 4 leaves 1.
    clipTime_ = static_cast<float>(stateElapsed_ - std::floor(stateElapsed_ / len) * len);
    clipTime_ = std::min(clipTime_, len);
  } else {
    clipTime_ = static_cast<float>(std::min(stateElapsed_, static_cast<double>(len)));
  }
}

// --- the step

void Animator::Evaluate(float deltaTime) {
  EnsureReady();
  if (!active_ || state_ < 0) return;
  const AnimatorState& st = active_->states[state_];
  float rate = speed * st.speed;
  if (const int p = stateSpeedParams_[state_]; p >= 0) rate *= values_[p];
  prevElapsed_ = stateElapsed_;
  stateElapsed_ = std::max(0.0, stateElapsed_ + static_cast<double>(deltaTime * rate));
  const AnimationClip* c = clip();
  // A clip that does not loop holds at its end. prevElapsed_ in the limit keeps a state started
  // beyond the end where it is: Play at 1.5 of a 2 second clip stands at 3 seconds and is not
  // pulled back to 2. States without a clip run on.
  if (c != nullptr && !c->loop)
    stateElapsed_ = std::min(stateElapsed_, std::max(prevElapsed_, static_cast<double>(StateLength())));
  UpdateClipTime();

  const std::uint64_t epoch = epoch_;
  const bool includeFrom = entryEventsDue_;
  // Cleared before the events run: a handler that calls Play sets the flag again for the new
  // state, and clearing it afterwards would lose that state's entry events.
  entryEventsDue_ = false;
  FireEvents(prevElapsed_, stateElapsed_, includeFrom);
  if (epoch != epoch_) return;  // an event jumped to another state, which sampled itself
  // At most one transition is taken per step. Events at the very start of the new state fire now,
  // over a window of zero width, and the flag is cleared so that the next step does not repeat
  // them.
  if (TryTransitions()) {
    const std::uint64_t entered = epoch_;
    entryEventsDue_ = false;
    FireEvents(stateElapsed_, stateElapsed_, true);
    if (entered != epoch_) return;
  }
  Sample();
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
  const double len = StateLength();
  const double now = stateElapsed_ / len;
  const double prev = prevElapsed_ / len;
  const AnimationClip* c = clip();
  // With exitTime 0.9, a step from 2.85 to 3.05 loops ends at the fraction 0.05, yet floor(2.15) =
  // 2 exceeds floor(1.95) = 1 and the exit counts. An exitTime of 1 or more is compared with the
  // total, so 2.5 means two and a half loops.
  if (c != nullptr && c->loop && t.exitTime < 1.0f) {
    // From that point of every loop, and when a step jumps over it across a wrap.
    return now - std::floor(now) >= t.exitTime || std::floor(now - t.exitTime) > std::floor(prev - t.exitTime);
  }
  return now >= t.exitTime;
}

bool Animator::ConditionsHold(const AnimatorTransition& t, const TransitionRef& r) const {
  // Every condition must hold, and a transition with none passes. The threshold comparisons are
  // negated so that a NaN parameter fails both of them.
  for (std::size_t i = 0; i < t.conditions.size(); ++i) {
    const AnimatorCondition& c = t.conditions[i];
    const float v = values_[conditionParams_[r.firstCondition + i]];
    switch (c.mode) {
      case AnimatorConditionMode::If:
        if (v == 0.0f) return false;
        break;
      case AnimatorConditionMode::IfNot:
        if (v != 0.0f) return false;
        break;
      case AnimatorConditionMode::Greater:
        if (!(v > c.threshold)) return false;
        break;
      case AnimatorConditionMode::Less:
        if (!(v < c.threshold)) return false;
        break;
    }
  }
  return true;
}

bool Animator::TryTransitions() {
  // The first pass tries the transitions from any state, the second those from the current one;
  // within a pass the first in list order that qualifies wins.
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t ti = 0; ti < transitions_.size(); ++ti) {
      const AnimatorTransition& t = active_->transitions[ti];
      const TransitionRef& r = transitions_[ti];
      const bool fromAny = r.from < 0;
      if (pass == 0 ? !fromAny : r.from != state_) continue;
      // Without this, an any-state transition whose condition stays true would restart its own
      // target state at every step.
      if (fromAny && r.to == state_) continue;
      if (t.hasExitTime && !ExitTimeReached(t)) continue;
      if (!ConditionsHold(t, r)) continue;
      // Only the transition taken uses up its triggers; a trigger that led nowhere stays set for
      // later steps.
      for (std::size_t i = 0; i < t.conditions.size(); ++i) {
        const int p = conditionParams_[r.firstCondition + i];
        if (active_->parameters[p].type == AnimatorParameterType::Trigger) values_[p] = 0.0f;
      }
      EnterState(r.to, 0.0f);
      return true;
    }
  }
  return false;
}

void Animator::FireEvents(double from, double to, bool includeFrom) {
  const AnimationClip* c = clip();
  if (c == nullptr || c->events.empty() || to < from) return;
  const double len = StateLength();
  const std::uint64_t epoch = epoch_;
  // The window excludes from and includes to, so an event on the border of two steps fires once;
  // includeFrom adds the left edge for a state just entered.
  auto due = [&](double at) { return (at > from || (includeFrom && at == from)) && at <= to; };
  const int firstLoop = c->loop ? static_cast<int>(std::floor(from / len)) : 0;
  const int lastLoop = c->loop ? std::min(static_cast<int>(std::floor(to / len)), firstLoop + kMaxLoopsPerStep) : 0;
  // Each loop shifts the event times by one clip length. For a 2 second loop with an event at 0.5,
  // a step from 1.8 to 4.6 visits loops 0 to 2 and fires at 2.5 and 4.5.
  for (int loop = firstLoop; loop <= lastLoop; ++loop) {
    for (std::size_t i : eventOrder_) {
      const ClipEvent& e = c->events[i];
      const double at = static_cast<double>(loop) * len + static_cast<double>(e.time);
      if (!due(at)) continue;
      CallEvent(e.function);
      // The handler may have entered another state, and BindClip then rebuilt eventOrder_ under
      // this loop, so it must not go on.
      if (epoch != epoch_ || isPendingDestroy()) return;
    }
  }
}

void Animator::CallEvent(const std::string& function) {
  bool called = false;
  // Copy: an event may add components to the object.
  // One pool for every animator of the thread: each one's first event would allocate otherwise.
  thread_local ScratchPool<Component*> eventTargets;
  std::vector<Component*> targets = eventTargets.Take();
  for (const auto& comp : gameObject().components()) targets.push_back(comp.get());
  for (Component* comp : targets) {
    if (comp->isPendingDestroy() || !comp->type().HasCall(function)) continue;
    // The call stands before called so that one success does not skip the components after it.
    called = comp->CallByName(function) || called;
  }
  eventTargets.Give(std::move(targets));
  if (!called && warned_.insert("event:" + function).second) {
    Log::Warning("anim.event: no component on '{}' has an operation '{}' for an animation event", gameObject().name(),
                 function);
  }
}

// --- clip bindings

void Animator::BindClip() {
  // Resolves the current clip's curves once per state entry, so that Sample does no lookups by
  // name. A curve that cannot be resolved is logged and left out while the others still play.
  bindings_.clear();
  targets_.clear();
  eventOrder_.clear();
  const AnimationClip* c = clip();
  if (c == nullptr) return;
  // By time, ties in clip order: an insertion sort, stable without the scratch buffer std::stable_sort
  // allocates at every state change (clips hold a handful of events).
  for (std::size_t i = 0; i < c->events.size(); ++i) {
    std::size_t at = eventOrder_.size();
    eventOrder_.push_back(i);
    // The strict comparison stops at equal times: events at 0.5, 0.2 and 0.5 end up in the order
    // 1, 0, 2.
    for (; at > 0 && c->events[i].time < c->events[eventOrder_[at - 1]].time; --at)
      eventOrder_[at] = eventOrder_[at - 1];
    eventOrder_[at] = i;
  }
  for (const ClipCurve& cc : c->curves) {
    Binding b;
    b.curve = &cc.curve;
    Transform* target = cc.path.empty() ? &transform() : transform().Find(cc.path);
    std::string problem;
    if (target == nullptr) {
      problem = "no object '" + cc.path + "'";
    } else if (cc.component.empty() || cc.component == "Transform") {
      const auto dot = cc.property.find('.');
      const std::string group = cc.property.substr(0, dot);
      const int axis = dot == std::string::npos ? -1 : AxisOf(std::string_view(cc.property).substr(dot + 1));
      b.channel = axis;
      if (axis < 0) {
        problem = "unknown transform property '" + cc.property + "'";
      } else if (group == "position") {
        b.kind = Binding::Kind::Position;
        b.target = TargetIndex(*target);
        targets_[b.target].moves = true;
      } else if (group == "scale") {
        b.kind = Binding::Kind::Scale;
        b.target = TargetIndex(*target);
        targets_[b.target].scales = true;
      } else if (group == "rotation") {
        b.kind = Binding::Kind::Rotation;
        b.target = TargetIndex(*target);
        TransformTarget& r = targets_[b.target];
        if (!r.rotates) r.base = target->localEulerAngles();
        r.rotates = true;
      } else {
        problem = "unknown transform property '" + cc.property + "'";
      }
    } else {
      Component* comp = nullptr;
      for (const auto& candidate : target->gameObject().components()) {
        if (candidate->type().name() == cc.component) {
          comp = candidate.get();
          break;
        }
      }
      const auto dot = cc.property.find('.');
      const std::string fieldName = cc.property.substr(0, dot);
      const FieldInfo* field = comp != nullptr ? comp->type().FindField(fieldName) : nullptr;
      // For example, tint.a names channel 3 of the field tint. Without a dot this is -1 and only a
      // float or an int field can match.
      const int colorChannel =
          dot == std::string::npos ? -1 : ColorChannelOf(std::string_view(cc.property).substr(dot + 1));
      b.component.Reset(comp);
      if (comp == nullptr) {
        problem = "no component " + cc.component;
      } else if (field == nullptr) {
        problem = cc.component + " has no field '" + fieldName + "'";
      } else if (dot == std::string::npos && (b.field.number = field->Access<float>(*comp)) != nullptr) {
        b.kind = Binding::Kind::Float;
      } else if (dot == std::string::npos && (b.field.whole = field->Access<int>(*comp)) != nullptr) {
        b.kind = Binding::Kind::Int;
      } else if (colorChannel >= 0 && (b.field.color = field->Access<Color>(*comp)) != nullptr) {
        b.kind = Binding::Kind::ColorChannel;
        b.channel = colorChannel;
      } else {
        problem = "field '" + cc.property + "' is not a float, an int or a colour channel";
      }
    }
    if (!problem.empty()) {
      if (warned_.insert("bind:" + c->contentPath() + ":" + cc.path + ":" + cc.component + ":" + cc.property).second) {
        Log::Warning("anim.binding: {}: curve '{}' on '{}': {}",
                     c->contentPath().empty() ? "(clip made in code)" : c->contentPath(), cc.property,
                     gameObject().name(), problem);
      }
      continue;
    }
    bindings_.push_back(std::move(b));
  }
}

// Gives one entry per transform, so that all its curves are gathered and written together. It
// returns an index because a pointer into targets_ could dangle when the next target is added.
int Animator::TargetIndex(Transform& t) {
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    if (targets_[i].transform.Get() == &t) return static_cast<int>(i);
  }
  targets_.push_back({});
  targets_.back().transform.Reset(&t);
  return static_cast<int>(targets_.size()) - 1;
}

void Animator::Sample() {
  if (bindings_.empty()) return;
  // Position and scale channels not on the clip keep the transform's current value.
  for (TransformTarget& r : targets_) {
    // Read afresh at each sample: with a clip that moves only x, other code can go on changing y.
    if (const Transform* t = r.transform.Get()) {
      if (r.moves) r.position = t->localPosition();
      if (r.scales) r.scale = t->localScale();
    }
    r.euler = r.base;
  }
  for (const Binding& b : bindings_) {
    const float v = b.curve->Evaluate(clipTime_);
    switch (b.kind) {
      case Binding::Kind::Position:
        Channel(targets_[b.target].position, b.channel) = v;
        break;
      case Binding::Kind::Scale:
        Channel(targets_[b.target].scale, b.channel) = v;
        break;
      case Binding::Kind::Rotation:
        Channel(targets_[b.target].euler, b.channel) = v;
        break;
      // A value a field could not be read as from content (not finite, an int out of range)
      // leaves the field as it was.
      case Binding::Kind::Float:
        // component is tested first because the field pointer leads into it and dangles once it is
        // destroyed.
        if (b.component.Get() != nullptr && std::isfinite(v)) *b.field.number = v;
        break;
      case Binding::Kind::Int:
        if (b.component.Get() != nullptr && FitsInt(v)) *b.field.whole = static_cast<int>(std::lround(v));
        break;
      case Binding::Kind::ColorChannel:
        if (b.component.Get() != nullptr && std::isfinite(v)) ColorChannel(*b.field.color, b.channel) = v;
        break;
    }
  }
  // Rotation channels not on the clip keep the rotation the state started with.
  for (const TransformTarget& r : targets_) {
    Transform* t = r.transform.Get();
    if (t == nullptr) continue;
    if (r.moves && r.rotates) {
      t->SetLocalPositionAndRotation(r.position, Quaternion::Euler(r.euler));
    } else if (r.moves) {
      t->SetLocalPosition(r.position);
    } else if (r.rotates) {
      t->SetLocalEulerAngles(r.euler);
    }
    if (r.scales) t->SetLocalScale(r.scale);
  }
}

}  // namespace host
