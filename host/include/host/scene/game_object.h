#pragma once
// GameObject: a scene object with a name, a tag, a layer (0..31), an active flag, a transform and
// components. Objects are created, cloned and destroyed through their World.
//
// "Template" objects (prefabs loaded from content, and objects being staged by a load) live in the
// world but outside the scene: they are never active in the hierarchy, run no lifecycle steps and
// are not found by scene-wide lookups. Cloning one gives a live copy.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/object.h"
#include "host/scene/transform.h"

namespace host {

class Component;
class TypeInfo;
class World;

class GameObject final : public Object {
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  // Layers are 0..31; other values are refused with an error line.
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  // The object and all its ancestors are active (always false for templates).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Activation runs creation or enabled steps below it; deactivation runs disabled steps and
  // stops the routines of the components below it (their delayed calls keep going).
  void SetActive(bool active);

  bool isTemplate() const { return isTemplate_; }
  // Destruction was requested and runs at the end of the frame.
  bool isPendingDestroy() const { return pendingDestroy_; }

  // Adds a component. Its creation step runs at once when the object is active in the hierarchy.
  template <class T>
  T* AddComponent();
  Component* AddComponent(const TypeInfo& type);

  // Lookups. By class or by interface (anything a component derives from). The own object comes
  // first, then children depth-first in sibling order. Disabled components are found too.
  template <class T>
  T* GetComponent() const;
  template <class T>
  bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The own object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  template <class T, class F>
  void WalkComponents(bool includeInactive, F&& f) const;
  // Active in the hierarchy; inside a template, its own flag (a template is never in the scene).
  bool LooksActive() const { return isTemplate_ ? activeSelf_ : activeInHierarchy_; }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  bool pendingDestroy_ = false;
  bool destroying_ = false;  // its destruction steps are running
  bool persistent_ = false;  // survives scene unloads
  std::size_t worldIndex_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace host

#include "host/scene/component.h"
