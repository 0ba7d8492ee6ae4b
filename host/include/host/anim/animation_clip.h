#pragma once
// AnimationClip: curves that drive transform channels and component fields over time, and named
// events at clip times. An asset:
//
//   {"asset": "AnimationClip", "length": 1.0, "loop": true,
//    "curves": [{"path": "Lid", "property": "position.y", "keys": [[0, 0], [0.5, 1], [1, 0]]},
//               {"component": "MeshRenderer", "property": "color.a", "keys": [[0, 1], [1, 0]]}],
//    "events": [{"time": 0.5, "function": "PlayStampEffects"}]}
//
// `path` names an object below the animator's object ("" is the object itself). Without a
// component, `property` is a transform channel: position.x|y|z and scale.x|y|z (local), or
// rotation.x|y|z (local Euler degrees). With a component (by registered class name, the first
// of that class on the object), `property` is a float or int field's name (ints take the
// nearest whole value), or a colour field's name with .r|g|b|a. Events call the operation registered under `function`
// (TypeBuilder::Call) on every component of the animator's object that has one. `length` defaults to the last key or
// event time.
#include <memory>
#include <string>
#include <vector>

#include "host/anim/animation_curve.h"
#include "host/content/asset.h"
#include "host/content/field.h"

namespace host {

template <class T>
class TypeBuilder;

struct ClipCurve {
  std::string path;       // below the animator's object; "" = itself
  std::string component;  // registered class name; "" = the transform
  std::string property;   // e.g. "position.y", "intensity", "color.a"
  AnimationCurve curve;   // over clip seconds
};

struct ClipEvent {
  float time = 0.0f;  // clip seconds
  std::string function;
};

class AnimationClip : public Asset {
 public:
  float length = 0.0f;  // seconds; 0 = the last key or event time
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipEvent> events;

  // The length in seconds: `length` when set, else the last key or event time.
  float Duration() const;

  static void Describe(TypeBuilder<AnimationClip>& t);
};

template <>
struct FieldTraits<ClipCurve> {
  static std::string Name() { return "ClipCurve"; }
  static Status Read(ClipCurve& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const ClipCurve& v);
  static void Copy(ClipCurve& d, const ClipCurve& s, const RemapTable&) { d = s; }
};
template <>
struct FieldTraits<ClipEvent> {
  static std::string Name() { return "ClipEvent"; }
  static Status Read(ClipEvent& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const ClipEvent& v) { return {{"time", v.time}, {"function", v.function}}; }
  static void Copy(ClipEvent& d, const ClipEvent& s, const RemapTable&) { d = s; }
};

}  // namespace host
