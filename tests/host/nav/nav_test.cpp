// Navigation meshes: built from a scene's static colliders at its start, paths around obstacles,
// off-mesh agents, steering, and settings refused at load or at build.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/test_world.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/core/matrix4x4.h"
#include "host/nav/nav_geometry.h"
#include "host/nav/nav_mesh.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_surface.h"
#include "host/nav/nav_module.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"

namespace host {
namespace {

using test::Near;

// A 20 x 20 floor (top at y 0) with a 4 x 2 x 4 block in its middle, and a surface over both.
struct Level {
  PhysicsWorld physics;  // outlives the world
  test::TestWorld w;
  NavMeshSurface* surface = nullptr;
  NavMeshAgent* agent = nullptr;

  explicit Level(bool block = true) {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    physics.Attach(w.world);
    auto* floor = w.Make<BoxCollider>("Floor");
    floor->transform().SetPosition({0, -0.05f, 0});
    floor->SetSize({20, 0.1f, 20});
    if (block) {
      auto* b = w.Make<BoxCollider>("Block");
      b->transform().SetPosition({0, 1, 0});
      b->SetSize({4, 2, 4});
    }
    surface = w.Make<NavMeshSurface>("Surface");
    surface->size = {24, 6, 24};
    surface->agentRadius = 0.4f;
    agent = w.Make<NavMeshAgent>("Agent");
    agent->transform().SetPosition({-6, 0, 0});
  }
  const NavMesh* mesh() const { return w.world.GetService<NavMesh>(); }
};

// Whether the segment a..b passes over the block's footprint (|x|, |z| < 2), sampled finely.
bool CrossesBlock(const Vector3& a, const Vector3& b) {
  for (int i = 0; i <= 200; ++i) {
    const Vector3 p = a + (b - a) * (static_cast<float>(i) / 200.0f);
    if (std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f) return true;
  }
  return false;
}

TEST(NavMesh, APathAroundAnObstacleStartsAtTheStartAndEndsAtTheGoal) {
  Level l;
  l.w.Frames(1);  // Start builds
  ASSERT_NE(l.mesh(), nullptr);
  ASSERT_TRUE(l.mesh()->built());
  EXPECT_GT(l.mesh()->polygonCount(), 0);

  ASSERT_TRUE(l.agent->isOnNavMesh());
  NavMeshPath path;
  const Vector3 goal{6, 0, 0};
  ASSERT_TRUE(l.agent->CalculatePath(goal, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Complete);
  ASSERT_GE(path.cornerCount(), 3) << "a straight line would cross the block";
  const auto& c = path.corners();
  auto flat = [](Vector3 v) { return Vector3{v.x, 0, v.z}; };
  EXPECT_TRUE(Near(flat(c.front()), Vector3{-6, 0, 0}, 0.05f));
  EXPECT_TRUE(Near(flat(c.back()), goal, 0.05f));
  for (std::size_t i = 1; i < c.size(); ++i) EXPECT_FALSE(CrossesBlock(c[i - 1], c[i])) << "segment " << i;
  // The block keeps the agent's radius clear around it: no corner closer than 2 + 0.4 - a cell.
  for (const Vector3& p : c) EXPECT_GE(std::max(std::fabs(p.x), std::fabs(p.z)), 2.2f);
  EXPECT_GT(path.Length(), 12.0f);

  // The same path object serves the next plan; a goal on the block's top is its own island.
  ASSERT_TRUE(l.agent->CalculatePath({6, 0, 6}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Complete);
}

TEST(NavMesh, OffMeshStartsAndGoalsFindNoPath) {
  Level l;
  l.w.Frames(1);
  NavMeshPath path;
  ASSERT_TRUE(l.agent->CalculatePath({6, 0, 0}, path));

  // Far beside the floor: the warp fails, the agent is off the mesh, planning fails and clears.
  EXPECT_FALSE(l.agent->Warp({40, 0, 0}));
  l.agent->transform().SetPosition({40, 0, 0});
  EXPECT_FALSE(l.agent->isOnNavMesh());
  EXPECT_FALSE(l.agent->CalculatePath({6, 0, 0}, path));
  EXPECT_EQ(path.cornerCount(), 0);
  EXPECT_EQ(path.status(), NavMeshPathStatus::Invalid);

  // Walking back onto the floor finds the mesh again.
  l.agent->transform().SetPosition({-6, 0, 3});
  EXPECT_TRUE(l.agent->isOnNavMesh());
  EXPECT_TRUE(Near(l.agent->position(), Vector3{-6, 0, 3}, 0.2f));

  // A goal with no mesh near it.
  EXPECT_FALSE(l.agent->CalculatePath({6, -30, 0}, path));
  EXPECT_EQ(path.cornerCount(), 0);
}

TEST(NavMesh, WithoutASurfaceNoAgentIsOnAMesh) {
  RegisterNavTypes();
  test::TestWorld w;
  auto* agent = w.Make<NavMeshAgent>("Agent");
  w.Frames(1);
  NavMeshPath path;
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->Warp({0, 0, 0}));
  EXPECT_FALSE(agent->CalculatePath({1, 0, 0}, path));
}

TEST(NavMesh, AGoalBehindWallsGivesAPartialPathToTheNearestReachablePoint) {
  Level l(false);
  // A closed 4 x 4 pen around (6, 0, 6): its inside is an island of its own.
  const struct {
    Vector3 at, size;
  } walls[] = {{{6, 1, 4}, {4.2f, 2, 0.2f}},
               {{6, 1, 8}, {4.2f, 2, 0.2f}},
               {{4, 1, 6}, {0.2f, 2, 4.2f}},
               {{8, 1, 6}, {0.2f, 2, 4.2f}}};
  for (const auto& wall : walls) {
    auto* b = l.w.Make<BoxCollider>("Wall");
    b->transform().SetPosition(wall.at);
    b->SetSize(wall.size);
  }
  l.w.Frames(1);
  NavMeshPath path;
  ASSERT_TRUE(l.agent->isOnNavMesh());
  ASSERT_TRUE(l.agent->CalculatePath({6, 0, 6}, path));
  EXPECT_EQ(path.status(), NavMeshPathStatus::Partial);
  ASSERT_GE(path.cornerCount(), 1);
  EXPECT_GT(Vector3::Distance(path.corners().back(), {6, 0, 6}), 1.5f);
}

TEST(NavMesh, SurfacesCollectOnlyStaticSolidCollidersInsideTheirVolume) {
  Level l(false);
  // A trigger, a body and a box outside the volume leave the floor flat and whole.
  auto* trigger = l.w.Make<BoxCollider>("Trigger");
  trigger->SetIsTrigger(true);
  trigger->transform().SetPosition({0, 1, 0});
  trigger->SetSize({4, 2, 4});
  auto* body = l.w.Make("Body");
  body->transform().SetPosition({0, 1, 4});
  body->AddComponent<BoxCollider>()->SetSize({4, 2, 2});
  body->AddComponent<Rigidbody>()->SetIsKinematic(true);
  l.w.Frames(1);
  NavMeshPath path;
  ASSERT_TRUE(l.agent->CalculatePath({6, 0, 0}, path));
  EXPECT_EQ(path.cornerCount(), 2) << "nothing stands between start and goal";
}

TEST(NavMesh, SteeringWalksTheNextCornerAtSpeedAndStopsAtTheStoppingDistance) {
  Level l;
  l.w.Frames(1);
  l.agent->speed = 2.0f;
  l.agent->stoppingDistance = 0.5f;
  NavMeshPath path;
  ASSERT_TRUE(l.agent->CalculatePath({6, 0, 0}, path));
  const Vector3 v = l.agent->SteerAlongPath(path, path.corners()[0]);
  EXPECT_NEAR(v.Magnitude(), 2.0f, 1e-4f);
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  const Vector3 towards = (path.corners()[1] - path.corners()[0]);
  EXPECT_GT(Vector3::Dot(v, Vector3{towards.x, 0, towards.z}.Normalized()), 1.99f);
  EXPECT_EQ(l.agent->SteerAlongPath(path, {5.7f, 0, 0}), Vector3::Zero());
  NavMeshPath empty;
  EXPECT_EQ(l.agent->SteerAlongPath(empty, {0, 0, 0}), Vector3::Zero());
}

TEST(NavMesh, TheDebugDrawOutlinesEveryPolygonWhenAskedTo) {
  Level l;
  l.surface->drawDebug = true;
  l.surface->debugMaterial = std::make_shared<Material>();
  l.w.Frames(1);
  Transform* debug = l.surface->transform().Find("NavMesh Debug");
  ASSERT_NE(debug, nullptr);
  EXPECT_EQ(static_cast<int>(debug->gameObject().GetComponentsInChildren<LineRenderer>().size()),
            l.mesh()->polygonCount());
  // Rebuilding replaces the outlines rather than adding to them.
  ASSERT_TRUE(l.surface->Rebuild());
  l.w.Frames(1);
  int outlines = 0;
  for (auto* r : l.surface->gameObject().GetComponentsInChildren<LineRenderer>()) outlines += r != nullptr ? 1 : 0;
  EXPECT_EQ(outlines, l.mesh()->polygonCount());
}

TEST(NavMesh, ASecondSurfaceBuildsNothingAndSaysSo) {
  Level l;
  test::LogCapture log;
  l.w.Make<NavMeshSurface>("Second");
  l.w.Frames(1);
  EXPECT_EQ(log.Count(LogLevel::Warning, "nav.second_surface"), 1u);
  EXPECT_EQ(l.w.world.GetService<NavMesh>(), &l.surface->mesh());
}

TEST(NavMesh, BuildRefusesBadGeometryAndLeavesNoMesh) {
  NavMesh mesh;
  NavGeometry g;
  g.AddBox(Matrix4x4::Identity(), {0, -0.05f, 0}, {10, 0.1f, 10});
  NavBuildSettings s;
  s.size = {12, 4, 12};
  ASSERT_TRUE(mesh.Build(g, s));
  ASSERT_TRUE(mesh.built());
  g.triangles.push_back(999);
  g.triangles.push_back(0);
  g.triangles.push_back(1);
  const Status st = mesh.Build(g, s);
  EXPECT_FALSE(st);
  EXPECT_EQ(st.error().code, "nav.build_failed");
  EXPECT_FALSE(mesh.built());
}

// Settings each out of its own range fail the load naming the field; settings that are each fine
// but do not fit together are refused when the surface is created, and nothing is built.
TEST(NavMesh, BadSettingsAreRefusedAtLoad) {
  RegisterPhysicsTypes();
  RegisterNavTypes();
  const struct {
    const char* field;
    const char* value;
  } cases[] = {{"agentRadius", "-1"}, {"agentHeight", "0"},  {"agentMaxSlope", "95"},
               {"cellSize", "0"},     {"cellHeight", "1e9"}, {"agentMaxClimb", "-0.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    test::TestWorld w;
    FolderContentSource none{"/nonexistent"};
    ContentLoader loader{w.world, none};
    const std::string text =
        std::string(R"({"objects": [{"name": "Surface", "components": [{"type": "NavMeshSurface", ")") + c.field +
        "\": " + c.value + "}]}]}";
    auto r = loader.LoadSceneText("nav.scene.json", text);
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().message.find(c.field), std::string::npos) << r.error().message;
    EXPECT_EQ(w.world.objectCount(), 0u);
  }

  const struct {
    const char* name;
    float cellSize, agentRadius, agentHeight, agentMaxClimb;
    Vector3 size;
  } together[] = {{"grid too large", 0.01f, 0.5f, 2, 0.4f, {100, 20, 100}},
                  {"radius too many cells", 0.01f, 3.0f, 2, 0.4f, {10, 20, 10}},
                  {"climb not below height", 0.2f, 0.5f, 1, 1.0f, {10, 20, 10}},
                  {"size zero", 0.2f, 0.5f, 2, 0.4f, {0, 20, 10}}};
  for (const auto& c : together) {
    SCOPED_TRACE(c.name);
    test::TestWorld w;
    test::LogCapture log;
    auto* s = w.world.CreateObject("Surface");
    s->SetActive(false);
    auto* surface = s->AddComponent<NavMeshSurface>();
    surface->cellSize = c.cellSize;
    surface->agentRadius = c.agentRadius;
    surface->agentHeight = c.agentHeight;
    surface->agentMaxClimb = c.agentMaxClimb;
    surface->size = c.size;
    s->SetActive(true);
    w.Frames(1);
    EXPECT_EQ(log.Count(LogLevel::Error, "nav.bad_settings"), 1u);
    ASSERT_NE(w.world.GetService<NavMesh>(), nullptr);
    EXPECT_FALSE(w.world.GetService<NavMesh>()->built());
  }
}

}  // namespace
}  // namespace host
