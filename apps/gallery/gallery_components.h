#pragma once
// The framework gallery's own components: small actors and drivers that show one framework kit each.
namespace gallery {
// Registers every gallery component (and the framework kits the gallery uses) with the content registry.
void RegisterGalleryComponents();
}  // namespace gallery
