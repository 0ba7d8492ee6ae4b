// BezierLoft: ring, vertex and triangle counts, texture coordinates, the doubled outline, closed
// rings, the winding and normals, looped splines, profiles or splines too short to build, and a
// profile taken from a poly path.
#include "framework/geometry/bezier_loft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/test_world.h"
#include "framework/geometry/poly_path.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/game_object.h"

namespace {

using host::Vector2;
using host::Vector3;
using host::test::Near;
using Orvane::Bezier;
using Orvane::BezierLoft;

Bezier::Point Straight(Vector3 position, Vector3 direction, float reach) {
  Bezier::Point p;
  p.position = position;
  p.inTangentHandle = position - direction * reach;
  p.outTangentHandle = position + direction * reach;
  p.inTangentTwistHandle = p.inTangentHandle + Vector3::Up();
  p.outTangentTwistHandle = p.outTangentHandle + Vector3::Up();
  return p;
}

class BezierLoftTest : public ::testing::Test {
 protected:
  host::test::TestWorld w;
  host::GameObject* go = w.Make("Loft");
  Bezier* bezier = go->AddComponent<Bezier>();
  host::MeshFilter* filter = go->AddComponent<host::MeshFilter>();
  host::MeshRenderer* meshRenderer = go->AddComponent<host::MeshRenderer>();
  BezierLoft* loft = go->AddComponent<BezierLoft>();

  // A straight spline along +z, 10 long.
  void StraightAlongZ() {
    bezier->controlPoints = {Straight({0, 0, 0}, {0, 0, 1}, 10.0f / 3), Straight({0, 0, 10}, {0, 0, 1}, 10.0f / 3)};
  }
};

TEST_F(BezierLoftTest, DefaultSettingsMakeTwentyOneRingsOfThreeVerticesAndOneQuadPerBand) {
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh, loft->mesh.get());
  EXPECT_TRUE(mesh->isDynamic());
  EXPECT_EQ(mesh->vertexCount(), 63);
  EXPECT_EQ(mesh->GetTriangles(0).size(), 120u);
  ASSERT_EQ(mesh->uv().size(), 63u);
  for (int r = 0; r < 21; ++r) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(mesh->uv()[r * 3 + k].x, k * 0.5f, 1e-6f);
      EXPECT_NEAR(mesh->uv()[r * 3 + k].y, r * 0.05f, 1e-6f);
    }
    EXPECT_TRUE(Near(mesh->vertices()[r * 3 + 2], mesh->vertices()[r * 3]));  // the seam repeats point 0
  }
  // close: the second quad of each band joins the last point back to the first.
  loft->close = true;
  loft->Build();
  EXPECT_EQ(filter->sharedMesh(), mesh);  // the same mesh object, rewritten
  EXPECT_EQ(mesh->vertexCount(), 63);
  EXPECT_EQ(mesh->GetTriangles(0).size(), 240u);
}

TEST_F(BezierLoftTest, DuplicationCloseDoublesTheProfileIntoAnOutlineOfTheThickness) {
  StraightAlongZ();
  loft->duplicationClose = true;
  loft->subCount = 1;
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->vertexCount(), 2 * 5);
  const float h = 0.1f * std::sqrt(0.5f);
  // The first ring sits at the spline's start, whose frame is the identity.
  const Vector3 expected[] = {{0, 0, 0}, {1, 1, 0}, {1 - h, 1 + h, 0}, {-h, h, 0}, {0, 0, 0}};
  for (int k = 0; k < 5; ++k) EXPECT_TRUE(Near(mesh->vertices()[k], expected[k])) << k;
  EXPECT_EQ(mesh->GetTriangles(0).size(), 3u * 2 * 3);  // L - 1 = 3 quads without close
}

TEST_F(BezierLoftTest, ThreePointsWithSubCountFourMakeNineRingsWithVAlongTheWholeSpline) {
  bezier->controlPoints = {Straight({0, 0, 0}, {0, 0, 1}, 1), Straight({0, 0, 3}, {0, 0, 1}, 1),
                           Straight({0, 0, 6}, {0, 0, 1}, 1)};
  loft->subCount = 4;
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(loft->RingCount(), 9u);
  ASSERT_EQ(mesh->vertexCount(), 9 * 3);
  EXPECT_EQ(mesh->GetTriangles(0).size(), 8u * 6);
  EXPECT_NEAR(mesh->uv()[(4 + 2) * 3].y, 0.75f, 1e-6f);   // segment 1, step 2
  EXPECT_TRUE(Near(mesh->vertices()[8 * 3], {0, 0, 6}));  // the end ring at the last point
}

TEST_F(BezierLoftTest, AProfileRunningRightToLeftFacesTheFramesUp) {
  StraightAlongZ();
  loft->profile = {Vector2{1, 0}, Vector2{0.3f, 0}, Vector2{-1, 0}};
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  ASSERT_EQ(mesh->normals().size(), mesh->vertices().size());
  // Every vertex but the seam's repeat (in no triangle without close) takes its faces' normal.
  for (std::size_t i = 0; i < mesh->normals().size(); ++i) {
    if (i % 4 != 3) EXPECT_TRUE(Near(mesh->normals()[i], {0, 1, 0})) << i;
  }
  // Every triangle winds clockwise seen from above: its face normal points up.
  const auto& tri = mesh->GetTriangles(0);
  for (std::size_t t = 0; t < tri.size(); t += 3) {
    const Vector3& a = mesh->vertices()[tri[t]];
    const Vector3 face = Vector3::Cross(mesh->vertices()[tri[t + 1]] - a, mesh->vertices()[tri[t + 2]] - a);
    EXPECT_GT(face.y, 0.0f) << t / 3;
  }
  EXPECT_NEAR(mesh->bounds().min().z, 0.0f, 1e-5f);
  EXPECT_NEAR(mesh->bounds().max().z, 10.0f, 1e-5f);
  // Reversed, the same strip faces down.
  loft->profile = {Vector2{-1, 0}, Vector2{1, 0}};
  loft->Build();
  for (std::size_t i = 0; i < mesh->normals().size(); ++i) {
    if (i % 3 != 2) EXPECT_TRUE(Near(mesh->normals()[i], {0, -1, 0})) << i;
  }
}

TEST_F(BezierLoftTest, ALoopedSplineClosesTheTubeOnItsFirstRing) {
  bezier->controlPoints = {Straight({0, 0, 0}, {1, 0, 0}, 1), Straight({4, 0, 4}, {0, 0, 1}, 1),
                           Straight({0, 0, 8}, {-1, 0, 0}, 1)};
  bezier->loop = true;
  loft->subCount = 5;
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  const int rings = 3 * 5 + 1;
  ASSERT_EQ(mesh->vertexCount(), rings * 3);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(Near(mesh->vertices()[(rings - 1) * 3 + k], mesh->vertices()[k])) << k;
  // No zero-length band anywhere: consecutive rings are apart.
  for (int r = 1; r < rings; ++r) {
    EXPECT_GT(Vector3::Distance(mesh->vertices()[r * 3], mesh->vertices()[(r - 1) * 3]), 0.1f) << r;
  }
  EXPECT_EQ(mesh->GetTriangles(0).size(), static_cast<std::size_t>(rings - 1) * 6);
}

TEST_F(BezierLoftTest, AProfileOrSplineTooShortLogsAnErrorAndBuildsNothing) {
  host::test::LogCapture log;
  // Nothing built before: no mesh at all.
  loft->profile = {Vector2{0, 0}};
  loft->Build();
  EXPECT_EQ(loft->mesh, nullptr);
  EXPECT_EQ(filter->sharedMesh(), nullptr);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.loft_short_profile"), 1u);
  bezier->controlPoints.resize(1);
  loft->profile = {Vector2{0, 0}, Vector2{1, 0}};
  loft->Build();
  EXPECT_EQ(loft->mesh, nullptr);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.loft_short_spline"), 1u);

  // After a build, a short profile leaves that mesh exactly as it was.
  bezier->controlPoints.push_back(Straight({0, 0, 4}, {0, 0, 1}, 1));
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  const std::uint64_t version = mesh->version();
  loft->profile.clear();
  EXPECT_EQ(loft->GenerateMesh().get(), mesh);
  EXPECT_EQ(mesh->version(), version);
  EXPECT_EQ(mesh->vertexCount(), 63);
  // A spline gone short empties it: no stale road.
  loft->profile = {Vector2{0, 0}, Vector2{1, 0}};
  bezier->controlPoints.clear();
  loft->Build();
  EXPECT_EQ(filter->sharedMesh(), mesh);
  EXPECT_EQ(mesh->vertexCount(), 0);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.loft_short_spline"), 2u);
}

TEST_F(BezierLoftTest, ABuildBeyondTheVertexBoundIsRefused) {
  host::test::LogCapture log;
  loft->profile.assign(BezierLoft::kMaxProfilePoints, Vector2{0, 0});
  loft->subCount = BezierLoft::kMaxSubCount;
  loft->Build();
  EXPECT_EQ(loft->mesh, nullptr);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.loft_too_large"), 1u);
  loft->subCount = 0;  // from code only: content keeps to 1..kMaxSubCount
  loft->profile = {Vector2{0, 0}, Vector2{1, 0}};
  loft->Build();
  EXPECT_EQ(loft->mesh, nullptr);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.loft_sub_count"), 1u);
}

TEST_F(BezierLoftTest, AutoUpdateRebuildsEveryFrame) {
  loft->Build();
  host::Mesh* mesh = filter->sharedMesh();
  ASSERT_NE(mesh, nullptr);
  const std::uint64_t version = mesh->version();
  w.Frames(1);
  EXPECT_EQ(mesh->version(), version);
  loft->autoUpdate = true;
  w.Frames(1);
  EXPECT_GT(mesh->version(), version);
  EXPECT_EQ(filter->sharedMesh(), mesh);
}

}  // namespace

namespace {

TEST_F(BezierLoftTest, AProfilePathReplacesTheProfileAtEveryBuild) {
  host::GameObject* pathObject = w.Make("Profile");
  auto* path = pathObject->AddComponent<Orvane::PolyPath>();
  path->points = {{{0, 0, 5}, {}}, {{1, 0, 5}, {}}, {{1, 1, 5}, {}}, {{0, 1, 5}, {}}};
  loft->profilePath = path;
  loft->Build();
  ASSERT_NE(filter->sharedMesh(), nullptr);
  EXPECT_EQ(filter->sharedMesh()->vertexCount(), 21 * 5) << "four profile points and the seam's repeat per ring";
  ASSERT_EQ(loft->profile.size(), 4u);
  EXPECT_EQ(loft->profile[2], (Vector2{1, 1})) << "the path's x and y; its z is not used";
  path->points.pop_back();
  loft->Build();
  EXPECT_EQ(filter->sharedMesh()->vertexCount(), 21 * 4) << "the path is read again at the next build";
}

}  // namespace
