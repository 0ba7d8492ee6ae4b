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

GameObject* World::CloneHierarchy(const GameObject& original, Transform* parent, bool asTemplate, const Component* find,
                                  Ref<Component>* found) {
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

World::SlicedClone::SlicedClone(World& world, const GameObject& original, const Component* find)
    : world_(world), original_(const_cast<GameObject*>(&original)), find_(find) {
  std::size_t objectCount = 0;
  std::size_t componentCount = 0;
  std::vector<const GameObject*> walk{&original};
  while (!walk.empty()) {
    const GameObject* go = walk.back();
    walk.pop_back();
    ++objectCount;
    componentCount += go->components().size();
    for (const Transform* child : go->transform().children()) walk.push_back(&child->gameObject());
  }
  objects_.reserve(objectCount);
  components_.reserve(componentCount);
  total_ = objectCount + 3 * componentCount;  // every component is made, its fields copied, then it is awoken
  if (const std::size_t need = world.objects_.size() + objectCount; need > world.objects_.capacity()) {
    world.objects_.reserve(std::max(need, 2 * world.objects_.capacity()));
  }
  stack_.emplace_back(&original, nullptr);
}

World::SlicedClone::~SlicedClone() {
  if (stage_ != Stage::Done) Abort();
}

void World::SlicedClone::Abort() {
  // (Reached through the copy, not world_: the handle may outlive its world.)
  if (GameObject* root = root_.Get(); root != nullptr) {
    if (root->isTemplate()) {
      root->world().DestroyImmediate(root);  // still a template: destroying it runs no steps
    } else {
      // Half awake in the scene: off at once (nothing of it starts or runs), gone at the frame's end.
      root->SetActive(false);
      root->world().Destroy(root);
    }
  }
  ReleaseStarts();
  root_.Reset(nullptr);
  stack_.clear();
  awake_.clear();
  stage_ = Stage::Done;
}

void World::SlicedClone::ReleaseStarts() {
  // Through each component: the world may be gone, and then so are they.
  for (Ref<Component>& r : starts_) {
    if (Component* c = r.Get()) c->gameObject().world().pendingStart_.push_back(std::move(r));
  }
  starts_.clear();
}

float World::SlicedClone::progress() const {
  if (stage_ == Stage::Done) return 1.0f;
  // The promotion is the last step; until it has run the clone is not quite done.
  return total_ == 0 ? 0.0f : 0.99f * static_cast<float>(doneUnits_) / static_cast<float>(total_);
}

bool World::SlicedClone::Step(std::size_t units) {
  if (stage_ == Stage::Done) return true;
  if (stage_ != Stage::Wake && !original_) {  // once in the scene the copy no longer needs it
    Abort();
    return true;
  }
  std::size_t spent = 0;
  if (stage_ == Stage::Build) {
    while (!stack_.empty() && spent < units) {
      const auto [src, into] = stack_.back();
      stack_.pop_back();
      GameObject* dst = into != nullptr ? world_.CreateObject(src->name(), into) : world_.CreateTemplate(src->name());
      if (into == nullptr) root_.Reset(dst);
      dst->tag_ = src->tag_;
      dst->layer_ = src->layer_;
      dst->activeSelf_ = src->activeSelf_;
      const Transform& st = src->transform();
      dst->transform_.SetLocalPositionAndRotation(st.localPosition(), st.localRotation());
      dst->transform_.SetLocalScale(st.localScale());
      objects_.push_back({src, dst});
      dst->components_.reserve(src->components().size());
      for (const auto& c : src->components()) {
        if (c->isPendingDestroy()) continue;
        Component* copy = dst->AddComponent(c->type());
        if (copy == nullptr) continue;
        copy->enabled_ = c->enabled_;
        components_.push_back({c.get(), copy});
      }
      spent += 1 + src->components().size();
      const auto& children = st.children();
      dst->transform_.children_.reserve(children.size());
      // Reversed on the stack, so children are made (and listed) in their original order.
      for (auto it = children.rbegin(); it != children.rend(); ++it)
        stack_.emplace_back(&(*it)->gameObject(), &dst->transform_);
    }
    doneUnits_ += spent;
    if (!stack_.empty()) return false;
    stage_ = Stage::Fields;
    if (spent >= units) return false;
  }
  if (stage_ == Stage::Fields) {
    if (root_.Get() == nullptr) {  // someone destroyed the template copy
      Abort();
      return true;
    }
    // A fresh table each call: another clone of the same sources may have run in between.
    const RemapTable remap;
    for (const ObjectPair& p : objects_) {
      remap.Add(*p.source, *p.copy);
      remap.Add(p.source->transform(), p.copy->transform_);
    }
    for (const ComponentPair& p : components_) remap.Add(*p.source, *p.copy);
    const std::size_t end = std::min(components_.size(), nextField_ + (units > spent ? units - spent : 1));
    doneUnits_ += end - nextField_;
    for (; nextField_ < end; ++nextField_) {
      const ComponentPair& p = components_[nextField_];
      p.source->type().CopyFields(*p.copy, *p.source, remap);
    }
    if (nextField_ < components_.size()) return false;
    if (find_ != nullptr) found_.Reset(static_cast<Component*>(remap.Find(find_)));
    stage_ = Stage::Promote;
    return false;
  }
  GameObject* root = root_.Get();
  if (root == nullptr) {  // destroyed before or while it woke
    Abort();
    return true;
  }
  if (stage_ == Stage::Promote) {
    const GameObject* original = original_.Get();
    if (original->transform().parent() != nullptr) {
      // A child cloned to the root keeps its world placement.
      root->transform_.SetLocalPositionAndRotation(original->transform().position(), original->transform().rotation());
      root->transform_.SetLocalScale(original->transform().lossyScale());
    }
    objects_ = {};
    components_ = {};
    world_.PromoteHeld(root, awake_);
    total_ = doneUnits_ + awake_.size();  // components of objects off at design time stay asleep
    stage_ = Stage::Wake;
    if (!awake_.empty()) return false;
  }
  // Stage::Wake
  const std::size_t before = nextAwake_;
  world_.AwakenHeld(awake_, nextAwake_, std::max<std::size_t>(units, 1), starts_);
  doneUnits_ += nextAwake_ - before;
  if (nextAwake_ < awake_.size()) return false;
  awake_ = {};
  ReleaseStarts();
  stage_ = Stage::Done;
  return true;
}

std::unique_ptr<World::SlicedClone> World::BeginSlicedClone(const GameObject& original, const Component* find) {
  return std::unique_ptr<SlicedClone>(new SlicedClone(*this, original, find));
}

}  // namespace host
