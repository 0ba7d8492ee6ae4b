#pragma once
// The framework gallery's own components: small actors and drivers that show one framework kit each.
namespace gallery {
// Registers every gallery component (and the framework kits the gallery uses) with the content registry.
void RegisterGalleryComponents();
// Everything the gallery scene names: the host's render, animation, physics, audio and user-interface
// types, then RegisterGalleryComponents(). For tests and tools that load the scene without the game.
void RegisterGallerySceneTypes();
// The gallery scene, inside the content folder.
inline constexpr const char* kScenePath = "scenes/gallery.scene.json";
}  // namespace gallery
