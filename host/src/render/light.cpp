#include "host/render/light.h"

#include <algorithm>
#include <vector>

#include "host/content/type_registry.h"

namespace host {
namespace {

std::vector<Light*>& Enabled() {
  static std::vector<Light*> lights;
  return lights;
}

}  // namespace

Light* Light::main() { return Enabled().empty() ? nullptr : Enabled().front(); }

void Light::OnEnable() { Enabled().push_back(this); }

void Light::OnDisable() { std::erase(Enabled(), this); }

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("ambientColor", &Light::ambientColor);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("shadowDistance", &Light::shadowDistance);
}

}  // namespace host
