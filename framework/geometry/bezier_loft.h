#pragma once
// BezierLoft: a mesh swept along the Bezier on its object: a 2D profile (in the frame's local x-y
// plane) placed as a ring of vertices at evenly spaced parameters of every segment, consecutive
// rings joined by quads of two triangles. The result goes to the MeshFilter on the same object.
//
// Working profile P (length L): `profile`, or with duplicationClose the profile followed by its
// copy offset by `thickness` along each point's normal (the sum of the adjacent edges' directions
// turned +90 degrees about z, normalised), in reverse order: an outline of constant width.
//
// Rings: segment i (in order, those that exist: n - 1 open, n looped) gets subCount rings at
// t = j / subCount, j = 0..subCount - 1, and the last segment one more at t = 1, so an open spline
// of n points has (n - 1) * subCount + 1 rings and a looped one n * subCount + 1, its last ring
// back on the first point (the tube closes). A ring holds L + 1 vertices: P[0..L - 1] through the
// frame and P[0] again (u = 1: the texture's seam); u = k / L, v = (i * subCount + j) /
// (subCount * (n - 1)). Bands: L - 1 quads each (L with `close`, which joins the last point back
// to the first through the repeated vertex). Triangles of band t: (this t, previous t, previous
// t + 1) and (this t, previous t + 1, this t + 1): seen from the front (clockwise) for a profile
// that runs right to left (from +x to -x) with the frame's up on its front. Normals: the host's
// smooth normals.
//
// Refused with an error line, the mesh left as it was: a profile of fewer than 2 points; a mesh
// beyond kMaxVertices. A spline of fewer than 2 points logs an error and leaves no geometry (an
// earlier mesh is emptied, none is created). Build() and GenerateMesh() return what the filter
// shows.
//
// The mesh is created by the first successful build and rewritten by every later one (the filter
// keeps the same object). Each build sizes its lists once from the ring count: no allocation per
// vertex. Update: Build() every frame when autoUpdate is set (for editing, not for play).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/geometry/bezier.h"
#include "framework/geometry/bounded_list.h"
#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
class Mesh;
class MeshFilter;
class MeshRenderer;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {

class PolyPath;

class BezierLoft : public host::Component {
 public:
  // Content bounds.
  static constexpr std::size_t kMaxProfilePoints = 4096;
  static constexpr int kMaxSubCount = 1000;
  static constexpr float kMaxThickness = 1.0e4f;
  // A build that would make more vertices than this is refused.
  static constexpr std::size_t kMaxVertices = std::size_t{1} << 20;

  // Profile points: each coordinate within +-Bezier::kMaxCoordinate.
  struct ProfileCheck {
    static std::string Refuse(const host::Vector2& p);
  };
  using Profile = BoundedList<host::Vector2, kMaxProfilePoints, ProfileCheck>;

  // Design-time settings.
  Profile profile{host::Vector2{0.0f, 0.0f}, host::Vector2{1.0f, 1.0f}};
  // When set, its points' x and y replace `profile` at every build (at most kMaxProfilePoints).
  host::Ref<PolyPath> profilePath;
  float thickness = 0.1f;         // local units, the outline's width with duplicationClose
  bool duplicationClose = false;  // double the profile into a closed outline
  bool close = false;             // join each ring's last point back to its first
  int subCount = 20;              // rings per segment
  bool autoUpdate = false;

  // The generated mesh: none until the first successful build, then the same object for good.
  std::shared_ptr<host::Mesh> mesh;

  // GenerateMesh(), then makes the result the filter's shared mesh (a missing filter logs an error).
  void Build();
  // Builds the mesh (see the top of this file) and returns it; may be none.
  std::shared_ptr<host::Mesh> GenerateMesh();

  // Ring count and working profile length the current settings build (0 when nothing is built).
  std::size_t RingCount() const;
  std::size_t WorkingProfileLength() const { return duplicationClose ? 2 * profile.size() : profile.size(); }

  void Update() override;

  static void Describe(host::TypeBuilder<BezierLoft>& t);

 private:
  bool ValidateProfile() const { return profile.size() > 1; }
  void MakeWorkingProfile();

  host::Ref<Bezier> bezier_;  // components on the same object, looked up on first use and when lost
  host::Ref<host::MeshFilter> meshFilter_;
  host::Ref<host::MeshRenderer> meshRenderer_;  // offered to tools; the build does not use it
  std::vector<host::Vector2> working_;          // P, kept between builds
};

}  // namespace Orvane
