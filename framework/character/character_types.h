#pragma once
// Registers the framework's character-control types (the virtual joystick, the force-based character
// and its ragdoll) with the content registry.
namespace Orvane {
void RegisterCharacterTypes();
}  // namespace Orvane
