#pragma once
// Registers the animation, camera-rig and particle classes (Animator, AnimationClip,
// AnimatorController, VirtualCamera, CameraBrain, ParticleSystem) with the type registry. Safe to
// call more than once.
namespace host {

void RegisterAnimTypes();

}  // namespace host
