#include "host/physics/physics_module.h"

#include "host/content/type_registry.h"
#include "host/physics/ball_joint.h"
#include "host/physics/collider.h"
#include "host/physics/parent_constraint.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace host {

void RegisterPhysicsTypes() {
  TypeRegistry& t = Types();
  t.Register<Collider>("Collider");
  t.Register<BoxCollider, Collider>("BoxCollider");
  t.Register<SphereCollider, Collider>("SphereCollider");
  t.Register<CapsuleCollider, Collider>("CapsuleCollider");
  t.Register<Rigidbody>("Rigidbody");
  t.Register<ParentConstraint>("ParentConstraint");
  t.Register<BallJoint>("BallJoint");
}

namespace {

class PhysicsModule final : public AppModule {
 public:
  Status Attach(World& world, Platform& /*platform*/, const AppOptions& /*options*/) override {
    physics_.Attach(world);
    return Status::Ok();
  }
  // The world still lives here; components keep reaching the physics through its teardown,
  // since this module (and its PhysicsWorld) is destroyed only after the world.
  void Detach(World& /*world*/) override {}

 private:
  PhysicsWorld physics_;
};

}  // namespace

std::unique_ptr<AppModule> MakePhysicsModule() { return std::make_unique<PhysicsModule>(); }

}  // namespace host
