// The navigation behaviours: Chasing, Idle and Patrol (component machine) and FollowPath and
// GoToTargetPosition (code machine), on a 20 x 20 floor with a 4 x 4 block in its middle, with and
// without the navigation mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/test_world.h"
#include "framework/statemachine/chasing.h"
#include "framework/statemachine/follow_path.h"
#include "framework/statemachine/go_to_target_position.h"
#include "framework/statemachine/idle.h"
#include "framework/statemachine/nav_actor.h"
#include "framework/statemachine/patrol.h"
#include "framework/statemachine/statemachine_types.h"
#include "framework/utils/trigger_event.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_surface.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace {

using host::Vector3;
using host::test::Near;

// Keeps the last direction a behaviour handed over and counts the calls. The starting value of 99
// on each axis is one the tests do not expect, so a zero read back proves that a behaviour wrote
// it.
class Mover : public host::Component, public Orvane::ICharacterMover {
 public:
  Vector3 move{99, 99, 99};
  int calls = 0;
  void SetMoveDirection(const Vector3& v) override {
    move = v;
    ++calls;
  }
};

// Hands out a copy of `points` on each call. A test can therefore change `points` between two
// updates, and the behaviour sees the new route the next time it asks.
class Route : public host::Component, public Orvane::IWorldRoute {
 public:
  std::vector<Vector3> points;
  std::vector<Vector3> GetWorldPosition() const override { return points; }
};

// A code-machine actor: its position is its object's.
struct Actor : Orvane::StateMachine::FollowPath::IMovingActor, Orvane::StateMachine::GoToTargetPosition::IMoveActor {
  // Has to be set before a machine uses the actor, because GetPosition dereferences it without a
  // check.
  host::Transform* t = nullptr;
  Vector3 move;
  void SetMoveDirection(const Vector3& v) override { move = v; }
  Vector3 GetPosition() const override { return t->position(); }
};

struct Field : ::testing::Test {
  // Declared before `w`, so it is destroyed after the world it is attached to.
  host::PhysicsWorld physics;
  host::test::TestWorld w;
  host::GameObject* actor = nullptr;
  Mover* mover = nullptr;
  host::NavMeshAgent* agent = nullptr;
  host::NavMeshSurface* surface = nullptr;

  void SetUp() override {
    host::RegisterPhysicsTypes();
    Orvane::RegisterStateMachineTypes();
    physics.Attach(w.world);
    auto* floor = w.Make<host::BoxCollider>("Floor");
    // The floor is 0.1 thick and centred at -0.05, so its top lies at exactly y = 0. That is the
    // height the tests expect for points projected onto it.
    floor->transform().SetPosition({0, -0.05f, 0});
    floor->SetSize({20, 0.1f, 20});
    auto* block = w.Make<host::BoxCollider>("Block");
    // Spans -2 to 2 in x and z and 0 to 2 in y. The actor starts at x = -6 and most goals lie at x
    // = 6 on the same z, so the straight line between them runs through the block.
    block->transform().SetPosition({0, 1, 0});
    block->SetSize({4, 2, 4});
    surface = w.Make<host::NavMeshSurface>("Surface");
    // Wider than the 20 unit floor, so the whole floor fits in it, while the far goals at x = 40
    // and the actor's later place at x = -30 have no floor to build a mesh on.
    surface->size = {24, 6, 24};
    surface->agentRadius = 0.4f;
    actor = w.Make("Actor");
    actor->transform().SetPosition({-6, 0, 0});
    mover = actor->AddComponent<Mover>();
    agent = actor->AddComponent<host::NavMeshAgent>();
  }
  // A player-like body: kinematic, a unit sphere, tagged.
  host::GameObject* Body(const char* name, const char* tag, Vector3 at) {
    auto* go = w.Make(name);
    go->SetTag(tag);
    go->transform().SetPosition(at);
    go->AddComponent<host::SphereCollider>()->SetRadius(0.5f);
    // Kinematic, so neither gravity nor contacts move the body from where the test puts it.
    go->AddComponent<host::Rigidbody>()->SetIsKinematic(true);
    return go;
  }
  template <class B>
  B* Behaviour() {
    // All behaviours made here share one actor and one mover, so each overwrites what the other
    // wrote. Tests read `mover->move` straight after the update they mean to check. No controller
    // runs here: the tests call the behaviour's methods themselves.
    auto* b = actor->AddComponent<B>();
    b->characterController = mover;
    return b;
  }
  // The relay sits on the same object as its trigger collider. Its list of entered objects fills
  // while frames run, so a test needs to step the world before enabling a behaviour that reads it.
  Orvane::TriggerEvent* Vision(Vector3 at, float radius) {
    auto* go = w.Make("Vision");
    go->transform().SetPosition(at);
    auto* c = go->AddComponent<host::SphereCollider>();
    c->SetRadius(radius);
    c->SetIsTrigger(true);
    return go->AddComponent<Orvane::TriggerEvent>();
  }
  // Drops the height, so that positions compare in the plane of the floor.
  Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }
};

TEST_F(Field, ChasingPicksTheFirstTaggedColliderInViewOnEntryAndSteersAroundTheBlock) {
  auto* vision = Vision({0, 0, 0}, 12);
  // Inside the sphere but without the wanted tag: a choice that skipped the tag comparison could
  // land on it.
  Body("Rock", "Untagged", {6, 0.5f, -3});
  auto* player = Body("Player", "Player", {6, 0.5f, 0});
  auto* second = Body("Player 2", "Player", {-6, 0.5f, 6});
  auto* chasing = Behaviour<Orvane::Chasing>();
  chasing->visionTrigger = vision;
  chasing->enemyTag = "Player";
  chasing->navMeshAgent = agent;
  chasing->ChasingSpeed = 1.5f;
  w.Frames(2);
  // A lower bound rather than an exact count, since the floor and the block lie within the
  // sphere's reach as well.
  ASSERT_GE(vision->GetEnteredObjects().size(), 3u);

  chasing->OnBehaviourEnable();
  ASSERT_EQ(chasing->target(), &player->transform());
  chasing->UpdateBehaviour();
  // Along the path: at corner 1, beside the block, not straight through it at the player.
  ASSERT_GE(chasing->navMeshPath().cornerCount(), 3);
  // The speed is the length of the vector itself: a unit direction times ChasingSpeed, not a
  // direction with the speed kept apart.
  EXPECT_NEAR(mover->move.Magnitude(), 1.5f, 1e-4f);
  const Vector3 corner1 = chasing->navMeshPath().corners()[1];
  // Corner 0 is the start of the path, so the first place to walk to is corner 1.
  EXPECT_TRUE(Near(mover->move.Normalized(), (corner1 - actor->transform().position()).Normalized(), 1e-4f));
  EXPECT_GT(std::fabs(mover->move.z), 0.3f) << "a straight line to the player runs along x through the block";

  // The second player stays unseen while the state lasts, even once the first one is gone.
  w.world.Destroy(player);
  // Destroy is not immediate, so a frame runs before the target is read again.
  w.Frames(1);
  EXPECT_EQ(chasing->target(), nullptr);
  mover->move = {9, 9, 9};
  chasing->UpdateBehaviour();
  EXPECT_EQ(mover->move, Vector3::Zero()) << "a lost target stops the chaser";
  // Entering again is what makes a new choice. With the first player gone, the second is the
  // tagged collider left in view.
  chasing->OnBehaviourEnable();
  EXPECT_EQ(chasing->target(), &second->transform());
}

TEST_F(Field, ChasingAndPatrolStopWithoutAPathOrAtTheGoalAndRunStraightOffTheMesh) {
  // A radius of 40 just reaches the player at x = 40: its centre is about 40.003 away, and its own
  // radius of 0.5 makes the two spheres overlap.
  auto* vision = Vision({0, 0, 0}, 40);
  auto* far = Body("Player", "Player", {40, 0.5f, 0});  // beside the floor: no mesh near it
  auto* chasing = Behaviour<Orvane::Chasing>();
  chasing->visionTrigger = vision;
  chasing->enemyTag = "Player";
  chasing->navMeshAgent = agent;
  w.Frames(2);
  chasing->OnBehaviourEnable();
  ASSERT_EQ(chasing->target(), &far->transform());
  chasing->UpdateBehaviour();
  EXPECT_EQ(mover->move, Vector3::Zero()) << "no path";

  // A path of one corner: the goal is where the actor stands.
  far->transform().SetPosition(actor->transform().position());
  // The target is held as a transform, so its new place counts at the next update without entering
  // the state again.
  chasing->UpdateBehaviour();
  EXPECT_LE(chasing->navMeshPath().cornerCount(), 1);
  EXPECT_EQ(mover->move, Vector3::Zero()) << "at the goal";

  auto* route = actor->AddComponent<Route>();
  route->points = {{40, 0, 5}};
  auto* patrol = Behaviour<Orvane::Patrol>();
  patrol->patrolRoute = route;
  patrol->navMeshAgent = agent;
  // The move is already zero from the step before, so it is overwritten first. Otherwise the check
  // below would pass even if Patrol wrote nothing.
  mover->move = {9, 9, 9};
  patrol->UpdateBehaviour();
  EXPECT_TRUE(Near(patrol->TargetPosition, {40, 0, 5}));
  EXPECT_EQ(mover->move, Vector3::Zero()) << "no path to the patrol point";

  // Off the mesh (the actor beside the floor), both run straight at their goals at their speed.
  actor->transform().SetPosition({-30, 0, 0});
  far->transform().SetPosition({-30, 0, 10});
  chasing->UpdateBehaviour();  // the agent was on the mesh: the warp fails, this frame stops
  EXPECT_EQ(mover->move, Vector3::Zero());
  EXPECT_FALSE(agent->isOnNavMesh());
  chasing->UpdateBehaviour();
  EXPECT_TRUE(Near(mover->move, Vector3{0, 0, 1}, 1e-4f)) << "at ChasingSpeed, default 1";
  patrol->UpdateBehaviour();
  // From (-30, 0, 0) to the patrol point (40, 0, 5) is (70, 0, 5). The length 0.2 is Patrol's
  // default speed, as the test sets none.
  EXPECT_TRUE(Near(mover->move, Vector3{70, 0, 5}.Normalized() * 0.2f, 1e-4f));
}

TEST_F(Field, IdleStopsTheCharacter) {
  auto* idle = Behaviour<Orvane::Idle>();
  idle->UpdateBehaviour();
  EXPECT_EQ(mover->move, Vector3::Zero());
  // One update writes the direction exactly once.
  EXPECT_EQ(mover->calls, 1);
}

TEST_F(Field, PatrolChoosesTheFirstPointBeyondTheThresholdGoingForwardFromTheNearest) {
  auto* route = actor->AddComponent<Route>();
  auto* patrol = Behaviour<Orvane::Patrol>();
  patrol->patrolRoute = route;  // no agent: straight
  const Vector3 at = actor->transform().position();
  // Traced by index: in the first case point 0 is nearest at distance 0, point 1 at 0.5 is too
  // close, and point 2 at 3 is taken. In the second, point 2 is nearest at 0.2, so the search
  // wraps to point 0 at 4 and stops before point 1. In the third, 0.6 and 0.3 are both too close,
  // which leaves point 1 as the nearest.
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    Vector3 expected;
  } cases[] = {
      {"on a point, the next 0.5 away, the one after 3",
       {at, at + Vector3{0.5f, 0, 0}, at + Vector3{3, 0, 0}},
       at + Vector3{3, 0, 0}},
      {"wraps past the end",
       {at + Vector3{0, 0, 4}, at + Vector3{0, 0, 2}, at + Vector3{0.2f, 0, 0}},
       at + Vector3{0, 0, 4}},
      {"all within the threshold: the nearest",
       {at + Vector3{0.6f, 0, 0}, at + Vector3{0.3f, 0, 0}},
       at + Vector3{0.3f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    route->points = c.points;
    // Puts the target under the actor so that it counts as reached, which is what makes the update
    // choose a new one.
    patrol->TargetPosition = at;
    patrol->UpdateBehaviour();
    // Tells what the update found before it chose. By now TargetPosition may already be 3 or 4
    // units away, yet the answer is still true.
    EXPECT_TRUE(patrol->reachTarget());
    EXPECT_TRUE(Near(patrol->TargetPosition, c.expected));
  }
  // An empty route keeps the old target; a target out of reach is kept too.
  route->points.clear();
  patrol->TargetPosition = at;
  patrol->UpdateBehaviour();
  EXPECT_TRUE(Near(patrol->TargetPosition, at));
  route->points = {at + Vector3{1, 0, 0}};
  // At 5 units the target is not reached, so the update does not even consider the point 1 unit
  // away.
  patrol->TargetPosition = at + Vector3{5, 0, 0};
  patrol->UpdateBehaviour();
  EXPECT_FALSE(patrol->reachTarget());
  EXPECT_TRUE(Near(patrol->TargetPosition, at + Vector3{5, 0, 0}));
  // -1 stands for an empty list, so the result has to be checked before it is used as an index.
  EXPECT_EQ(patrol->ClosestPointIndex({}), -1);
}

TEST_F(Field, FollowPathAdvancesAlongTheRouteAndSlowsNearItsPoint) {
  auto* route = w.Make<Route>("Route");
  // Declared before `follow`, which is given its address, so the actor outlives the machine that
  // writes to it.
  Actor a;
  a.t = &actor->transform();
  Orvane::StateMachine::FollowPath follow;
  follow.Init(&a);
  follow.SetMovingPath(route);
  w.Frames(1);
  const Vector3 at = Flat(actor->transform().position());
  // The last point is the nearest, so `loop` alone decides whether the next one is point 0 or the
  // same point again. It is set before Enable, because Enable chooses the target.
  route->points = {at + Vector3{-3, 0, 0}, at};  // standing on the last point

  follow.loop = false;
  follow.Enable();
  EXPECT_TRUE(Near(Flat(follow.TargetPosition()), at)) << "without loop it stays at the last point";
  follow.loop = true;
  follow.Enable();
  EXPECT_TRUE(Near(Flat(follow.TargetPosition()), at + Vector3{-3, 0, 0})) << "with loop it goes on to point 0";

  // No agent: straight at the point, strength = distance clamped to 1.
  const struct {
    // The expected length is min(distance, 1): 0.5 stays 0.5, 0.05 stays 0.05 and 3 becomes 1.
    // Running is allowed at 0.5 and refused at 0.05, so the limit lies between them.
    float distance, length;
    bool canRun;
  } speeds[] = {{0.5f, 0.5f, true}, {0.05f, 0.05f, false}, {3.0f, 1.0f, true}};
  for (const auto& s : speeds) {
    SCOPED_TRACE(s.distance);
    route->points = {at + Vector3{0, 0, s.distance}};
    // Below the smallest distance in the table, 0.05, so the point still counts as ahead of the
    // actor in each case.
    follow.targetReachThreshold = 0.01f;
    follow.Enable();
    follow.Update();
    EXPECT_NEAR(a.move.Magnitude(), s.length, 2e-3f);
    EXPECT_EQ(follow.CanRun(), s.canRun);
    // Without an agent there is nothing to plan, and the straight line counts as a found path.
    EXPECT_TRUE(follow.FoundPath());
  }
  // Disabling writes a zero direction; otherwise the actor would keep the last one and walk on.
  follow.Disable();
  EXPECT_EQ(a.move, Vector3::Zero());

  // Points project onto the floor, not onto a trigger volume above it.
  auto* volume = w.Make<host::BoxCollider>("Volume");
  volume->SetIsTrigger(true);
  // The volume reaches from y = 0.5 to 1.5, between the route point at y = 3 and the floor. If
  // triggers counted, the point would land at 1.5 instead of 0.
  volume->transform().SetPosition(at + Vector3{0, 1, 4});
  volume->SetSize({2, 1, 2});
  route->points = {at + Vector3{0, 3, 4}};
  // Lets physics take in the new volume, so that it really stands in the way of the projection.
  w.Frames(1);
  follow.Enable();
  EXPECT_NEAR(follow.TargetPosition().y, 0.0f, 1e-3f);

  // An empty route keeps the target and says so once.
  host::test::LogCapture log;
  const Vector3 kept = follow.TargetPosition();
  route->points.clear();
  follow.Enable();
  follow.Enable();
  EXPECT_TRUE(Near(follow.TargetPosition(), kept));
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "statemachine.empty_route"), 1u);
}

TEST_F(Field, FollowPathPlansAroundTheBlockAndSteersStraightWithoutAPath) {
  auto* route = w.Make<Route>("Route");
  Actor a;
  a.t = &actor->transform();
  Orvane::StateMachine::FollowPath follow;
  follow.Init(&a);
  follow.SetMovingPath(route);
  follow.SetNavMeshAgent(agent);
  w.Frames(1);
  route->points = {{6, 0, 0}};
  // Enable chooses the point, and Update then plans the path and writes the direction.
  follow.Enable();
  follow.Update();
  EXPECT_TRUE(follow.FoundPath());
  ASSERT_GE(follow.navMeshPath().cornerCount(), 3);
  EXPECT_GT(std::fabs(a.move.z), 0.1f) << "towards corner 1, beside the block";

  // A point beside the floor: no path, straight at it, FoundPath false.
  route->points = {{40, 0, 0}};
  follow.Enable();
  follow.Update();
  EXPECT_FALSE(follow.FoundPath());
  // Unlike Chasing and Patrol, which stop on the mesh when no path exists, FollowPath walks on.
  // The goal is 46 units away along x, so the strength is clamped to 1.
  EXPECT_TRUE(Near(a.move, Vector3{1, 0, 0}, 1e-3f));
}

TEST_F(Field, GoToTargetPositionFindsAClearPathToAReachableTargetOnly) {
  auto* target = w.Make("Target");
  target->transform().SetPosition({6, 1, 0});  // above the floor: projected down onto it
  Actor a;
  a.t = &actor->transform();
  Orvane::StateMachine::GoToTargetPosition go;
  go.Init(&a);
  go.SetTarget(&target->transform());
  go.SetNavMeshAgent(agent);
  w.Frames(1);
  // The projection is in place before Enable: setting the target is enough.
  EXPECT_NEAR(go.TargetPosition().y, 0.0f, 1e-3f);
  go.Enable();
  go.Update();
  EXPECT_TRUE(go.PathFound());
  EXPECT_TRUE(go.CanRun());
  EXPECT_FALSE(go.ReachTargetPosition());
  EXPECT_TRUE(go.IsClearPathFound());
  EXPECT_TRUE(Near(Flat(go.GetNavMeshEndPoint()), {6, 0, 0}, 0.05f));

  // On top of the block: the mesh has an island there, but no path leads up.
  target->transform().SetPosition({0, 3, 0});
  // The target is now above the block, whose top is at y = 2. The machine holds the transform, so
  // the next Update plans for the new place without another SetTarget.
  go.Update();
  EXPECT_FALSE(go.PathFound());
  EXPECT_FALSE(go.IsClearPathFound());
  agent->SetEnabled(false);
  EXPECT_FALSE(go.IsClearPathFound());
  agent->SetEnabled(true);

  // Standing at the target.
  target->transform().SetPosition(actor->transform().position() + Vector3{0.05f, 0, 0});
  go.Update();
  EXPECT_TRUE(go.ReachTargetPosition());
  EXPECT_FALSE(go.CanRun());
  go.Disable();
  EXPECT_EQ(a.move, Vector3::Zero());
}

}  // namespace

namespace {

// The character and route settings take only components that are movers and routes.
TEST(NavBehavioursContent, SettingsNamingTheWrongKindOfComponentFailTheLoad) {
  // The loader finds components by their type names, so the types have to be registered before it
  // reads any scene.
  host::RegisterPhysicsTypes();
  Orvane::RegisterStateMachineTypes();
  host::test::TestWorld w;
  // The folder need not exist, because the scenes are passed in as text.
  host::FolderContentSource none{"/nonexistent"};
  host::ContentLoader loader{w.world, none};
  // The reference itself resolves, since object A does have a NavMeshAgent. It fails because that
  // component is not a character mover, and the message names the field.
  auto r = loader.LoadSceneText("nav.scene.json", R"({"objects": [{"name": "A", "components": [
      {"type": "NavMeshAgent"},
      {"type": "Idle", "characterController": {"object": "A", "component": "NavMeshAgent"}}]}]})");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("characterController"), std::string::npos) << r.error().message;
  r = loader.LoadSceneText("nav.scene.json", R"({"objects": [{"name": "A", "components": [
      {"type": "Idle"}]}]})");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().message.find("required"), std::string::npos) << r.error().message;
  // Neither failed load leaves an object behind, not even A, whose components were partly valid.
  EXPECT_EQ(w.world.objectCount(), 0u);
}

}  // namespace
