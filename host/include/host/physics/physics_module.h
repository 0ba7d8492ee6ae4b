#pragma once
// The physics app module and the registration of the physics components with the content
// registry (BoxCollider, SphereCollider, CapsuleCollider, Rigidbody, ParentConstraint, BallJoint).
#include <memory>

#include "host/app/app_module.h"

namespace host {

// Idempotent; call before loading content or adding physics components.
void RegisterPhysicsTypes();

// A module that owns a PhysicsWorld and attaches it to the app's world.
std::unique_ptr<AppModule> MakePhysicsModule();

}  // namespace host
