#pragma once
// Registers the framework's user-interface components with the content registry.
namespace Orvane {
void RegisterUiTypes();
}  // namespace Orvane
