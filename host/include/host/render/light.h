#pragma once
// Light: the scene's directional light (shining along its object's forward axis) and the ambient
// light added everywhere. The renderer uses its world's first enabled Light; without one it draws
// with a default light from above-front and the default ambient.
#include "host/content/field.h"
#include "host/core/color.h"
#include "host/scene/component.h"
#include "host/scene/enabled_registry.h"

namespace host {

template <class T>
class TypeBuilder;
class World;

enum class LightShadows { None, Soft };

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1.0f;
  Color ambientColor{0.35f, 0.37f, 0.42f, 1.0f};
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.75f;  // 0..1: how much of the direct light a shadow takes away
  float shadowDistance = 60.0f;  // world units around the view centre that cast and take shadows

  // The first enabled light of `world`, or nullptr.
  static Light* main(const World& world);

  ~Light() override;

  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Light>& t);

 private:
  EnabledEntry<Light> enabled_;  // its place among its world's enabled ones
};

template <>
struct EnumNames<LightShadows> {
  static std::vector<std::pair<const char*, int>> Get() { return {{"None", 0}, {"Soft", 1}}; }
};

}  // namespace host
