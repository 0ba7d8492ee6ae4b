// The gallery's chase corner as shipped in content/: loaded through the content loader with
// physics, its navigation mesh is built at the start, the patroller walks its route on its pad,
// and the chaser, with the player inside its vision, runs round the wall to the player without
// entering an obstacle; once the player is out of sight it stands watch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/test_world.h"
#include "framework/statemachine/state.h"
#include "framework/statemachine/state_machine_controller.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/nav/nav_mesh.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace {

TEST(ChaseGalleryCorner, ThePatrolWalksAndTheChaserReachesThePlayerAroundTheObstacles) {
  gallery::RegisterGallerySceneTypes();
  host::PhysicsWorld physics;
  host::test::TestWorld w;
  physics.Attach(w.world);
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
  auto roots = loader.LoadScene(gallery::kScenePath);
  ASSERT_TRUE(roots) << roots.error().message;

  host::GameObject* pad = w.world.Find("Pad Chase");
  host::GameObject* patroller = w.world.Find("Patroller");
  host::GameObject* chaser = w.world.Find("Chaser");
  host::GameObject* player = w.world.FindWithTag("Player");
  ASSERT_TRUE(pad && patroller && chaser && player);
  std::vector<host::GameObject*> obstacles;
  for (int i = 0; host::GameObject* o = w.world.Find("Chase Obstacle " + std::to_string(i)); ++i)
    obstacles.push_back(o);
  ASSERT_GE(obstacles.size(), 3u);
  auto* controller = chaser->GetComponent<Orvane::StateMachineController>();
  ASSERT_NE(controller, nullptr);
  auto state = [&] { return controller->currentState()->gameObject().name(); };

  w.Frames(1);
  const host::NavMesh* mesh = w.world.GetService<host::NavMesh>();
  ASSERT_TRUE(mesh != nullptr && mesh->built());
  EXPECT_GT(mesh->polygonCount(), 4);

  const host::Vector3 padAt = pad->transform().position();
  const host::Vector3 patrolStart = patroller->transform().position();
  auto inObstacle = [&](const host::Vector3& p) {
    for (host::GameObject* o : obstacles) {
      const host::Vector3 c = o->transform().position();
      const host::Vector3 s = o->transform().lossyScale();
      if (std::fabs(p.x - c.x) < s.x / 2 && std::fabs(p.z - c.z) < s.z / 2) return true;
    }
    return false;
  };
  const float startGap = host::Vector3::Distance(chaser->transform().position(), player->transform().position());
  float patrolWalked = 0;
  float closest = startGap;
  bool chased = false;
  for (int frame = 0; frame < 5 * 20; ++frame) {  // 5 s at 20 frames a second
    const host::Vector3 before = patroller->transform().position();
    w.Frames(1, 0.05);
    patrolWalked += host::Vector3::Distance(before, patroller->transform().position());
    chased = chased || state() == "Chase";
    for (host::GameObject* actor : {patroller, chaser}) {
      const host::Vector3 p = actor->transform().position();
      ASSERT_FALSE(inObstacle(p)) << actor->name() << " frame " << frame;
      ASSERT_LE(std::fabs(p.x - padAt.x), 7.0f) << actor->name() << " frame " << frame;
      ASSERT_LE(std::fabs(p.z - padAt.z), 5.0f) << actor->name() << " frame " << frame;
    }
    closest = std::min(closest, host::Vector3::Distance(chaser->transform().position() + host::Vector3{0, 0.5f, 0},
                                                        player->transform().position()));
  }
  EXPECT_TRUE(chased);
  EXPECT_LT(closest, 0.6f) << "from " << startGap;
  EXPECT_GT(startGap, 3.0f);
  EXPECT_GT(patrolWalked, 5.0f);
  EXPECT_GT(host::Vector3::Distance(patroller->transform().position(), patrolStart), 1.0f);

  // Out of sight: the chaser stands watch and stays put. What it sees of the player is its body (a
  // rigid body tagged like the player), which is teleported with the player's root.
  for (host::GameObject* tagged : w.world.FindGameObjectsWithTag("Player")) {
    const host::Vector3 away = padAt + host::Vector3{-6.0f, 0.5f, -4.0f};
    if (auto* body = tagged->GetComponent<host::Rigidbody>()) {
      body->MovePosition(away);
    } else {
      tagged->transform().SetPosition(away);
    }
  }
  w.Frames(3, 0.05);
  EXPECT_EQ(state(), "Watch");
  const host::Vector3 stood = chaser->transform().position();
  w.Frames(20, 0.05);
  EXPECT_EQ(chaser->transform().position(), stood);
}

}  // namespace
