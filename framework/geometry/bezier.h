#pragma once
// Bezier: a piecewise cubic Bezier spline in its object's local space, with a moving frame.
//
// Each control point has an in- and an out-tangent handle and one twist handle per tangent; all
// are absolute positions in the spline's local space (not offsets from `position`). Segment i
// runs from point i (its out-handle) to point i + 1 (its in-handle); with `loop` a closing
// segment runs from the last point back to the first (the first point's in-handle). So n points
// give n - 1 segments, n with `loop`.
//
// A frame at (segment, t) is the curve point and a rotation: the normalised linear interpolation
// (shortest path, t clamped to 0..1) from the start point's OutRotation to the end point's
// InRotation. Forward follows the tangent handles, up leans towards the twist handles; the
// rotation does not follow the curve's own tangent between the ends.
//
// Lengths are sums of chords: a segment sampled with `res` chords at t = k / res. Frames by arc
// length (GetPoints) use the same chords: a table of cumulative chord lengths per segment, a
// binary search for the chord holding a length and linear interpolation of t inside it. Both
// cover the segments between consecutive points only: a looped spline's closing segment is not
// measured and gets no frames by length.
//
// The spline has no run-time state besides its settings. Main thread only.
#include <cstddef>
#include <vector>

#include "framework/geometry/bounded_list.h"
#include "host/content/field.h"
#include "host/core/matrix4x4.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {

class Bezier : public host::Component {
 public:
  // One control point. The defaults are those of a point at the origin with a straight +z tangent
  // and +y up.
  struct Point {
    host::Vector3 position{0.0f, 0.0f, 0.0f};
    host::Vector3 inTangentHandle{0.0f, 0.0f, -1.0f};
    host::Vector3 inTangentTwistHandle{0.0f, 1.0f, -1.0f};
    host::Vector3 outTangentHandle{0.0f, 0.0f, 1.0f};
    host::Vector3 outTangentTwistHandle{0.0f, 1.0f, 1.0f};
    bool broken = false;  // editing flag only: whether the two tangents move independently

    host::Vector3 InTangentPosition() const { return inTangentHandle; }
    host::Vector3 OutTangentPosition() const { return outTangentHandle; }
    // Forward along outTangentHandle - position, up towards outTangentTwistHandle - outTangentHandle.
    host::Quaternion OutRotation() const;
    // Forward along position - inTangentHandle, up towards inTangentTwistHandle - inTangentHandle.
    host::Quaternion InRotation() const;
  };

  // Content bounds: points, and every coordinate of a point or handle (local units).
  static constexpr std::size_t kMaxControlPoints = 4096;
  static constexpr float kMaxCoordinate = 1.0e6f;
  // Largest chord count per segment (res) and frame count GetPoints accepts from code.
  static constexpr int kMaxResolution = 4096;
  static constexpr int kMaxFrames = 1 << 20;

  // Design-time settings. Default: two points, the first at the origin, the second with position
  // (0, 0, 1); both keep a default point's handles.
  BoundedList<Point, kMaxControlPoints> controlPoints;
  bool loop = false;

  Bezier();

  int pointCount() const { return static_cast<int>(controlPoints.size()); }

  // u^3 p0 + 3 u^2 t p1 + 3 u t^2 p2 + t^3 p3 with u = 1 - t; t is not clamped.
  static host::Vector3 BezierPathCalculation(const host::Vector3& p0, const host::Vector3& p1, const host::Vector3& p2,
                                             const host::Vector3& p3, float t);

  // The frame (position, rotation, scale 1) of segment `index` at `t`, local space. False with the
  // identity for a segment that does not exist: index n - 1 of an open spline (callers skip it
  // quietly), and, with a logged error, an index outside 0..n - 1 or a spline without points.
  bool LocalEvaluate(int index, float t, host::Matrix4x4& result) const;
  // The same frame in world space (the object's local-to-world matrix times the local frame).
  bool Evaluate(int index, float t, host::Matrix4x4& result) const;
  // The curve point of segment `index` at `t`, local space (false, and the origin, as LocalEvaluate).
  bool LocalPosition(int index, float t, host::Vector3& result) const;

  // Sum of the chord lengths of the n - 1 segments between consecutive points, `res` chords each
  // (0 for res <= 0 or fewer than 2 points; res above kMaxResolution is taken as kMaxResolution).
  float GetApproximateLength(int res) const;
  // One segment's chord length with `res` chords (same rules).
  float SegmentLength(int index, int res) const;

  // `pointCount` local-space frames evenly spaced by arc length over the segments between
  // consecutive points, the first at the start and the last at the end (one frame: the start).
  // Empty for pointCount <= 0 (above kMaxFrames: an error line and empty); identities when the
  // spline has fewer than 2 points or no length.
  std::vector<host::Matrix4x4> GetPoints(int pointCount, int res) const;

  static void Describe(host::TypeBuilder<Bezier>& t);

 private:
  // Cumulative chord lengths: table[s * (res + 1) + k] is the length from the spline's start to
  // the curve point of segment s at k / res.
  void BuildLengthTable(int res, std::vector<float>& table) const;
  // The frame at arc length `length` (clamped to the measured range) through the table.
  host::Matrix4x4 GetPoint(float length, const std::vector<float>& table, int res) const;
};

}  // namespace Orvane

namespace host {

// Content form: {"position": [x, y, z], "inTangentHandle": [...], "inTangentTwistHandle": [...],
// "outTangentHandle": [...], "outTangentTwistHandle": [...], "broken": false}; absent keys keep
// the default point's values, unknown keys and coordinates beyond kMaxCoordinate are refused.
template <>
struct FieldTraits<Orvane::Bezier::Point> {
  static std::string Name() { return "Bezier point"; }
  static Status Read(Orvane::Bezier::Point& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::Bezier::Point& v);
  static void Copy(Orvane::Bezier::Point& d, const Orvane::Bezier::Point& s, const RemapTable&) { d = s; }
};

}  // namespace host
