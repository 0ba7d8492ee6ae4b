// A steady-state physics step, with its casts and notifications, allocates nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/world.h"
#include "host_backends/bullet_probe.h"

// Every allocation of this test program is counted (alloc_counter.cpp replaces operator new, and
// Bullet's own allocations go through alloc_counter::CountedAlloc).
namespace host {
namespace {

// Counts notifications, so the dispatch path runs.
class Counter : public Component {
 public:
  int events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
  void OnCollisionStay(const Collision&) override { ++events; }
};

TEST(PhysicsAllocation, SteadyStepsAndCastsAllocateNothing) {
  // Set before the physics world exists, so that what Bullet allocates while it is built and run
  // is counted as well.
  bullet_probe::SetAllocator(alloc_counter::CountedAlloc, alloc_counter::CountedFree);
  RegisterPhysicsTypes();
  PhysicsWorld physics;
  World world;
  physics.Attach(world);
  std::vector<BoxCollider*> cells;
  for (int i = 0; i < 400; ++i) {
    GameObject* go = world.CreateObject("Cell");
    // Only cells are on layer 8, so the masked casts below ignore the car and the zones.
    go->SetLayer(8);
    // A 20 x 20 grid of touching cells: i = 47 lands at x 7, z 2.
    go->transform().SetPosition({static_cast<float>(i % 20), 0, static_cast<float>(i / 20)});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({1, 0.2f, 1});
    cells.push_back(box);
  }
  for (int t = 0; t < 3; ++t) {
    GameObject* go = world.CreateObject("Zone");
    // Centres at x 4, 10 and 16; the car starts inside the middle zone, which spans x 8 to 12.
    go->transform().SetPosition({4.0f + 6.0f * static_cast<float>(t), 1, 10});
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({4, 2, 4});
    box->SetIsTrigger(true);
    go->AddComponent<Counter>();
  }
  GameObject* car = world.CreateObject("Car");
  // At 0.6 the car's underside is at 0.1, level with the cell tops, so contacts run too.
  car->transform().SetPosition({10, 0.6f, 10});
  car->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
  auto* rb = car->AddComponent<Rigidbody>();
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
  auto* counter = car->AddComponent<Counter>();

  std::vector<RaycastHit> all;
  all.reserve(64);
  int hits = 0;
  int step = 0;
  auto oneStep = [&] {
    const float a = static_cast<float>(step++) * 0.02f;
    // The heading turns 0.02 rad per 0.02 s step, so at speed 3 the car circles with a radius of
    // about 3, leaving and re-entering the middle zone each lap.
    rb->SetVelocity({std::cos(a) * 3, 0, std::sin(a) * 3});
    const Vector3 at = rb->transform().position();
    RaycastHit hit;
    for (int h = 0; h < 10; ++h) {
      const Vector3 head{at.x - 1 + 0.2f * static_cast<float>(h), at.y + 0.5f, at.z};
      hits += physics.Raycast(head, Vector3::Down(), hit, 5, LayerMask(8)) ? 1 : 0;
      // This slanted ray drops only about 0.7 from a height near 1.1, so it ends above the cells
      // and exercises a miss.
      hits += physics.Raycast(head, {0, -0.7071f, 0.7071f}, hit, 1, LayerMask(8)) ? 1 : 0;
    }
    physics.RaycastAll(at + Vector3{0, 3, 0}, Vector3::Down(), all, 10);
    hits += physics.SphereCast(at + Vector3{0, 3, 0}, 0.3f, Vector3::Down(), hit, 10, LayerMask(8)) ? 1 : 0;
    world.Step(0.02);
  };
  // Warm-up: a full circle (about 300 steps) grows every pool and array it will need.
  for (int i = 0; i < 400; ++i) oneStep();
  // Switching cells off and on is part of the steady state too.
  for (int i = 0; i < 50; ++i) cells[static_cast<std::size_t>(i * 7)]->SetEnabled(false);
  // Stepping between the switches makes the simulation run with the cells off before they return.
  oneStep();
  for (int i = 0; i < 50; ++i) cells[static_cast<std::size_t>(i * 7)]->SetEnabled(true);
  oneStep();

  // Read after the warm-up, so setup and pool growth stay out of the difference.
  const long before = alloc_counter::gAllocations.load();
  for (int i = 0; i < 300; ++i) oneStep();
  for (int i = 0; i < 50; ++i) cells[static_cast<std::size_t>(i * 7)]->SetEnabled(false);
  oneStep();
  for (int i = 0; i < 50; ++i) cells[static_cast<std::size_t>(i * 7)]->SetEnabled(true);
  oneStep();
  EXPECT_EQ(alloc_counter::gAllocations.load() - before, 0);
  // Ten straight rays and the sphere give about 11 hits a step; over 704 steps that is some 7,700,
  // above the 6,000 asked for.
  EXPECT_GT(hits, 300 * 20);
  EXPECT_GT(counter->events, 0);
  physics.Detach();
  bullet_probe::SetAllocator(nullptr, nullptr);
}

}  // namespace
}  // namespace host
