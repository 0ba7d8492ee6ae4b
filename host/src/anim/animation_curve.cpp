/*
 * Evaluates keyed curves by cubic Hermite interpolation and converts them to and from JSON.
 * Evaluate searches the keys by bisection, so every way of building a curve here sorts them by
 * time first. Tangents are slopes in value per unit of time; Linear derives them from the
 * neighbouring keys, and the JSON reader does so where they are missing.
 */
#include "host/anim/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "content/struct_reader.h"

namespace host {

namespace {

// Stable, so keys sharing a time keep their given order; such a pair makes a step in the curve.
void SortKeys(std::vector<Keyframe>& keys) {
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

float Slope(const Keyframe& a, const Keyframe& b) {
  const float dt = b.time - a.time;
  // Keys at the same time have no slope; 0 also avoids the division by zero.
  return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { SortKeys(keys_); }

AnimationCurve AnimationCurve::Linear(std::vector<Keyframe> keys) {
  SortKeys(keys);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    keys[i].inTangent = i > 0 ? Slope(keys[i - 1], keys[i]) : 0.0f;
    keys[i].outTangent = i + 1 < keys.size() ? Slope(keys[i], keys[i + 1]) : 0.0f;
  }
  AnimationCurve c;
  c.keys_ = std::move(keys);
  return c;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // First key strictly after `time`; keys_[i - 1].time <= time < keys_[i].time.
  const auto it =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  // In the middle of a curve, with two keys at time 1 of value 0 and then 5, the search passes
  // both at time 1 and a is the later one: the curve heads for 0 and gives 5 at 1.
  const Keyframe& a = *(it - 1);
  const Keyframe& b = *it;
  const float dt = b.time - a.time;
  if (dt <= 0.0f) return b.value;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are multiplied by dt because s runs from 0 to 1. From (0, 0) to (2, 10) with both
  // tangents 5, time 0.5 gives s = 0.25 and 1.40625 + 1.5625 - 0.46875 = 2.5, a straight line;
  // with tangents of 0 it would be 1.5625.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

Status FieldTraits<AnimationCurve>::Read(AnimationCurve& v, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_array()) return field_detail::Fail("expected a list of keys, found " + field_detail::JsonKind(j));
  std::vector<Keyframe> keys(j.size());
  std::vector<bool> hasIn(j.size(), false);
  std::vector<bool> hasOut(j.size(), false);
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    Status s = Status::Ok();
    if (e.is_array()) {
      float f[2];
      s = field_detail::ReadFloats(e, f, 2, "key [time, value]");
      keys[i].time = f[0];
      keys[i].value = f[1];
    } else {
      content_detail::StructReader r(e, ctx, "key");
      r.Required("time", keys[i].time).Required("value", keys[i].value);
      hasIn[i] = r.Has("inTangent");
      hasOut[i] = r.Has("outTangent");
      r.Optional("inTangent", keys[i].inTangent).Optional("outTangent", keys[i].outTangent);
      s = r.Done();
    }
    if (!s) return field_detail::Fail("key " + std::to_string(i) + ": " + s.error().message);
  }
  // Missing tangents take the straight-line slope to the neighbour in time order.
  std::vector<std::size_t> order(keys.size());
  // Sorts indices, not keys, since hasIn and hasOut go by position in the JSON list.
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a].time < keys[b].time; });
  std::vector<Keyframe> sorted;
  sorted.reserve(keys.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    Keyframe key = keys[order[k]];
    if (!hasIn[order[k]]) key.inTangent = k > 0 ? Slope(keys[order[k - 1]], key) : 0.0f;
    if (!hasOut[order[k]]) key.outTangent = k + 1 < order.size() ? Slope(key, keys[order[k + 1]]) : 0.0f;
    sorted.push_back(key);
  }
  v = AnimationCurve(std::move(sorted));
  return Status::Ok();
}

nlohmann::json FieldTraits<AnimationCurve>::Write(const AnimationCurve& v) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& k : v.keys()) {
    // Tangents are written out even where they were derived, so reading them back does not derive
    // them again.
    a.push_back({{"time", k.time}, {"value", k.value}, {"inTangent", k.inTangent}, {"outTangent", k.outTangent}});
  }
  return a;
}

}  // namespace host
