#pragma once
// AnimationCurve: a value over time made of keys joined by cubic Hermite segments.
//
// Content form: a list of keys, each [time, value] (the segments between such keys are straight
// lines) or {"time": t, "value": v, "inTangent": a, "outTangent": b} (slopes in value per second;
// a missing tangent takes the straight-line slope to its neighbour). Keys are sorted by time on
// load. Before the first key the curve holds the first value, after the last key the last value.
#include <vector>

#include "host/content/field.h"

namespace host {

struct Keyframe {
  float time = 0.0f;  // seconds (or 0..1 for curves over a normalised life)
  float value = 0.0f;
  float inTangent = 0.0f;   // slope arriving at this key
  float outTangent = 0.0f;  // slope leaving this key
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);
  // Keys joined by straight lines (tangents set to the segment slopes).
  static AnimationCurve Linear(std::vector<Keyframe> keys);
  static AnimationCurve Constant(float value) { return AnimationCurve({{0.0f, value, 0.0f, 0.0f}}); }

  // The value at `time`; 0 for a curve without keys.
  float Evaluate(float time) const;
  const std::vector<Keyframe>& keys() const { return keys_; }
  bool empty() const { return keys_.empty(); }
  // Time of the last key; 0 without keys.
  float duration() const { return keys_.empty() ? 0.0f : keys_.back().time; }

 private:
  std::vector<Keyframe> keys_;  // sorted by time
};

template <>
struct FieldTraits<AnimationCurve> {
  static std::string Name() { return "AnimationCurve"; }
  static Status Read(AnimationCurve& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AnimationCurve& v);
  static void Copy(AnimationCurve& d, const AnimationCurve& s, const RemapTable&) { d = s; }
};

}  // namespace host
