/*
 * Evaluates a piecewise cubic spline, spaces frames along it by arc length, and converts its
 * control points to and from JSON. Evaluation by index goes through SegmentEnds, which decides
 * whether a segment exists and picks its two end points. GetPoints builds a table of cumulative
 * chord lengths, then has GetPoint turn each wanted length into a segment and a t for
 * LocalEvaluate. The table is passed along, not stored, so edits to the points cannot leave it
 * stale, but it must be read with the same res that built it.
 */
#include "framework/geometry/bezier.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

namespace Orvane {

using host::Matrix4x4;
using host::Quaternion;
using host::Vector3;

// Both arguments are differences of absolute positions, so shifting the point and all its handles
// together leaves the rotation unchanged.
Quaternion Bezier::Point::OutRotation() const {
  return Quaternion::LookRotation(outTangentHandle - position, outTangentTwistHandle - outTangentHandle);
}

Quaternion Bezier::Point::InRotation() const {
  return Quaternion::LookRotation(position - inTangentHandle, inTangentTwistHandle - inTangentHandle);
}

Bezier::Bezier() {
  Point second;
  second.position = {0.0f, 0.0f, 1.0f};
  controlPoints = {Point{}, second};
}

Vector3 Bezier::BezierPathCalculation(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                      float t) {
  const float u = 1.0f - t;
  // The weights sum to 1, so moving all four points by an offset moves the result by the same
  // offset. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

namespace {

// The two points of segment `index`, or false when it does not exist (see LocalEvaluate).
bool SegmentEnds(const Bezier& bezier, int index, const Bezier::Point*& a, const Bezier::Point*& b) {
  const int n = bezier.pointCount();
  if (n == 0 || index < 0 || index >= n) {
    host::Log::Error("geometry.bad_segment: '{}': segment {} of a spline of {} points", bezier.gameObject().name(),
                     index, n);
    return false;
  }
  if (index >= n - 1 && !bezier.loop) return false;  // the missing segment after the last point
  a = &bezier.controlPoints[static_cast<std::size_t>(index)];
  // The modulo matters just for the closing segment: with 4 points and loop set, index 3 pairs
  // point 3 with point 0.
  b = &bezier.controlPoints[static_cast<std::size_t>((index + 1) % n)];
  return true;
}

Vector3 CurvePoint(const Bezier::Point& a, const Bezier::Point& b, float t) {
  return Bezier::BezierPathCalculation(a.position, a.outTangentHandle, b.inTangentHandle, b.position, t);
}

// Samples are evenly spaced in t, not in distance. Apart from rounding, straight chords give at
// most the true length and approach it as res grows.
float ChordLength(const Bezier::Point& a, const Bezier::Point& b, int res) {
  if (res <= 0) return 0.0f;
  res = std::min(res, Bezier::kMaxResolution);
  float length = 0.0f;
  Vector3 prev = a.position;
  for (int k = 1; k <= res; ++k) {
    const Vector3 p = CurvePoint(a, b, static_cast<float>(k) / static_cast<float>(res));
    length += Vector3::Distance(prev, p);
    prev = p;
  }
  return length;
}

}  // namespace

bool Bezier::LocalEvaluate(int index, float t, Matrix4x4& result) const {
  const Point* a = nullptr;
  const Point* b = nullptr;
  if (!SegmentEnds(*this, index, a, b)) {
    result = Matrix4x4::Identity();
    return false;
  }
  // Lerp clamps t but CurvePoint does not, so a t outside 0..1 extends the position while the
  // rotation stays at an end.
  const Quaternion rotation = Quaternion::Lerp(a->OutRotation(), b->InRotation(), t);
  result = Matrix4x4::TRS(CurvePoint(*a, *b, t), rotation, Vector3::One());
  return true;
}

bool Bezier::Evaluate(int index, float t, Matrix4x4& result) const {
  Matrix4x4 local;
  const bool ok = LocalEvaluate(index, t, local);
  // For a missing segment local is the identity, so result becomes the object's own matrix, not
  // the identity.
  result = transform().localToWorldMatrix() * local;
  return ok;
}

bool Bezier::LocalPosition(int index, float t, Vector3& result) const {
  const Point* a = nullptr;
  const Point* b = nullptr;
  if (!SegmentEnds(*this, index, a, b)) {
    result = Vector3::Zero();
    return false;
  }
  result = CurvePoint(*a, *b, t);
  return true;
}

float Bezier::SegmentLength(int index, int res) const {
  const int n = pointCount();
  // Covers the closing segment of a loop as well as bad indices, and gives 0 without a log line,
  // unlike SegmentEnds.
  if (index < 0 || index >= n - 1) return 0.0f;
  return ChordLength(controlPoints[static_cast<std::size_t>(index)], controlPoints[static_cast<std::size_t>(index) + 1],
                     res);
}

float Bezier::GetApproximateLength(int res) const {
  float total = 0.0f;
  for (int i = 0; i + 1 < pointCount(); ++i) total += SegmentLength(i, res);
  return total;
}

// Each segment owns a row of res + 1 entries whose first repeats the previous row's last, so a row
// can be searched on its own. With 3 points, res 2 and chords of 1, 1, 2 and 2, the rows are 0 1 2
// and 2 4 6. The caller must pass a res of at least 1.
void Bezier::BuildLengthTable(int res, std::vector<float>& table) const {
  const int segments = std::max(pointCount() - 1, 0);
  table.assign(static_cast<std::size_t>(segments) * static_cast<std::size_t>(res + 1), 0.0f);
  float along = 0.0f;
  for (int s = 0; s < segments; ++s) {
    const Point& a = controlPoints[static_cast<std::size_t>(s)];
    const Point& b = controlPoints[static_cast<std::size_t>(s) + 1];
    float* row = &table[static_cast<std::size_t>(s) * static_cast<std::size_t>(res + 1)];
    row[0] = along;
    Vector3 prev = a.position;
    for (int k = 1; k <= res; ++k) {
      const Vector3 p = CurvePoint(a, b, static_cast<float>(k) / static_cast<float>(res));
      along += Vector3::Distance(prev, p);
      row[k] = along;
      prev = p;
    }
  }
}

Matrix4x4 Bezier::GetPoint(float length, const std::vector<float>& table, int res) const {
  const std::size_t stride = static_cast<std::size_t>(res) + 1;
  // Recovers the segment count from the table's size, which holds only if res is the value the
  // table was built with.
  const std::size_t segments = table.size() / stride;
  if (segments == 0) return Matrix4x4::Identity();
  length = std::clamp(length, 0.0f, table.back());
  // The segment holding `length`: the last one that starts at or before it (a joint belongs to the
  // segment it starts; the spline's end to the last segment).
  std::size_t s = 0;
  {
    // Holds from the start because table[0] is 0 and length has been clamped to at least 0. In the
    // rows 0 1 2 and 2 4 6, length 5 tests the second row's start, 2, and settles on s = 1.
    std::size_t lo = 0;
    std::size_t hi = segments;  // invariant: table[lo * stride] <= length, and s < hi
    while (hi - lo > 1) {
      const std::size_t mid = (lo + hi) / 2;
      if (table[mid * stride] <= length) {
        lo = mid;
      } else {
        hi = mid;
      }
    }
    s = lo;
  }
  // The chord of segment s holding it, then t by linear interpolation along that chord.
  const float* row = &table[s * stride];
  const float* end = row + stride;
  // Searching from row + 1 keeps k at 1 or more, so row[k - 1] exists. For the row 2 4 6 and
  // length 5, the first larger sample is row[2]: k = 2, frac = 0.5 and t = (1 + 0.5) / 2 = 0.75.
  const float* upper = std::upper_bound(row + 1, end, length);  // first sample beyond length
  // Stays 1 when no sample lies beyond length, as at the spline's end, where length equals the
  // last entry.
  float t = 1.0f;
  if (upper != end) {
    const auto k = static_cast<int>(upper - row);  // chord k - 1 .. k
    const float span = row[k] - row[k - 1];
    const float frac = span > 0.0f ? (length - row[k - 1]) / span : 0.0f;
    t = (static_cast<float>(k - 1) + frac) / static_cast<float>(res);
  }
  Matrix4x4 frame;
  // The returned flag can be dropped: s lies within the measured segments, and those exist with or
  // without loop.
  LocalEvaluate(static_cast<int>(s), t, frame);
  return frame;
}

std::vector<Matrix4x4> Bezier::GetPoints(int pointCount, int res) const {
  if (pointCount <= 0) return {};
  if (pointCount > kMaxFrames) {
    host::Log::Error("geometry.too_many_frames: '{}': {} frames asked, at most {}", gameObject().name(), pointCount,
                     kMaxFrames);
    return {};
  }
  // Filled with identities up front, so the early returns below still give the requested number of
  // frames.
  std::vector<Matrix4x4> frames(static_cast<std::size_t>(pointCount), Matrix4x4::Identity());
  // Capped before the table is built, because res fixes the row length that BuildLengthTable
  // writes and GetPoint reads.
  res = std::min(res, kMaxResolution);
  // At least one segment is needed here, since table.back() below requires a table with entries.
  if (res <= 0 || this->pointCount() < 2) return frames;
  std::vector<float> table;
  BuildLengthTable(res, table);
  const float total = table.back();
  // The negated comparison also catches a NaN total, which a test for total <= 0 would let
  // through.
  if (!(total > 0.0f)) return frames;
  for (int i = 0; i < pointCount; ++i) {
    // Five frames over a length of 8 fall at 0, 2, 4, 6 and 8. One frame is handled apart because
    // its divisor would be 0.
    const float along = pointCount == 1 ? 0.0f : total * static_cast<float>(i) / static_cast<float>(pointCount - 1);
    frames[static_cast<std::size_t>(i)] = GetPoint(along, table, res);
  }
  return frames;
}

void Bezier::Describe(host::TypeBuilder<Bezier>& t) {
  t.Field("controlPoints", &Bezier::controlPoints);
  t.Field("loop", &Bezier::loop);
}

}  // namespace Orvane

namespace host {

namespace {

Status ReadCoordinate(Vector3& v, const nlohmann::json& j, ReadContext& ctx) {
  if (Status s = FieldTraits<Vector3>::Read(v, j, ctx); !s) return s;
  const float m = Orvane::Bezier::kMaxCoordinate;
  // Compares magnitudes, so one limit serves both signs.
  if (std::fabs(v.x) > m || std::fabs(v.y) > m || std::fabs(v.z) > m) {
    return field_detail::Fail("a coordinate beyond " + std::to_string(static_cast<int>(m)));
  }
  return Status::Ok();
}

}  // namespace

Status FieldTraits<Orvane::Bezier::Point>::Read(Orvane::Bezier::Point& v, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_object()) return field_detail::Fail("expected a Bezier point object, found " + field_detail::JsonKind(j));
  // Filled separately and assigned to v at the end, so a failed read leaves v unchanged.
  Orvane::Bezier::Point out;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    Status s = Status::Ok();
    if (key == "position") {
      s = ReadCoordinate(out.position, it.value(), ctx);
    } else if (key == "inTangentHandle") {
      s = ReadCoordinate(out.inTangentHandle, it.value(), ctx);
    } else if (key == "inTangentTwistHandle") {
      s = ReadCoordinate(out.inTangentTwistHandle, it.value(), ctx);
    } else if (key == "outTangentHandle") {
      s = ReadCoordinate(out.outTangentHandle, it.value(), ctx);
    } else if (key == "outTangentTwistHandle") {
      s = ReadCoordinate(out.outTangentTwistHandle, it.value(), ctx);
    } else if (key == "broken") {
      s = FieldTraits<bool>::Read(out.broken, it.value(), ctx);
    } else {
      // A misspelt key fails here instead of quietly leaving a default in place.
      return field_detail::Fail("unknown key '" + key + "'");
    }
    // Adds the key to the nested message, so the error tells which field was refused.
    if (!s) return field_detail::Fail("key '" + key + "': " + s.error().message);
  }
  v = out;
  return Status::Ok();
}

// Writes defaults too, under the same key names that Read accepts.
nlohmann::json FieldTraits<Orvane::Bezier::Point>::Write(const Orvane::Bezier::Point& v) {
  return {{"position", FieldTraits<Vector3>::Write(v.position)},
          {"inTangentHandle", FieldTraits<Vector3>::Write(v.inTangentHandle)},
          {"inTangentTwistHandle", FieldTraits<Vector3>::Write(v.inTangentTwistHandle)},
          {"outTangentHandle", FieldTraits<Vector3>::Write(v.outTangentHandle)},
          {"outTangentTwistHandle", FieldTraits<Vector3>::Write(v.outTangentTwistHandle)},
          {"broken", v.broken}};
}

}  // namespace host
