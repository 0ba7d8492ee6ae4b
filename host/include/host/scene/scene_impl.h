/*
 * Component lookups scan an object's own list with dynamic_cast, which needs Component to be a
 * complete type, and skip components already marked for destruction. The child searches recurse
 * depth-first through the transform's children, while the parent search climbs the parent links.
 * Unless inactive objects are included, LooksActive() decides which objects count.
 */
#pragma once
// Template definitions of GameObject; included at the end of component.h.
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"

namespace host {

template <class T>
T* GameObject::AddComponent() {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component class");
  // The cast is unchecked: it relies on the type registered for T creating a T.
  return static_cast<T*>(AddComponent(Types().Get<T>()));
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->isPendingDestroy()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_) {
    if (c->isPendingDestroy()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T, class F>
void GameObject::WalkComponents(bool includeInactive, F&& f) const {
  // Returning here drops the whole subtree, which matters in templates, where a child's own flag
  // can be true under an inactive parent.
  if (!includeInactive && !LooksActive()) return;
  for (const auto& c : components_) {
    if (c->isPendingDestroy()) continue;
    if (auto* t = dynamic_cast<T*>(c.get())) f(t);
  }
  for (Transform* child : transform_.children()) {
    // f is passed as an lvalue, not forwarded, because the same callable serves every sibling.
    child->gameObject().template WalkComponents<T>(includeInactive, f);
  }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !LooksActive()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_.children()) {
    if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  WalkComponents<T>(includeInactive, [&](T* t) { out.push_back(t); });
  return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    const GameObject& go = t->gameObject();
    // Skips only this object; the climb goes on, so an inactive child can still find a component
    // on its active parent.
    if (!includeInactive && !go.LooksActive()) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

}  // namespace host
