#pragma once
// EnabledRegistry<T>: one world's enabled components of class T, in the order they were enabled.
// The components keep it themselves through an EnabledEntry member (below),
// so scene-wide picks such as the main camera never walk the hierarchy and never see another
// world's components. The world owns it (World::OwnedService), made on first use.
#include <algorithm>
#include <vector>

#include "host/scene/world.h"

namespace host {

template <class T>
class EnabledRegistry {
 public:
  // The registry of `world`, made when none exists yet.
  static EnabledRegistry& Of(World& world) { return world.OwnedService<EnabledRegistry>(); }
  // The registry of `world`, or nullptr while no T was ever enabled there.
  static const EnabledRegistry* Find(const World& world) { return world.GetService<EnabledRegistry>(); }
  // Enabled components of `world`; empty when there are none.
  static const std::vector<T*>& In(const World& world) {
    static const std::vector<T*> kNone;
    const EnabledRegistry* r = Find(world);
    return r != nullptr ? r->items_ : kNone;
  }

  // Adding one already listed keeps its place.
  void Add(T* item) {
    if (std::find(items_.begin(), items_.end(), item) == items_.end()) items_.push_back(item);
  }
  void Remove(T* item) { std::erase(items_, item); }
  const std::vector<T*>& items() const { return items_; }

 private:
  std::vector<T*> items_;
};

// A component's place in its world's registry, held as a member: Enter from OnEnable, Leave from
// OnDisable; destroying the component leaves too. The registry is made on first use and destroyed
// after the world's objects, so leaving is always safe.
template <class T>
class EnabledEntry {
 public:
  EnabledEntry() = default;
  EnabledEntry(const EnabledEntry&) = delete;
  EnabledEntry& operator=(const EnabledEntry&) = delete;
  ~EnabledEntry() { Leave(); }

  // Lists `item` in `world`'s registry (keeping its place when it is listed already).
  void Enter(T* item, World& world) {
    registry_ = &EnabledRegistry<T>::Of(world);
    item_ = item;
    registry_->Add(item);
  }
  void Leave() {
    if (registry_ != nullptr) registry_->Remove(item_);
  }

 private:
  EnabledRegistry<T>* registry_ = nullptr;
  T* item_ = nullptr;
};

}  // namespace host
