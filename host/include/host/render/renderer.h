#pragma once
// Renderer: the base of everything drawn from its object's transform (mesh renderers, line
// renderers). It holds the material slots: shared materials (as set, possibly used by others) and,
// on first use of material()/materials(), per-object instances that only this renderer uses.
// A disabled renderer, or one on an inactive object, is not drawn.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/scene/component.h"

namespace host {

class Material;
class RenderScene;
template <class T>
class TypeBuilder;

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  bool castShadows = true;
  bool receiveShadows = true;

  // Slot 0's material as set (shared or this renderer's instance); null when there are no slots.
  Material* sharedMaterial() const;
  // Replaces slot 0 (adding it when there are no slots).
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // Every slot, in order (a copy: change it and assign it back).
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

  // Slot 0's per-object instance, made from the shared material on first use; later calls return
  // the same one. Null when the renderer has no material.
  Material* material();
  // Every slot's per-object instance (made where missing).
  std::vector<Material*> materials();
  // True when slot `index` holds an instance this renderer made.
  bool HasInstance(int index) const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(TypeBuilder<Renderer>& t);

  // Unique per addition to the RenderScene (0: never added): a renderer that was away and came
  // back, or a new one at a freed one's address, is told apart from one that stayed.
  std::uint64_t sceneSerial() const { return sceneSerial_; }

 protected:
  RenderScene* scene_ = nullptr;

 private:
  friend class RenderScene;
  std::uint64_t sceneSerial_ = 0;
  Material* InstanceAt(std::size_t index);
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<const Material*> instances_;  // instances made here (identity only)
};

}  // namespace host
