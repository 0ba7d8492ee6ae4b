#pragma once
// EnabledRegistry<T>: one world's enabled components of class T, in the order they were enabled.
// The components keep it themselves (Add in OnEnable, Remove in OnDisable and their destructor),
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

}  // namespace host
