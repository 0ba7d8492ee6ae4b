// BallJoint: a body hanging from another at the anchor, the joint's coming into and out of force
// as its bodies switch, and bodies or joints destroyed while the joint holds.
#include "host/physics/ball_joint.h"

#include <gtest/gtest.h>

#include "common/test_world.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

namespace {

using host::Vector3;

class BallJointTest : public ::testing::Test {
 protected:
  BallJointTest() {
    host::RegisterPhysicsTypes();
    physics.Attach(w.world);
    anchorBody = Body("Anchor", {0, 5, 0}, true);
    bob = Body("Bob", {0, 4, 0}, false);
    bob->gameObject().SetActive(false);
    joint = bob->gameObject().AddComponent<host::BallJoint>();
    joint->connectedBody = anchorBody;
    joint->anchor = {0, 0.5f, 0};  // the bob's top face, 0.5 under the anchor body's centre
    joint->swingLimit = 180;
    joint->twistLimit = 180;
    bob->gameObject().SetActive(true);
  }
  ~BallJointTest() override { physics.Detach(); }

  host::Rigidbody* Body(const char* name, const Vector3& at, bool kinematic) {
    host::GameObject* go = w.Make(name);
    go->transform().SetPosition(at);
    go->AddComponent<host::BoxCollider>();
    auto* rb = go->AddComponent<host::Rigidbody>();
    rb->SetIsKinematic(kinematic);
    return rb;
  }
  void Steps(int n) { w.Frames(n, 0.02); }

  host::PhysicsWorld physics;  // outlives the world's objects
  host::test::TestWorld w;
  host::Rigidbody* anchorBody = nullptr;
  host::Rigidbody* bob = nullptr;
  host::BallJoint* joint = nullptr;
};

TEST_F(BallJointTest, TheBodyHangsAtTheAnchorAndSwings) {
  bob->SetVelocity({3, 0, 0});  // a push sideways: it swings about the joint point, it does not fly off
  for (int i = 0; i < 50; ++i) {
    Steps(1);
    ASSERT_TRUE(joint->inForce());
    const Vector3 top = bob->transform().TransformPoint({0, 0.5f, 0});
    ASSERT_TRUE(host::test::Near(top, {0, 4.5f, 0}, 0.05f)) << "step " << i;
    if (i == 4) EXPECT_GT(bob->position().x, 0.1f);  // swinging out
  }
  EXPECT_LT(bob->position().y, 4.5f);
}

TEST_F(BallJointTest, OutOfForceWithoutADynamicBodyOrWhenSwitchedOff) {
  Steps(1);
  EXPECT_TRUE(joint->inForce());
  bob->SetIsKinematic(true);  // two kinematic bodies: nothing to hold
  Steps(1);
  EXPECT_FALSE(joint->inForce());
  bob->SetIsKinematic(false);
  Steps(1);
  EXPECT_TRUE(joint->inForce());
  joint->SetEnabled(false);
  Steps(30);
  EXPECT_FALSE(joint->inForce());
  EXPECT_LT(bob->position().y, 3.0f);  // free: it fell
  joint->SetEnabled(true);             // the frame is the design pose's: the bob is pulled back under the anchor
  Steps(100);
  EXPECT_TRUE(host::test::Near(bob->transform().TransformPoint({0, 0.5f, 0}), {0, 4.5f, 0}, 0.05f));
  anchorBody->gameObject().SetActive(false);
  Steps(1);
  EXPECT_FALSE(joint->inForce());
}

TEST_F(BallJointTest, DestroyingEitherBodyOrTheJointWhileItHoldsIsSafe) {
  Steps(2);
  ASSERT_TRUE(joint->inForce());
  w.world.Destroy(&anchorBody->gameObject());
  Steps(10);  // the constraint went with the body (asan: no use of the freed body)
  EXPECT_FALSE(joint->inForce());

  host::Rigidbody* other = Body("Other", {0, 5, 0}, true);
  joint->connectedBody = other;
  Steps(2);
  EXPECT_TRUE(joint->inForce());
  w.world.Destroy(joint);
  Steps(2);
  w.world.Destroy(&bob->gameObject());
  Steps(2);
}

}  // namespace
