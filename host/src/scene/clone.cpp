// Cloning of templates and live objects.
#include <algorithm>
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
                                  const Component* find, Ref<Component>* found) {
  const RemapTable remap;
  // Sizes first, so the world's object list and the field pass grow once, not per object.
  std::size_t objectCount = 0;
  std::size_t componentCount = 0;
  auto count = [&](auto& self, const GameObject& src) -> void {
    ++objectCount;
    componentCount += src.components().size();
    for (const Transform* child : src.transform().children()) self(self, child->gameObject());
  };
  count(count, original);
  // Geometric growth kept: a load clones many small prefabs one after another.
  if (const std::size_t need = objects_.size() + objectCount; need > objects_.capacity()) {
    objects_.reserve(std::max(need, 2 * objects_.capacity()));
  }
  std::vector<ComponentPair> pairs;
  pairs.reserve(componentCount);
  // Build the whole copy as a template first: no step runs until every field is in place.
  auto copyObject = [&](auto& self, const GameObject& src, Transform* into) -> GameObject* {
    GameObject* dst = into != nullptr ? CreateObject(src.name(), into) : CreateTemplate(src.name());
    dst->tag_ = src.tag_;
    dst->layer_ = src.layer_;
    dst->activeSelf_ = src.activeSelf_;
    const Transform& st = src.transform();
    dst->transform_.SetLocalPositionAndRotation(st.localPosition(), st.localRotation());
    dst->transform_.SetLocalScale(st.localScale());
    remap.Add(src, *dst);
    remap.Add(src.transform(), dst->transform_);
    dst->components_.reserve(src.components().size());
    for (const auto& c : src.components()) {
      if (c->isPendingDestroy()) continue;
      Component* copy = dst->AddComponent(c->type());
      if (copy == nullptr) continue;
      copy->enabled_ = c->enabled_;
      remap.Add(*c, *copy);
      pairs.push_back({c.get(), copy});
    }
    dst->transform_.children_.reserve(st.children().size());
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
  // Looked up before the creation steps: one of them may clone these sources again.
  if (found != nullptr) found->Reset(static_cast<Component*>(remap.Find(find)));
  if (!asTemplate) {
    PromoteToScene(root, parent);
  } else if (parent != nullptr) {
    root->transform_.LinkParent(parent);
  }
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
  Ref<Component> copy;
  CloneHierarchy(original.gameObject(), parent, parent != nullptr && parent->gameObject().isTemplate(), &original,
                 &copy);
  return copy.Get();
}

}  // namespace host
