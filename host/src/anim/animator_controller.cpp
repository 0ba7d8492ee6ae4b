/*
 * Converts an animator controller to and from JSON and checks that its parts agree. Parameters,
 * states and transitions refer to one another by name, and the two Find methods turn a name into
 * an index. Each FieldTraits Read fills a local value and moves it out only on success, so a
 * failed read leaves the caller's value untouched. Reading looks at one struct at a time;
 * references between the lists are checked by Validate, which returns the first problem as text,
 * or an empty string.
 */
#include "host/anim/animator_controller.h"

#include "host/content/type_registry.h"
#include "content/struct_reader.h"

namespace host {

void AnimatorController::Describe(TypeBuilder<AnimatorController>& t) {
  t.Field("parameters", &AnimatorController::parameters);
  t.Field("states", &AnimatorController::states);
  t.Field("transitions", &AnimatorController::transitions);
  t.Field("defaultState", &AnimatorController::defaultState);
}

// Returns the first exact match, or -1. Validate depends on getting the first one to detect
// duplicates.
int AnimatorController::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// An empty defaultState means state 0. The result is -1 when there are no states or the name is
// unknown, so check it before indexing.
int AnimatorController::DefaultStateIndex() const {
  if (states.empty()) return -1;
  return defaultState.empty() ? 0 : FindState(defaultState);
}

std::string AnimatorController::Validate() const {
  for (std::size_t i = 0; i < states.size(); ++i) {
    if (states[i].name.empty()) return "state " + std::to_string(i) + " has no name";
    // A transition may use kAnyState as its source without a state lookup, so a real state of that
    // name could not be told apart from it.
    if (states[i].name == kAnyState) return "state name 'Any' is reserved for the any-state";
    // FindState stops at the earliest match: with Idle, Run, Idle, index 2 finds 0, and the
    // mismatch reveals the duplicate.
    if (FindState(states[i].name) != static_cast<int>(i)) return "state '" + states[i].name + "' is declared twice";
    const std::string& sp = states[i].speedParameter;
    if (!sp.empty()) {
      const int p = FindParameter(sp);
      // The p < 0 test has to come first, since -1 must not be used as an index.
      if (p < 0 || parameters[p].type != AnimatorParameterType::Float) {
        return "state '" + states[i].name + "': speed parameter '" + sp + "' is not a float parameter";
      }
    }
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    if (parameters[i].name.empty()) return "parameter " + std::to_string(i) + " has no name";
    if (FindParameter(parameters[i].name) != static_cast<int>(i)) {
      return "parameter '" + parameters[i].name + "' is declared twice";
    }
  }
  if (!defaultState.empty() && FindState(defaultState) < 0) return "default state '" + defaultState + "' is unknown";
  for (std::size_t i = 0; i < transitions.size(); ++i) {
    const AnimatorTransition& t = transitions[i];
    const std::string where = "transition " + std::to_string(i) + " (" + t.from + " -> " + t.to + ")";
    if (t.from != kAnyState && FindState(t.from) < 0) return where + ": unknown state '" + t.from + "'";
    // kAnyState is valid only as a source. As a target it fails here, because the loop over the
    // states has already refused a state of that name.
    if (FindState(t.to) < 0) return where + ": unknown state '" + t.to + "'";
    if (t.conditions.empty() && !t.hasExitTime) return where + ": needs a condition or an exit time";
    if (t.hasExitTime && t.exitTime < 0.0f) return where + ": exit time is negative";
    for (const AnimatorCondition& c : t.conditions) {
      const int p = FindParameter(c.parameter);
      if (p < 0) return where + ": unknown parameter '" + c.parameter + "'";
      const bool isFloat = parameters[p].type == AnimatorParameterType::Float;
      const bool numeric = c.mode == AnimatorConditionMode::Greater || c.mode == AnimatorConditionMode::Less;
      // Greater and Less belong to float parameters, the other modes to the other types. Float
      // with Greater compares true with true and passes; a non-float with Less compares false with
      // true and is refused.
      if (isFloat != numeric) return where + ": mode does not suit parameter '" + c.parameter + "'";
    }
  }
  return {};
}

Status FieldTraits<AnimatorParameter>::Read(AnimatorParameter& v, const nlohmann::json& j, ReadContext& ctx) {
  AnimatorParameter p;
  content_detail::StructReader r(j, ctx, "parameter");
  // The type is read before the default because it decides how the default is parsed.
  r.Required("name", p.name).Required("type", p.type);
  // A default reads as the parameter's own kind: a number for floats, a bool otherwise.
  if (r.Has("default") && p.type != AnimatorParameterType::Float) {
    bool b = false;
    r.Optional("default", b);
    p.defaultValue = b ? 1.0f : 0.0f;
  } else {
    r.Optional("default", p.defaultValue);
  }
  Status s = r.Done();
  if (s) v = std::move(p);
  return s;
}

nlohmann::json FieldTraits<AnimatorParameter>::Write(const AnimatorParameter& v) {
  nlohmann::json j = {{"name", v.name}, {"type", FieldTraits<AnimatorParameterType>::Write(v.type)}};
  if (v.type == AnimatorParameterType::Float) {
    j["default"] = v.defaultValue;
  } else {
    // Mirrors Read, which expects a bool for non-float types: a stored 1.0 goes out as true and
    // comes back as 1.0.
    j["default"] = v.defaultValue != 0.0f;
  }
  return j;
}

Status FieldTraits<AnimatorCondition>::Read(AnimatorCondition& v, const nlohmann::json& j, ReadContext& ctx) {
  AnimatorCondition c;
  content_detail::StructReader r(j, ctx, "condition");
  Status s = r.Required("parameter", c.parameter).Optional("mode", c.mode).Optional("threshold", c.threshold).Done();
  if (s) v = std::move(c);
  return s;
}

nlohmann::json FieldTraits<AnimatorCondition>::Write(const AnimatorCondition& v) {
  return {{"parameter", v.parameter},
          {"mode", FieldTraits<AnimatorConditionMode>::Write(v.mode)},
          {"threshold", v.threshold}};
}

Status FieldTraits<AnimatorState>::Read(AnimatorState& v, const nlohmann::json& j, ReadContext& ctx) {
  AnimatorState st;
  content_detail::StructReader r(j, ctx, "state");
  Status s = r.Required("name", st.name)
                 .Optional("clip", st.clip)
                 .Optional("speed", st.speed)
                 .Optional("speedParameter", st.speedParameter)
                 .Done();
  if (s) v = std::move(st);
  return s;
}

nlohmann::json FieldTraits<AnimatorState>::Write(const AnimatorState& v) {
  return {{"name", v.name},
          {"clip", FieldTraits<std::shared_ptr<AnimationClip>>::Write(v.clip)},
          {"speed", v.speed},
          {"speedParameter", v.speedParameter}};
}

// A transition with neither conditions nor an exit time can be read here; Validate is what turns
// it down.
Status FieldTraits<AnimatorTransition>::Read(AnimatorTransition& v, const nlohmann::json& j, ReadContext& ctx) {
  AnimatorTransition t;
  content_detail::StructReader r(j, ctx, "transition");
  Status s = r.Required("from", t.from)
                 .Required("to", t.to)
                 .Optional("conditions", t.conditions)
                 .Optional("hasExitTime", t.hasExitTime)
                 .Optional("exitTime", t.exitTime)
                 .Done();
  if (s) v = std::move(t);
  return s;
}

// exitTime is written even when hasExitTime is false, so the number is still in the JSON if the
// flag is switched on later.
nlohmann::json FieldTraits<AnimatorTransition>::Write(const AnimatorTransition& v) {
  return {{"from", v.from},
          {"to", v.to},
          {"conditions", FieldTraits<std::vector<AnimatorCondition>>::Write(v.conditions)},
          {"hasExitTime", v.hasExitTime},
          {"exitTime", v.exitTime}};
}

}  // namespace host
