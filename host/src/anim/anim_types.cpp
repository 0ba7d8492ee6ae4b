/*
 * Adds the clip, controller and animator types, and with them two camera types and the particle
 * system, to the shared type registry, each under the same string as its C++ class name.
 */
#include "host/anim/anim_types.h"

#include "host/anim/animation_clip.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/content/type_registry.h"
#include "host/render/camera_brain.h"
#include "host/render/particle_system.h"
#include "host/render/virtual_camera.h"

namespace host {

void RegisterAnimTypes() {
  Types().Register<AnimationClip>("AnimationClip");
  Types().Register<AnimatorController>("AnimatorController");
  Types().Register<Animator>("Animator");
  Types().Register<VirtualCamera>("VirtualCamera");
  Types().Register<CameraBrain>("CameraBrain");
  Types().Register<ParticleSystem>("ParticleSystem");
}

}  // namespace host
