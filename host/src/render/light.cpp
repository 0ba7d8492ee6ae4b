/*
 * Lets a world find its lights: enabling one enters it in the EnabledRegistry, disabling it
 * leaves, and main returns the front of that world's list, or null when the list is empty.
 * Describe binds the settings to field names.
 */
#include "host/render/light.h"

#include "host/content/type_registry.h"
#include "host/scene/enabled_registry.h"
#include "host/scene/world.h"

namespace host {
Light* Light::main(const World& world) {
  const auto& lights = EnabledRegistry<Light>::In(world);
  return lights.empty() ? nullptr : lights.front();
}

Light::~Light() = default;

void Light::OnEnable() { enabled_.Enter(this, world()); }

void Light::OnDisable() { enabled_.Leave(); }

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("ambientColor", &Light::ambientColor);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("shadowDistance", &Light::shadowDistance);
}

}  // namespace host
