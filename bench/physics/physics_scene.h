#pragma once
// The stamping scene the physics benchmarks measure: a floor of N static cells (layer 8, touching
// each other), five trigger volumes, one vehicle body resting on the cells and driven every step,
// and a row of 30 stamp heads that cast two rays each per step.
#include <cmath>
#include <vector>

#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/world.h"

namespace physics_bench {

inline constexpr int kCellLayer = 8;
inline constexpr int kHeads = 30;

struct StampScene {
  host::PhysicsWorld physics;  // outlives the world's objects
  host::World world;
  std::vector<host::BoxCollider*> cells;
  host::Rigidbody* vehicle = nullptr;
  int side = 0;
  int step = 0;
  int hits = 0;

  explicit StampScene(int cellCount) {
    host::RegisterPhysicsTypes();
    physics.Attach(world);
    side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(cellCount))));
    cells.reserve(static_cast<std::size_t>(cellCount));
    for (int i = 0; i < cellCount; ++i) {
      host::GameObject* go = world.CreateObject("Cell");
      go->SetLayer(kCellLayer);
      go->transform().SetPosition({static_cast<float>(i % side), 0, static_cast<float>(i / side)});
      auto* box = go->AddComponent<host::BoxCollider>();
      box->SetSize({1, 0.2f, 1});
      cells.push_back(box);
    }
    const float mid = static_cast<float>(side - 1) * 0.5f;
    for (int t = 0; t < 5; ++t) {
      host::GameObject* go = world.CreateObject("Trigger");
      go->transform().SetPosition({mid + static_cast<float>(t - 2) * 2.0f, 1, mid});
      auto* box = go->AddComponent<host::BoxCollider>();
      box->SetSize({3, 2, 3});
      box->SetIsTrigger(true);
    }
    host::GameObject* car = world.CreateObject("Vehicle");
    car->transform().SetPosition({mid, 0.6f, mid});
    car->AddComponent<host::BoxCollider>()->SetSize({2, 1, 2});
    vehicle = car->AddComponent<host::Rigidbody>();
    vehicle->SetConstraints(host::RigidbodyConstraints::FreezeRotation);
    for (int i = 0; i < 100; ++i) Step();  // settle
  }
  ~StampScene() { physics.Detach(); }

  // One physics step as the game runs it: the vehicle's velocity, the heads' rays, the simulation
  // and its notifications.
  void Step() {
    const float a = static_cast<float>(step++) * 0.02f;
    vehicle->SetVelocity({std::cos(a) * 1.5f, 0, std::sin(a) * 1.5f});
    const host::Vector3 at = vehicle->transform().position();
    host::RaycastHit hit;
    for (int h = 0; h < kHeads; ++h) {
      const host::Vector3 head{at.x - 1.5f + 0.1f * static_cast<float>(h), at.y + 0.5f, at.z - 1.2f};
      // Centre ray straight down, front ray ahead and down.
      if (physics.Raycast(head, host::Vector3::Down(), hit, 5.0f, host::LayerMask(kCellLayer))) ++hits;
      if (physics.Raycast(head + host::Vector3{0, 0, 0.3f}, {0, -0.7071f, 0.7071f}, hit, 1.0f,
                          host::LayerMask(kCellLayer))) {
        ++hits;
      }
    }
    physics.Simulate(0.02f);
    physics.AfterSimulate();
  }
};

}  // namespace physics_bench
