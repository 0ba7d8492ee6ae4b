/*
 * Owns the scene: it creates and frees objects, runs component hooks in order and advances the
 * frame. objects_ holds scene objects and templates alike, while roots_ lists only the scene's top
 * level. A component is awoken once its object is active, then enabled, queued for Start and
 * stepped from the phase lists; batches delay awakening so that whole trees wake in execution
 * order. Hooks may create, disable or destroy things, so queues are swapped out before they are
 * walked and hold weak references. Ordinary destruction waits until the end of Step.
 */
#include "host/scene/world.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "host/content/type_registry.h"
#include "host/core/log.h"

namespace host {
namespace {

// From this many entries a list is sorted by keys read once: on a level's clone (a hundred
// thousand components) the comparator's reads through two weak references per comparison cost
// more than the sort. Shorter lists (a frame's few new components) sort in place, allocating nothing.
constexpr std::size_t kKeyedSortMin = 512;

// Execution order, then creation order; references to destroyed components last (in no particular
// order: every pass skips them). Keys are unique (creation sequence numbers), so std::sort gives
// the stable order without the merge buffer std::stable_sort would allocate; a list already in
// order is only checked.
template <class V>
void SortByExecutionOrder(V& list) {
  const auto before = [](const Ref<Component>& ra, const Ref<Component>& rb) {
    const Component* a = ra.Get();
    const Component* b = rb.Get();
    // Two dead references compare as equal, which keeps this a valid strict ordering for
    // std::sort.
    if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
    const int ao = a->type().executionOrder();
    const int bo = b->type().executionOrder();
    return ao != bo ? ao < bo : a->seq() < b->seq();
  };
  if (std::is_sorted(list.begin(), list.end(), before)) return;
  if (list.size() < kKeyedSortMin) {
    std::sort(list.begin(), list.end(), before);
    return;
  }
  struct Key {
    bool dead;
    int order;
    std::uint64_t seq;
    std::size_t index;  // in `list`
  };
  std::vector<Key> keys;
  keys.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Component* c = list[i].Get();
    keys.push_back(c == nullptr ? Key{true, 0, 0, i} : Key{false, c->type().executionOrder(), c->seq(), i});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    if (a.dead != b.dead) return b.dead;
    return a.order != b.order ? a.order < b.order : a.seq < b.seq;
  });
  V sorted;
  sorted.reserve(list.size());
  for (const Key& k : keys) sorted.push_back(std::move(list[k.index]));
  // Moved back element by element: the list keeps its own buffer (a scratch vector's, say).
  std::move(sorted.begin(), sorted.end(), list.begin());
}

// Subtree of `root` in pre-order (parents before children).
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
  out.push_back(&root);
  for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
}

}  // namespace

World::World() { SetService<Screen>(&screen_); }

World::~World() {
  tearingDown_ = true;
  systems_.clear();
  // Scene first (with its steps), then templates.
  while (!roots_.empty()) DestroyNow(*roots_.back());
  while (!objects_.empty()) {
    GameObject* go = objects_.back().get();
    DestroyNow(go->transform().root().gameObject());
  }
}

void World::AddSystem(WorldSystem* system) {
  if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(WorldSystem* system) { std::erase(systems_, system); }

void World::Register(GameObject* go) {
  // worldIndex_ equals the object's place in objects_. DestroyNow uses it to remove without a
  // search and must keep it right when it moves an entry.
  go->worldIndex_ = objects_.size();
  objects_.emplace_back(go);
}

GameObject* World::CreateObject(std::string name, Transform* parent) {
  auto* go = new GameObject(*this, std::move(name));
  Register(go);
  if (parent != nullptr) {
    go->isTemplate_ = parent->gameObject().isTemplate();
    go->transform_.LinkParent(parent);
    go->activeInHierarchy_ = !go->isTemplate_ && parent->gameObject().activeInHierarchy();
  } else {
    roots_.push_back(go);
    go->activeInHierarchy_ = true;
  }
  return go;
}

GameObject* World::CreateTemplate(std::string name) {
  auto* go = new GameObject(*this, std::move(name));
  Register(go);
  // Not entered in roots_, which keeps it out of walks over that list; PromoteToScene adds it
  // there when it becomes a scene root.
  go->isTemplate_ = true;
  go->activeInHierarchy_ = false;
  return go;
}

// ---- lifecycle ----

void World::OnComponentAdded(Component& c) {
  // The sequence number must be set before Awaken, since the phase lists and sorts order by it.
  c.seq_ = nextSeq_++;
  if (!c.gameObject_->activeInHierarchy_) return;
  if (batchDepth_ > 0) {
    pendingAwake_.emplace_back(&c);
  } else {
    Awaken(c);
  }
}

void World::Awaken(Component& c) {
  if (c.awoken_ || c.pendingDestroy_) return;
  // Set before the hook, so an Awake that toggles its own object cannot be entered twice.
  c.awoken_ = true;
  AddToPhases(c);
  c.Awake();
  // Awake may have disabled the component, switched its object off or asked for its destruction,
  // so all three are read again.
  if (c.enabled_ && c.gameObject_->activeInHierarchy_ && !c.pendingDestroy_) Activate(c);
}

void World::Activate(Component& c) {
  if (c.enabledCalled_) return;
  // enabledCalled_ pairs the hooks: OnDisable runs only after an OnEnable, and neither runs twice
  // in a row.
  c.enabledCalled_ = true;
  // A component switched off and on before FlushStarts is still queued, and startQueued_ stops a
  // second entry.
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStart_.emplace_back(&c);
  }
  c.OnEnable();
}

void World::Deactivate(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  c.OnDisable();
}

void World::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.awoken_) return;
  if (enabled && c.gameObject_->activeInHierarchy_) {
    Activate(c);
  } else if (!enabled) {
    Deactivate(c);
  }
}

void World::SetObjectActive(GameObject& go, bool active) {
  if (go.activeSelf_ == active) return;
  go.activeSelf_ = active;
  RefreshActivation(go);
}

void World::OnParentChanged(GameObject& go, Transform* oldParent) {
  if (!go.isTemplate_) {
    if (oldParent == nullptr) std::erase(roots_, &go);
    if (go.transform_.parent() == nullptr) roots_.push_back(&go);
  }
  RefreshActivation(go);
}

void World::RefreshActivation(GameObject& root) {
  std::vector<GameObject*> subtree = subtreeScratch_.Take();
  CollectSubtree(root, subtree);
  // Weak: a hook may destroy an object further down the lists at once.
  std::vector<Ref<GameObject>> turnedOn = changedScratch_.Take();
  std::vector<Ref<GameObject>> turnedOff = changedScratch_.Take();
  // Parents come before children in subtree, so each parent's flag is already final here. No hook
  // runs in this loop, which is what lets it use raw pointers.
  for (GameObject* go : subtree) {
    const Transform* p = go->transform_.parent();
    const bool parentActive = p == nullptr || p->gameObject().activeInHierarchy_;
    const bool now = !go->isTemplate_ && !go->destroying_ && go->activeSelf_ && parentActive;
    if (now == go->activeInHierarchy_) continue;
    go->activeInHierarchy_ = now;
    (now ? turnedOn : turnedOff).emplace_back(go);
  }
  for (const Ref<GameObject>& go : turnedOff) {
    // Hooks may change things: every step re-checks the state it relies on.
    for (std::size_t i = 0; go && i < go->components_.size(); ++i) {
      Component& c = *go->components_[i];
      if (!go->activeInHierarchy_) Deactivate(c);
      routines_.StopAll(&c);
    }
  }
  subtreeScratch_.Give(std::move(subtree));
  changedScratch_.Give(std::move(turnedOff));
  if (!turnedOn.empty()) {
    // Components not awoken yet are only queued here and wake in execution order when the batch
    // closes, while those awoken before get OnEnable straight away, in tree order.
    Batch batch(*this);
    for (const Ref<GameObject>& go : turnedOn) {
      for (std::size_t i = 0; go && i < go->components_.size(); ++i) {
        Component& c = *go->components_[i];
        if (!go->activeInHierarchy_ || c.pendingDestroy_) continue;
        if (!c.awoken_) {
          pendingAwake_.emplace_back(&c);
        } else if (c.enabled_) {
          Activate(c);
        }
      }
    }
  }
  changedScratch_.Give(std::move(turnedOn));
}

void World::EndBatch() {
  // Only the outermost batch drains the queue. The depth is 0 by then, so a component that an
  // Awake here adds to an active object wakes at once, unless that Awake has a batch of its own
  // open.
  if (--batchDepth_ > 0) return;
  while (!pendingAwake_.empty()) {
    // The swap hands the queue a scratch vector's capacity; the list's goes back to the pool.
    std::vector<Ref<Component>> list = componentScratch_.Take();
    list.swap(pendingAwake_);
    SortByExecutionOrder(list);
    for (auto& r : list) {
      Component* c = r.Get();
      // An earlier Awake in the list may have switched this object off; the component then stays
      // unawoken and is queued again on the next activation.
      if (c != nullptr && c->gameObject_->activeInHierarchy_) Awaken(*c);
    }
    componentScratch_.Give(std::move(list));
  }
}

// Puts a finished copy into the scene without waking it: the components that PromoteToScene queues
// are moved to awake, sorted, for AwakenHeld to work through in slices.
void World::PromoteHeld(GameObject* root, std::vector<Ref<Component>>& awake) {
  Batch batch(*this);
  // Entries below from belong to a batch that was already open and must stay queued: with 3
  // waiting and 5 added, entries 3 to 7 move out and 3 remain.
  const std::size_t from = pendingAwake_.size();
  PromoteToScene(root, nullptr);  // its own batch closes inside ours: nothing is awoken yet
  awake.assign(std::make_move_iterator(pendingAwake_.begin() + static_cast<std::ptrdiff_t>(from)),
               std::make_move_iterator(pendingAwake_.end()));
  pendingAwake_.resize(from);
  SortByExecutionOrder(awake);  // as EndBatch sorts the queue, which held only these (from is 0 outside batches)
}

// Wakes up to count components and leaves next at the first one not handled: with 10 entries, next
// at 8 and count 5, it handles 8 and 9 and stops at 10. Start entries queued meanwhile go to
// starts, so FlushStarts cannot start part of a clone before the rest is awake.
void World::AwakenHeld(const std::vector<Ref<Component>>& awake, std::size_t& next, std::size_t count,
                       std::vector<Ref<Component>>& starts) {
  const std::size_t from = pendingStart_.size();
  const std::size_t end = std::min(awake.size(), next + count);
  for (; next < end; ++next) {
    Component* c = awake[next].Get();
    if (c != nullptr && c->gameObject_->activeInHierarchy_) Awaken(*c);
  }
  // Only FlushStarts empties the queue, and no creation step runs it.
  starts.insert(starts.end(), std::make_move_iterator(pendingStart_.begin() + static_cast<std::ptrdiff_t>(from)),
                std::make_move_iterator(pendingStart_.end()));
  pendingStart_.resize(from);
}

void World::FlushStarts() {
  // Start may activate further components, so the loop runs until the queue stays empty.
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> list = componentScratch_.Take();
    list.swap(pendingStart_);
    SortByExecutionOrder(list);
    for (auto& r : list) {
      Component* c = r.Get();
      if (c == nullptr) continue;
      // Cleared before the tests below: a component skipped because it is off now can then be
      // queued again by a later Activate.
      c->startQueued_ = false;
      if (c->started_ || c->pendingDestroy_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->Start();
    }
    componentScratch_.Give(std::move(list));
  }
}

// ---- per-step lists ----

World::PhaseList& World::List(std::uint32_t phase) {
  if (phase == kPhaseUpdate) return update_;
  if (phase == kPhaseLateUpdate) return lateUpdate_;
  return fixedUpdate_;
}

namespace {
// Sort key of the phase lists. Sequence numbers are unique, so no two components tie and a binary
// search lands on the exact entry.
struct Key {
  int order;
  std::uint64_t seq;
};
Key KeyOf(const Component& c) { return {c.type().executionOrder(), c.seq()}; }
bool Less(const Key& a, const Key& b) { return a.order != b.order ? a.order < b.order : a.seq < b.seq; }
}  // namespace

void World::AddToPhases(Component& c) {
  for (std::uint32_t phase : {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate}) {
    if ((c.type().phases() & phase) == 0) continue;
    PhaseList& l = List(phase);
    // Inserting now would shift the entries RunPhase is indexing, so newcomers wait in pending
    // until its walk ends.
    if (l.walking) {
      l.pending.push_back({KeyOf(c).order, c.seq(), &c});
      continue;
    }
    const PhaseEntry e{KeyOf(c).order, c.seq(), &c};
    auto it = std::upper_bound(l.items.begin(), l.items.end(), e, [](const PhaseEntry& a, const PhaseEntry& b) {
      return Less({a.order, a.seq}, {b.order, b.seq});
    });
    l.items.insert(it, e);
  }
}

void World::RemoveFromPhases(Component& c) {
  for (std::uint32_t phase : {kPhaseUpdate, kPhaseLateUpdate, kPhaseFixedUpdate}) {
    if ((c.type().phases() & phase) == 0) continue;
    PhaseList& l = List(phase);
    const PhaseEntry key{KeyOf(c).order, c.seq(), &c};
    auto it = std::lower_bound(l.items.begin(), l.items.end(), key, [](const PhaseEntry& a, const PhaseEntry& b) {
      return Less({a.order, a.seq}, {b.order, b.seq});
    });
    if (it != l.items.end() && it->component == &c) {
      if (l.walking) {
        // The hole keeps its order and seq, so the list stays sorted and searchable; RunPhase
        // removes it after the walk.
        it->component = nullptr;
        l.hasHoles = true;
      } else {
        l.items.erase(it);
      }
    }
    std::erase_if(l.pending, [&c](const PhaseEntry& e) { return e.component == &c; });
  }
}

void World::RunPhase(std::uint32_t phase) {
  PhaseList& l = List(phase);
  l.walking = true;
  const std::size_t n = l.items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = l.items[i].component;
    // Components that are awoken but not started are in the list already; they get no step until
    // FlushStarts has run their Start.
    if (c == nullptr || !c->started_ || !c->isActiveAndEnabled()) continue;
    if (phase == kPhaseUpdate) {
      c->Update();
    } else if (phase == kPhaseLateUpdate) {
      c->LateUpdate();
    } else {
      c->FixedUpdate();
    }
  }
  l.walking = false;
  if (l.hasHoles) {
    std::erase_if(l.items, [](const PhaseEntry& e) { return e.component == nullptr; });
    l.hasHoles = false;
  }
  if (!l.pending.empty()) {
    std::vector<PhaseEntry> pending = phaseScratch_.Take();
    pending.swap(l.pending);
    for (const PhaseEntry& e : pending) {
      auto it = std::upper_bound(l.items.begin(), l.items.end(), e, [](const PhaseEntry& a, const PhaseEntry& b) {
        return Less({a.order, a.seq}, {b.order, b.seq});
      });
      l.items.insert(it, e);
    }
    phaseScratch_.Give(std::move(pending));
  }
}

// ---- frame ----

void World::Step(double realDelta) {
  const int steps = time_.BeginFrame(realDelta);
  routines_.SetClock(time_.time(), time_.unscaledTime(), time_.frameCount());
  // With 2 steps this block runs twice and the rest of the frame once. With 0 it is skipped, which
  // is one reason FlushStarts is called again before Update.
  for (int i = 0; i < steps; ++i) {
    // Start steps read the frame clock, not the physics one.
    FlushStarts();
    time_.BeginFixedStep();
    RunPhase(kPhaseFixedUpdate);
    for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->Simulate(time_.fixedDeltaTime());
    for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->AfterSimulate();
    time_.EndFixedStep();
  }
  for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->SampleInput();
  for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->DispatchPointer();
  FlushStarts();
  RunPhase(kPhaseUpdate);
  routines_.Step(time_.time(), time_.unscaledTime(), time_.frameCount());
  delayedCalls_.RunDue(time_.time());
  tweens_.Step(time_.deltaTime(), time_.unscaledDeltaTime());
  RunPhase(kPhaseLateUpdate);
  for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->LateStep();
  for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->Render();
  // Last, so objects passed to Destroy earlier in the frame still exist for LateUpdate and Render.
  RunDestructions();
}

// The weak references form a snapshot, so callers can run hooks that destroy components still
// ahead in the list.
std::vector<Ref<Component>> World::ActiveComponents() const {
  std::vector<Ref<Component>> out;
  ForEachSceneObject(false, [&](const GameObject* go) {
    for (const auto& c : go->components()) {
      if (c->awoken_ && c->isActiveAndEnabled() && !c->pendingDestroy_) out.emplace_back(c.get());
    }
    return true;
  });
  return out;
}

void World::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  for (auto& r : ActiveComponents()) {
    if (Component* c = r.Get()) c->OnApplicationPause(paused);
  }
}

void World::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  for (auto& r : ActiveComponents()) {
    if (Component* c = r.Get()) c->OnApplicationQuit();
  }
}

// ---- destruction ----

void World::Destroy(GameObject* go) {
  if (go == nullptr || go->pendingDestroy_) return;
  go->pendingDestroy_ = true;
  destroyQueue_.emplace_back(go);
}

void World::Destroy(Component* c) {
  if (c == nullptr || c->pendingDestroy_) return;
  c->pendingDestroy_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  // Tests destroying_, not pendingDestroy_: an object already queued by Destroy can still be
  // removed now, and its weak queue entry then yields null.
  if (go == nullptr || go->destroying_) return;
  DestroyNow(*go);
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (go == nullptr) return;
  GameObject& root = go->transform().root().gameObject();
  root.persistent_ = true;
}

void World::UnloadScene() {
  for (GameObject* root : std::vector<GameObject*>(roots_)) {
    if (!root->persistent_) Destroy(root);
  }
}

void World::RunDestructions() {
  // OnDestroy hooks can queue more, so both queues are swapped out and the loop repeats until
  // neither refills.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    std::vector<Ref<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (auto& r : comps) {
      if (Component* c = r.Get(); c != nullptr && !c->gameObject_->destroying_) DestroyComponentNow(*c);
    }
    std::vector<Ref<GameObject>> objs;
    objs.swap(destroyQueue_);
    for (auto& r : objs) {
      if (GameObject* go = r.Get(); go != nullptr && !go->destroying_) DestroyNow(*go);
    }
  }
}

void World::RunDestroySteps(Component& c) {
  c.pendingDestroy_ = true;
  if (c.enabledCalled_) Deactivate(c);
  if (c.awoken_) c.OnDestroy();
  // Comes after the hooks, so routines and delayed calls that OnDisable or OnDestroy started are
  // cancelled too.
  routines_.StopAll(&c);
  delayedCalls_.CancelAll(c);
  if (c.awoken_) RemoveFromPhases(c);
}

void World::DestroyComponentNow(Component& c) {
  RunDestroySteps(c);
  auto& list = c.gameObject_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&c](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // frees c
}

void World::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  CollectSubtree(root, subtree);
  // Both flags go up for the whole subtree before any hook runs: Destroy and DestroyImmediate on
  // these objects then do nothing, and RefreshActivation counts them as inactive.
  for (GameObject* go : subtree) {
    go->pendingDestroy_ = true;
    go->destroying_ = true;
  }
  // Steps, children first. Every object stays in memory until all have run.
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    // Reverse pre-order: for A with children B and C, and D under B, the list is A, B, D, C and
    // the hooks run for C, D, B, A.
    GameObject* go = *it;
    for (std::size_t i = 0; i < go->components_.size(); ++i) {
      RunDestroySteps(*go->components_[i]);
    }
    go->activeInHierarchy_ = false;
    if (!tearingDown_) {
      for (std::size_t s = 0; s < systems_.size(); ++s) systems_[s]->OnObjectDestroyed(*go);
    }
  }
  // Free: unlink the root, then release every object of the subtree as it stands now.
  if (root.transform_.parent() != nullptr) {
    root.transform_.LinkParent(nullptr);
  } else {
    std::erase(roots_, &root);
  }
  // Collected again because hooks may have added or moved objects under root since the first walk.
  subtree.clear();
  CollectSubtree(root, subtree);
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* go = *it;
    // Descendants come earlier in this reversed walk, so these pointers already refer to freed
    // objects.
    go->transform_.children_.clear();
    const std::size_t idx = go->worldIndex_;
    std::unique_ptr<GameObject> owned = std::move(objects_[idx]);
    // The last entry fills the gap: removing index 1 of 5 moves entry 4 to 1 and updates its
    // worldIndex_. The order of objects_ is therefore not creation order.
    if (idx + 1 != objects_.size()) {
      objects_[idx] = std::move(objects_.back());
      objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();
    owned.reset();
  }
}

GameObject* World::Find(std::string_view name) const {
  const auto slash = name.find('/');
  if (slash != std::string_view::npos) {
    const std::string_view first = name.substr(0, slash);
    // The search goes on after a root that fails: with two active roots "A", "A/B" is found under
    // the second if the first has no B.
    for (GameObject* r : roots_) {
      if (r->name() == first && r->activeInHierarchy() && !r->isPendingDestroy()) {
        Transform* t = r->transform().Find(name.substr(slash + 1));
        if (t != nullptr && t->gameObject().activeInHierarchy()) return &t->gameObject();
      }
    }
    return nullptr;
  }
  GameObject* found = nullptr;
  ForEachSceneObject(false, [&](const GameObject* go) {
    if (go->name() != name) return true;
    found = const_cast<GameObject*>(go);
    return false;
  });
  return found;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  ForEachSceneObject(false, [&](const GameObject* go) {
    if (!go->CompareTag(tag)) return true;
    found = const_cast<GameObject*>(go);
    return false;
  });
  return found;
}

// Returns plain pointers, which dangle once their objects are freed; for objects passed to Destroy
// that happens in RunDestructions.
std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachSceneObject(false, [&](const GameObject* go) {
    if (go->CompareTag(tag)) out.push_back(const_cast<GameObject*>(go));
    return true;
  });
  return out;
}

}  // namespace host
