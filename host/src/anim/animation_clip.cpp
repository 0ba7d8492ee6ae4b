/*
 * Describes an animation clip's fields for content and reads and writes its curves and events as
 * JSON. Reading goes through a local value that replaces the caller's only once every check has
 * passed, so a failed read leaves the old one untouched.
 */
#include "host/anim/animation_clip.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "content/struct_reader.h"

namespace host {

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  t.Field("length", &AnimationClip::length);
  t.Field("loop", &AnimationClip::loop);
  t.Field("curves", &AnimationClip::curves);
  t.Field("events", &AnimationClip::events);
}

// A positive length wins even over later keys or events. Otherwise the longest curve or the latest
// event decides: a curve of 1.5 and an event at 2 give 2, and an empty clip gives 0.
float AnimationClip::Duration() const {
  if (length > 0.0f) return length;
  float end = 0.0f;
  for (const auto& c : curves) end = std::max(end, c.curve.duration());
  for (const auto& e : events) end = std::max(end, e.time);
  return end;
}

Status FieldTraits<ClipCurve>::Read(ClipCurve& v, const nlohmann::json& j, ReadContext& ctx) {
  ClipCurve c;
  content_detail::StructReader r(j, ctx, "curve");
  Status s = r.Optional("path", c.path)
                 .Optional("component", c.component)
                 .Required("property", c.property)
                 .Required("keys", c.curve)
                 .Done();
  // Each check runs only while s is good, so the first problem is the one reported.
  if (s && c.property.empty()) s = field_detail::Fail("curve property is empty");
  if (s && c.curve.empty()) s = field_detail::Fail("curve '" + c.property + "' has no keys");
  if (s) v = std::move(c);
  return s;
}

nlohmann::json FieldTraits<ClipCurve>::Write(const ClipCurve& v) {
  return {{"path", v.path},
          {"component", v.component},
          {"property", v.property},
          {"keys", FieldTraits<AnimationCurve>::Write(v.curve)}};
}

Status FieldTraits<ClipEvent>::Read(ClipEvent& v, const nlohmann::json& j, ReadContext& ctx) {
  ClipEvent e;
  content_detail::StructReader r(j, ctx, "event");
  Status s = r.Required("time", e.time).Required("function", e.function).Done();
  if (s && e.time < 0.0f) s = field_detail::Fail("event time is negative");
  if (s && e.function.empty()) s = field_detail::Fail("event function is empty");
  if (s) v = std::move(e);
  return s;
}

}  // namespace host
