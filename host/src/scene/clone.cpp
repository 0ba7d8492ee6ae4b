// Cloning of templates and live objects.
#include <utility>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/world.h"

namespace host {
namespace {

struct ComponentPair {
  const Component* source;
  Component* copy;
};

}  // namespace

GameObject* World::CloneHierarchy(const GameObject& original, Transform* parent, bool asTemplate,
                                  RemapTable* remapOut) {
  RemapTable remap;
  std::vector<ComponentPair> pairs;
  // Build the whole copy as a template first: no step runs until every field is in place.
  auto copyObject = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
    GameObject* dst = into != nullptr ? CreateObject(src.name(), into) : CreateTemplate(src.name());
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    const Transform& st = src.transform();
    dst->transform_.SetLocalPositionAndRotation(st.localPosition(), st.localRotation());
    dst->transform_.SetLocalScale(st.localScale());
    remap[&src] = dst;
    remap[&src.transform()] = &dst->transform_;
    for (const auto& c : src.components()) {
      if (c->isPendingDestroy()) continue;
      Component* copy = dst->AddComponent(c->type());
      if (copy == nullptr) continue;
      copy->enabled_ = c->enabled_;
      remap[c.get()] = copy;
      pairs.push_back({c.get(), copy});
    }
    for (const Transform* child : st.children()) self(self, child->gameObject(), &dst->transform_);
    return dst;
  };
  GameObject* root = copyObject(copyObject, original, nullptr);
  if (original.transform().parent() != nullptr && parent == nullptr) {
    // A child cloned to the root keeps its world placement.
    root->transform_.SetLocalPositionAndRotation(original.transform().position(), original.transform().rotation());
    root->transform_.SetLocalScale(original.transform().lossyScale());
  }
  for (const ComponentPair& p : pairs) p.source->type().CopyFields(*p.copy, *p.source, remap);
  if (!asTemplate) {
    PromoteToScene(root, parent);
  } else if (parent != nullptr) {
    root->transform_.LinkParent(parent);
  }
  if (remapOut != nullptr) *remapOut = std::move(remap);
  return root;
}

void World::PromoteToScene(GameObject* root, Transform* parent) {
  Batch batch(*this);
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* go = stack.back();
    stack.pop_back();
    go->isTemplate_ = false;
    for (Transform* c : go->transform_.children()) stack.push_back(&c->gameObject());
  }
  if (parent != nullptr) {
    root->transform_.LinkParent(parent);
  } else {
    roots_.push_back(root);
  }
  RefreshActivation(*root);
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  // A clone under a template becomes part of that template.
  return CloneHierarchy(original, parent, parent != nullptr && parent->gameObject().isTemplate());
}

GameObject* World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  GameObject* root = CloneHierarchy(original, nullptr, true);
  if (parent != nullptr) {
    root->transform_.SetLocalPositionAndRotation(parent->InverseTransformPoint(position),
                                                 Quaternion::Inverse(parent->rotation()) * rotation);
  } else {
    root->transform_.SetLocalPositionAndRotation(position, rotation);
  }
  if (parent != nullptr && parent->gameObject().isTemplate()) {
    root->transform_.LinkParent(parent);
    return root;
  }
  PromoteToScene(root, parent);
  return root;
}

Component* World::CloneComponentOwner(const Component& original, Transform* parent) {
  RemapTable remap;
  CloneHierarchy(original.gameObject(), parent, parent != nullptr && parent->gameObject().isTemplate(), &remap);
  auto it = remap.find(&original);
  return it == remap.end() ? nullptr : static_cast<Component*>(it->second);
}

}  // namespace host
