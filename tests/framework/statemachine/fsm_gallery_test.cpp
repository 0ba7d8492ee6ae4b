// The gallery's state machine corner as shipped in content/: loaded through the content loader and
// stepped, its actor goes Idle -> Wander -> Wait -> Idle on its wait triggers, walks only while
// wandering and stays on its pad, and its body shows the current state's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/statemachine/state.h"
#include "framework/statemachine/state_machine_controller.h"
#include "fsm_actor_behaviours.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/render/material.h"

namespace {

TEST(FsmGalleryCorner, TheActorCyclesThroughItsThreeStatesOnItsPad) {
  gallery::RegisterGallerySceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
  auto roots = loader.LoadScene(gallery::kScenePath);
  ASSERT_TRUE(roots) << roots.error().message;

  host::GameObject* actor = w.world.Find("FSM Actor");
  host::GameObject* pad = w.world.Find("Pad State machine");
  ASSERT_NE(actor, nullptr);
  ASSERT_NE(pad, nullptr);
  auto* controller = actor->GetComponent<Orvane::StateMachineController>();
  auto* body = actor->transform().Find("Body");
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(body, nullptr);

  struct Visit {
    std::string state;
    double from;
    float walked = 0.0f;  // world units moved in the state
  };
  std::vector<Visit> visits;
  const host::Vector3 padAt = pad->transform().position();
  constexpr double kDt = 0.05;
  for (int frame = 0; frame < 400; ++frame) {  // 20 s
    const host::Vector3 before = actor->transform().position();
    w.Frames(1, kDt);
    const Orvane::State* state = controller->currentState();
    ASSERT_NE(state, nullptr);
    const std::string name = state->gameObject().name();
    if (visits.empty() || visits.back().state != name) visits.push_back({name, w.world.time().time()});
    visits.back().walked += host::Vector3::Distance(before, actor->transform().position());
    const host::Vector3 at = actor->transform().position();
    ASSERT_LE(std::fabs(at.x - padAt.x), 7.0f) << "frame " << frame;
    ASSERT_LE(std::fabs(at.z - padAt.z), 5.0f) << "frame " << frame;
    auto* look = dynamic_cast<gallery::ActorBehaviour*>(state->Behaviour.Get());
    ASSERT_NE(look, nullptr);
    const host::Material* m = body->gameObject().GetComponent<host::Renderer>()->sharedMaterial();
    ASSERT_TRUE(m != nullptr && m->baseColor == look->color) << name << " frame " << frame;
  }

  ASSERT_GE(visits.size(), 6u);
  const char* cycle[] = {"Idle", "Wander", "Wait"};
  for (std::size_t i = 0; i < visits.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visits[i].state, cycle[i % 3]);
    if (i + 1 < visits.size() && i > 0) {
      // The wait triggers' times from scripts/gallery_corners/fsm.py.
      const double seconds[] = {2.0, 4.0, 1.5};
      EXPECT_NEAR(visits[i + 1].from - visits[i].from, seconds[i % 3], kDt + 1e-6);
    }
    if (i + 1 < visits.size()) {
      if (visits[i].state == "Wander") {
        EXPECT_GT(visits[i].walked, 2.0f);
      } else {
        EXPECT_LT(visits[i].walked, 0.2f) << "only Wander walks";  // the first frame of a state may end a walk
      }
    }
  }
}

}  // namespace
