#pragma once
// AnimatorController: the parameters, states and transitions an Animator runs. An asset:
//
//   {"asset": "AnimatorController",
//    "parameters": [{"name": "isStamping", "type": "Bool"}, {"name": "highlight", "type": "Trigger"},
//                   {"name": "speed", "type": "Float", "default": 1}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "anim/idle.clip.json"},
//               {"name": "Stamp", "clip": "anim/stamp.clip.json", "speed": 2, "speedParameter": "speed"}],
//    "transitions": [{"from": "Idle", "to": "Stamp", "conditions": [{"parameter": "isStamping", "mode": "If"}]},
//                    {"from": "Stamp", "to": "Idle", "hasExitTime": true, "exitTime": 1}]}
//
// `from` "Any" is the any-state: its transitions are tried first, from every state but their
// own destination. Condition modes: If / IfNot (bools and triggers), Greater / Less (floats,
// against `threshold`). A transition with no conditions must have an exit time.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/anim/animation_clip.h"
#include "host/content/asset.h"
#include "host/content/field.h"

namespace host {

template <class T>
class TypeBuilder;

enum class AnimatorParameterType { Float, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0.0f;  // bools and triggers: non-zero is set
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  std::shared_ptr<AnimationClip> clip;  // none: the state holds still
  float speed = 1.0f;
  std::string speedParameter;  // a float parameter multiplying speed; "" = none
};

struct AnimatorTransition {
  std::string from;  // a state name, or "Any"
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold
  bool hasExitTime = false;
  // Normalised state time (1 = one clip length). Below 1 on a looping clip: from that point of
  // every loop; otherwise once the state's normalised time reaches it.
  float exitTime = 1.0f;
};

class AnimatorController : public Asset {
 public:
  // The `from` of a transition that is tried from every state; no state may take this name.
  static constexpr std::string_view kAnyState = "Any";

  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // "" = the first state

  // The index of a state by name; -1 when there is none.
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // The default state's index; -1 for a controller without states.
  int DefaultStateIndex() const;
  // Empty when consistent, else what is wrong (unknown state or parameter names, a transition
  // with neither conditions nor exit time, a condition mode that does not suit its parameter).
  std::string Validate() const;

  static void Describe(TypeBuilder<AnimatorController>& t);
};

template <>
struct EnumNames<AnimatorParameterType> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"Float", 0}, {"Bool", 1}, {"Trigger", 2}}; }
};
template <>
struct EnumNames<AnimatorConditionMode> {
  static std::vector<std::pair<const char*, int>> Get() {
    return {{"If", 0}, {"IfNot", 1}, {"Greater", 2}, {"Less", 3}};
  }
};

template <>
struct FieldTraits<AnimatorParameter> {
  static std::string Name() { return "AnimatorParameter"; }
  static Status Read(AnimatorParameter& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorParameter& v);
  static void Copy(AnimatorParameter& d, const AnimatorParameter& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<AnimatorCondition> {
  static std::string Name() { return "AnimatorCondition"; }
  static Status Read(AnimatorCondition& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorCondition& v);
  static void Copy(AnimatorCondition& d, const AnimatorCondition& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<AnimatorState> {
  static std::string Name() { return "AnimatorState"; }
  static Status Read(AnimatorState& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorState& v);
  static void Copy(AnimatorState& d, const AnimatorState& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<AnimatorTransition> {
  static std::string Name() { return "AnimatorTransition"; }
  static Status Read(AnimatorTransition& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AnimatorTransition& v);
  static void Copy(AnimatorTransition& d, const AnimatorTransition& s, const RemapTable&) { d = s; }
};

}  // namespace host
