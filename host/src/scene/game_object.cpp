/*
 * Checks changes to an object before storing them or passing them to its world, and attaches
 * components created from their type.
 */
#include "host/scene/game_object.h"

#include "host/core/log.h"
#include "host/scene/world.h"

namespace host {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  // A refused layer leaves the old one in place.
  if (layer < 0 || layer > 31) {
    Log::Error("scene.layer: layer {} of {} is outside 0..31", layer, name_);
    return;
  }
  layer_ = layer;
}

void GameObject::SetActive(bool active) { world_->SetObjectActive(*this, active); }

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (type.kind() != TypeInfo::Kind::Component || type.IsAbstract()) {
    Log::Error("scene.add_component: {} is not a component class that can be created", type.name());
    return nullptr;
  }
  std::unique_ptr<Object> made = type.Create();
  auto* c = static_cast<Component*>(made.release());
  components_.emplace_back(c);
  c->gameObject_ = this;
  c->type_ = &type;
  // Must come last: this may run Awake before it returns, and it reads gameObject_ on the way.
  world_->OnComponentAdded(*c);
  return c;
}

}  // namespace host
