#pragma once
// World: one running game. It owns the scene objects (and templates), time, the random source,
// the screen, routines, delayed calls and tweens, and runs frames in this order:
//
//   1. time advances (scaled delta clamped to maximumDeltaTime; time scale 0 freezes scaled time)
//   2. fixed steps, as many as the accumulated scaled time holds; each: pending Start steps,
//      FixedUpdate of every component, then each system's simulation and its trigger/contact
//      notifications
//   3. systems sample input and dispatch pointer events
//   4. pending Start steps, then Update
//   5. routines resume (one-frame waits, timed waits, condition waits); due delayed calls run
//   6. tweens advance and complete
//   7. LateUpdate; systems' late step (the camera brain picks the view)
//   8. systems render; deferred destructions run (children first)
//
// Hierarchy walks copy what they visit first, so hooks may create, destroy, activate or re-parent
// objects freely; components created during a phase join its walk from the next frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/app/screen.h"
#include "host/core/quaternion.h"
#include "host/core/random.h"
#include "host/core/scratch_pool.h"
#include "host/core/vector3.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/time/delayed_calls.h"
#include "host/time/time.h"
#include "host/tween/tween.h"

namespace host {

// A host service that takes part in the frame (physics, input, user interface, rendering).
// Every hook is optional. Systems run in the order they were added.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void Simulate(float /*fixedDeltaTime*/) {}  // after FixedUpdate, per physics step
  virtual void AfterSimulate() {}                     // trigger and contact notifications
  virtual void SampleInput() {}                       // phase 3
  virtual void DispatchPointer() {}                   // phase 3, after SampleInput
  virtual void LateStep() {}                          // phase 7, after LateUpdate
  virtual void Render() {}                            // phase 8
  // An object is about to be destroyed (after its components' OnDestroy).
  virtual void OnObjectDestroyed(GameObject& /*go*/) {}
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  // This world's drawable area (also its Screen service); the window backend sets it.
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  RoutineScheduler& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }
  TweenManager& tweens() { return tweens_; }

  // Systems are not owned; remove them before they die.
  void AddSystem(WorldSystem* system);
  void RemoveSystem(WorldSystem* system);

  // Services: at most one object per class that this world's components reach (physics,
  // renderer, user interface, input, audio). Not owned: whoever sets one keeps it alive until
  // the world is gone, since components may still call it from their destruction steps.
  // Components look theirs up once (in Awake), not every frame.
  template <class T>
  void SetService(T* service) {
    if (service == nullptr) {
      services_.erase(std::type_index(typeid(T)));
    } else {
      services_[std::type_index(typeid(T))] = service;
    }
  }
  template <class T>
  T* GetService() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // The world's own T service: made (default-constructed) on first use, or the one already set,
  // and destroyed with the world after its objects, so their last destruction steps may still
  // reach it. For per-world state of host parts, such as the enabled cameras (EnabledRegistry).
  template <class T>
  T& OwnedService() {
    if (T* s = GetService<T>()) return *s;
    auto made = std::make_shared<T>();
    T* raw = made.get();
    owned_.push_back(std::move(made));
    SetService<T>(raw);
    return *raw;
  }

  // A new active object in the scene (at the root, or under `parent` keeping local values zero).
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // A new template object: outside the scene, no lifecycle steps; a source for clones.
  GameObject* CreateTemplate(std::string name);

  // Clones `original` (a template or a live object) with its hierarchy: names, tags, layers,
  // active flags, local placement, components with their enabled flags and declared fields.
  // References inside the copied hierarchy are remapped to the copy; others are kept. The clone
  // goes under `parent` with the original's local placement (or at the root with its world
  // placement). Its creation steps run inside this call when it is active in the hierarchy.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  // The same, placed at a world position and rotation.
  GameObject* Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // Clones the component's object and returns the clone's counterpart of that component.
  template <class T>
  T* Instantiate(const T& original, Transform* parent = nullptr) {
    return static_cast<T*>(CloneComponentOwner(original, parent));
  }

  // Destruction at the end of the current frame (disabled and destroyed steps, children first).
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Destruction now: for tools and teardown, not for code inside a running hook of that object.
  void DestroyImmediate(GameObject* go);
  // Objects marked here survive UnloadScene.
  void DontDestroyOnLoad(GameObject* go);
  // Destroys (deferred) every scene root not marked with DontDestroyOnLoad.
  void UnloadScene();

  // Scene-wide lookups (templates are never included).
  GameObject* FindWithTag(std::string_view tag) const;  // active objects only
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  GameObject* Find(std::string_view name) const;  // active object by name, or by "a/b" root path
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Calls f(T*) for every object FindObjectsOfType returns, in its order, without building the
  // list (a caller keeps its own list and its capacity).
  template <class T, class F>
  void ForEachObjectOfType(bool includeInactive, F&& f) const;
  const std::vector<GameObject*>& rootObjects() const { return roots_; }
  std::size_t objectCount() const { return objects_.size(); }

  // True while `go` runs its destruction steps.
  bool IsDestroying(const GameObject& go) const { return go.destroying_; }

  // Runs one frame that took `realDelta` real seconds.
  void Step(double realDelta);
  // Sends OnApplicationPause(paused) to every active and enabled component (when it changes).
  void SetPaused(bool paused);
  bool paused() const { return paused_; }
  // Sends OnApplicationQuit to every active and enabled component and asks the app loop to stop.
  void Quit();
  bool quitRequested() const { return quitRequested_; }

  // Groups creation steps: inside a batch, components that become active wait; when the last
  // batch closes their creation steps run ordered by execution order, then creation order.
  class Batch {
   public:
    explicit Batch(World& w) : w_(w) { ++w_.batchDepth_; }
    ~Batch() { w_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    World& w_;
  };

  // Content loading support: turns a staged template hierarchy into live scene objects (the
  // caller holds a Batch). `root` must be a template root.
  void PromoteToScene(GameObject* root, Transform* parent = nullptr);
  // A clone spread over several calls, for content too large to copy in one frame (a level): the
  // copy is built as a template, then its fields are copied, then it joins the scene (all of it at
  // once, every object active as Instantiate(original) makes it at the root), then its components
  // are awoken a slice per call in the one order a single join gives them (execution order, then
  // creation order, sorted once). Every Start queued while the copy wakes is held back until its
  // last component is awake, so no part of it starts or updates half awake. Work is counted in
  // objects and components (one unit each), never in time, so a run repeats frame for frame.
  class SlicedClone {
   public:
    ~SlicedClone();  // an unfinished copy is destroyed
    SlicedClone(const SlicedClone&) = delete;
    SlicedClone& operator=(const SlicedClone&) = delete;
    // Does at most `units` of work; the promotion into the scene always has a call of its own.
    // True once done (also when the original died: then root() is nullptr).
    bool Step(std::size_t units);
    bool done() const { return stage_ == Stage::Done; }
    // The work of all stages but the promotion, in units.
    std::size_t units() const { return total_; }
    // 0..1.
    float progress() const;
    // The copy once done (nullptr when the original died or the copy was destroyed since).
    GameObject* root() const { return root_.Get(); }
    // The copy of the `find` component given to BeginSlicedClone, once done.
    Component* found() const { return found_.Get(); }

   private:
    friend class World;
    enum class Stage { Build, Fields, Promote, Wake, Done };
    struct ObjectPair {
      const GameObject* source;
      GameObject* copy;
    };
    struct ComponentPair {
      const Component* source;
      Component* copy;
    };
    SlicedClone(World& world, const GameObject& original, const Component* find);
    void Abort();
    // Hands the held Starts back to the world's queue (in the next FlushStarts, sorted).
    void ReleaseStarts();

    World& world_;
    Ref<GameObject> original_;
    const Component* find_;
    Stage stage_ = Stage::Build;
    std::size_t total_ = 0;  // units of the build, field and wake stages
    std::size_t doneUnits_ = 0;
    std::vector<std::pair<const GameObject*, Transform*>> stack_;  // sources left, with the copy's parent
    std::vector<ObjectPair> objects_;
    std::vector<ComponentPair> components_;
    std::size_t nextField_ = 0;
    std::vector<Ref<Component>> awake_;  // the copy's components to awaken, in order
    std::size_t nextAwake_ = 0;
    std::vector<Ref<Component>> starts_;  // Starts queued while the copy wakes, held back
    Ref<GameObject> root_;
    Ref<Component> found_;
  };
  std::unique_ptr<SlicedClone> BeginSlicedClone(const GameObject& original, const Component* find = nullptr);

  // Clones without running creation steps; the copy stays a template when `asTemplate`. With
  // `find` (a component inside `original`), `found` is set to its copy.
  GameObject* CloneHierarchy(const GameObject& original, Transform* parent, bool asTemplate,
                             const Component* find = nullptr, Ref<Component>* found = nullptr);

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  void Register(GameObject* go);
  void OnComponentAdded(Component& c);
  void SetComponentEnabled(Component& c, bool enabled);
  void SetObjectActive(GameObject& go, bool active);
  void OnParentChanged(GameObject& go, Transform* oldParent);
  // Recomputes activeInHierarchy below `go` and runs the steps that follow from the changes.
  void RefreshActivation(GameObject& go);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void Awaken(Component& c);
  void EndBatch();
  // PromoteToScene(root, nullptr) whose creation steps wait: `awake` becomes the components it
  // would awaken, in the order EndBatch runs them.
  void PromoteHeld(GameObject* root, std::vector<Ref<Component>>& awake);
  // Awakens awake[next, next + count) as EndBatch does; Starts queued meanwhile go to `starts`.
  void AwakenHeld(const std::vector<Ref<Component>>& awake, std::size_t& next, std::size_t count,
                  std::vector<Ref<Component>>& starts);
  void FlushStarts();
  void RunPhase(std::uint32_t phase);
  void AddToPhases(Component& c);
  void RemoveFromPhases(Component& c);
  void DestroyNow(GameObject& go);
  // OnDisable, OnDestroy, and its routines, delayed calls and per-step entries go; memory stays.
  void RunDestroySteps(Component& c);
  void DestroyComponentNow(Component& c);
  void RunDestructions();
  // Every awoken, active and enabled component of the scene, in hierarchy order.
  std::vector<Ref<Component>> ActiveComponents() const;
  Component* CloneComponentOwner(const Component& original, Transform* parent);
  template <class F>
  void ForEachSceneObject(bool includeInactive, F&& f) const;

  // Declared first: destroyed last, after the objects whose destruction steps may reach them.
  std::vector<std::shared_ptr<void>> owned_;
  Time time_;
  Random random_;
  Screen screen_;
  RoutineScheduler routines_;
  DelayedCalls delayedCalls_;
  TweenManager tweens_;
  std::vector<WorldSystem*> systems_;
  std::unordered_map<std::type_index, void*> services_;

  // Scratch vectors of the scene walks, activation walks and start/awake passes (which nest).
  mutable ScratchPool<const GameObject*> walkStacks_;
  ScratchPool<GameObject*> subtreeScratch_;
  ScratchPool<Ref<GameObject>> changedScratch_;
  ScratchPool<Ref<Component>> componentScratch_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object, templates included
  std::vector<GameObject*> roots_;                    // scene roots in creation order
  std::uint64_t nextSeq_ = 1;

  int batchDepth_ = 0;
  std::vector<Ref<Component>> pendingAwake_;
  std::vector<Ref<Component>> pendingStart_;

  struct PhaseEntry {
    int order;
    std::uint64_t seq;
    Component* component;  // null: removed during a walk
  };
  struct PhaseList {
    std::vector<PhaseEntry> items;    // ordered by (execution order, creation order)
    std::vector<PhaseEntry> pending;  // added during a walk
    bool walking = false;
    bool hasHoles = false;
  };
  PhaseList update_, lateUpdate_, fixedUpdate_;
  PhaseList& List(std::uint32_t phase);
  ScratchPool<PhaseEntry> phaseScratch_;

  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool tearingDown_ = false;
};

template <class F>
void World::ForEachSceneObject(bool includeInactive, F&& f) const {
  std::vector<const GameObject*> stack = walkStacks_.Take();
  stack.assign(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    const GameObject* go = stack.back();
    stack.pop_back();
    if (go->isPendingDestroy() || (!includeInactive && !go->activeInHierarchy())) continue;
    if (!f(go)) break;
    const auto& ch = go->transform().children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  walkStacks_.Give(std::move(stack));
}

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  T* found = nullptr;
  ForEachSceneObject(includeInactive, [&](const GameObject* go) {
    for (const auto& c : go->components()) {
      if (c->isPendingDestroy() || (!includeInactive && !c->enabled())) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        return false;
      }
    }
    return true;
  });
  return found;
}

template <class T, class F>
void World::ForEachObjectOfType(bool includeInactive, F&& f) const {
  ForEachSceneObject(includeInactive, [&](const GameObject* go) {
    for (const auto& c : go->components()) {
      if (c->isPendingDestroy() || (!includeInactive && !c->enabled())) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) f(t);
    }
    return true;
  });
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  ForEachObjectOfType<T>(includeInactive, [&](T* t) { out.push_back(t); });
  return out;
}

}  // namespace host
