// Our exact ray cast on 100,000 random rays over a floor of touching cells and tilted boxes, cell
// boundaries and misses included: every hit matches Bullet's exact ray/box test within 1e-4, and
// no collider Bullet's own rayTest reports is nearer. rayTest itself is a convex cast with a
// tolerance (up to ~1e-2 here), so its points are compared only within that tolerance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/scene/world.h"
#include "host_backends/bullet_probe.h"

namespace host {
namespace {

TEST(PhysicsRaycastAgreement, SameHitAsBulletRayTestOnRandomRays) {
  RegisterPhysicsTypes();
  PhysicsWorld physics;
  World world;
  physics.Attach(world);
  std::mt19937 rng(20240601);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  constexpr int kSide = 100;
  for (int i = 0; i < kSide * kSide; ++i) {
    GameObject* go = world.CreateObject("Cell");
    go->transform().SetPosition({static_cast<float>(i % kSide), 0, static_cast<float>(i / kSide)});
    go->AddComponent<BoxCollider>()->SetSize({1, 0.2f, 1});
  }
  for (int i = 0; i < 300; ++i) {  // tilted boxes of all sizes between y 1 and 3
    GameObject* go = world.CreateObject("Box");
    go->transform().SetPosition({unit(rng) * kSide, 1.5f + unit(rng), unit(rng) * kSide});
    go->transform().SetEulerAngles({unit(rng) * 360, unit(rng) * 360, unit(rng) * 360});
    go->AddComponent<BoxCollider>()->SetSize({0.1f + unit(rng), 0.1f + unit(rng) * 0.4f, 0.1f + unit(rng)});
  }
  world.Step(0.02);

  int hits = 0;
  int misses = 0;
  int ties = 0;      // both hit, different colliders meeting where the ray arrives
  int rawClose = 0;  // Bullet's rayTest within 1e-4 of ours (point and normal)
  int rawLoose = 0;  // ... within 2e-2 (its convex cast's tolerance)
  int rawOnly = 0;   // rayTest hits where the exact test says the ray misses
  int oursOnly = 0;  // rayTest misses where the exact test says the ray hits
  int wrong = 0;
  for (int i = 0; i < 100000; ++i) {
    // Origins above the boxes or between them and the floor, never inside a shape.
    const bool high = unit(rng) < 0.5f;
    Vector3 from{unit(rng) * (kSide + 4) - 2.5f, high ? 3.6f + unit(rng) * 3 : 0.15f + unit(rng) * 0.3f,
                 unit(rng) * (kSide + 4) - 2.5f};
    const int kind = i % 4;
    if (kind == 1) {  // on cell edges and corners
      from.x = std::round(from.x) + 0.5f;
      if (unit(rng) < 0.5f) from.z = std::round(from.z) + 0.5f;
    }
    Vector3 dir = kind == 2 ? Vector3{unit(rng) - 0.5f, unit(rng) - 0.5f, unit(rng) - 0.5f}
                            : Vector3{(unit(rng) - 0.5f) * 0.6f, -1, (unit(rng) - 0.5f) * 0.6f};
    if (kind == 1 && unit(rng) < 0.5f) dir = Vector3::Down();
    if (dir.SqrMagnitude() < 1e-6f) dir = Vector3::Down();
    dir = dir.Normalized();
    const float length = kind == 3 ? unit(rng) * 4 : 10.0f;  // short ones end before the floor

    RaycastHit ours;
    const bool ourHit = physics.Raycast(from, dir, ours, length);
    RaycastHit raw;
    const bool rawHit = bullet_probe::RawRaycast(physics, from, dir, length, kAllLayers, raw);

    bool ok = true;
    if (ourHit) {
      ++hits;
      RaycastHit e;
      ok = bullet_probe::ExactBoxRaycast(*ours.collider, from, dir, length, e) &&
           std::fabs(e.distance - ours.distance) <= 1e-4f && (e.point - ours.point).Magnitude() <= 1e-4f &&
           ((e.normal - ours.normal).Magnitude() <= 1e-4f ||
            bullet_probe::IsBoxFaceNormalAt(*ours.collider, e.point, ours.normal));
    } else {
      ++misses;
    }
    if (rawHit) {
      // Bullet's candidate is never nearer than ours by the exact test.
      RaycastHit e;
      if (!bullet_probe::ExactBoxRaycast(*raw.collider, from, dir, length, e)) {
        ++rawOnly;
      } else if (!ourHit || e.distance < ours.distance - 1e-4f) {
        ok = false;
      }
      if (ourHit && raw.collider != ours.collider) ++ties;
      if (ourHit) {
        const float d = (raw.point - ours.point).Magnitude();
        const float dn = (raw.normal - ours.normal).Magnitude();
        if (d <= 1e-4f && dn <= 1e-4f) ++rawClose;
        if (d <= 2e-2f) ++rawLoose;
      }
    } else if (ourHit) {
      ++oursOnly;
    }
    if (!ok && ++wrong < 20) {
      ADD_FAILURE() << "ray " << i << " kind " << kind << (ourHit ? " hit " : " missed ")
                    << (ourHit ? ours.collider->gameObject().name() : "") << " at " << ours.distance << "; rayTest "
                    << (rawHit ? "hit" : "missed");
    }
  }
  EXPECT_EQ(wrong, 0);
  // The set exercises hits, misses and ties at shared edges.
  EXPECT_GT(hits, 50000);
  EXPECT_GT(misses, 5000);
  EXPECT_GT(ties, 100);
  // Bullet's rayTest (a convex cast with a tolerance) picks the same collider or a tie, and lands
  // within its tolerance of the exact point on nearly every ray.
  EXPECT_GT(rawLoose, hits * 99 / 100);
  std::printf(
      "rays 100000: hits %d misses %d ties %d; rayTest within 1e-4: %d, within 2e-2: %d; "
      "rayTest-only hits %d, rayTest misses %d\n",
      hits, misses, ties, rawClose, rawLoose, rawOnly, oursOnly);
  physics.Detach();
}

}  // namespace
}  // namespace host
