#pragma once
// Registers the framework's character-control types (the virtual joystick) with the content registry.
namespace Orvane {
void RegisterCharacterTypes();
}  // namespace Orvane
