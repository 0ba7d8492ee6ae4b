/*
 * Loads a level by cloning a template and unloads it by destroying the clone, either in one call
 * or spread over several. The asynchronous load starts its clone at once and passes it to a
 * handle; the unload first lists the level's objects and passes that list on. Both handles move
 * forward only inside Finished, so a caller has to keep polling until it returns true.
 */
#include "game/flow/prefab_based_level_asset.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/scene/world.h"

namespace {

void LogNoPrefab(const PrefabBasedLevelAsset& asset) {
  host::Log::Error("flow.no_level_prefab: {}: levelPrefab is not set",
                   asset.contentPath().empty() ? "(level asset made in code)" : asset.contentPath());
}

}  // namespace

LevelController* PrefabBasedLevelAsset::LoadLevelImmediately() {
  LevelController* prefab = levelPrefab.Get();
  if (prefab == nullptr) {
    LogNoPrefab(*this);
    return nullptr;
  }
  return prefab->world().Instantiate(*prefab);
}

// The call whose Step completes the clone is the one that returns true; a handle without a clone
// is finished from the start.
bool PrefabBasedLevelAsset::AsyncLevelLoad::Finished() { return clone_ == nullptr || clone_->Step(kLoadUnitsPerFrame); }

LevelController* PrefabBasedLevelAsset::AsyncLevelLoad::GetLevelController() {
  // A caller gets no level before the whole clone is done, and none at all when the prefab was not
  // set.
  if (clone_ == nullptr || !clone_->done()) return nullptr;
  return static_cast<LevelController*>(clone_->found());
}

std::unique_ptr<LevelAsset::IAsyncLevelLoad> PrefabBasedLevelAsset::LoadLevelAsync() {
  LevelController* prefab = levelPrefab.Get();
  if (prefab == nullptr) {
    LogNoPrefab(*this);
    // A handle without a clone finishes at the first poll with a null level, so a waiting routine
    // does not hang on a missing prefab.
    return std::make_unique<AsyncLevelLoad>(nullptr);
  }
  auto clone = prefab->world().BeginSlicedClone(prefab->gameObject(), prefab);
  // A level within one frame's budget is loaded now, as LoadLevelImmediately does.
  if (clone->units() <= kLoadUnitsPerFrame) {
    while (!clone->Step(kLoadUnitsPerFrame)) {
    }
  } else {
    clone->Step(kLoadUnitsPerFrame);
  }
  return std::make_unique<AsyncLevelLoad>(std::move(clone));
}

void PrefabBasedLevelAsset::UnLoadLevelImmediately(LevelController* level) {
  if (level == nullptr) return;
  level->world().Destroy(&level->gameObject());
}

bool PrefabBasedLevelAsset::AsyncLevelUnload::Finished() {
  std::size_t queued = 0;
  // Only objects queued here count against the budget; entries already gone or pending destruction
  // are passed over for free. With 15000 live objects the calls queue 6000, 6000 and 3000, and the
  // third returns true.
  while (next_ < order_.size() && queued < kUnloadObjectsPerFrame) {
    if (host::GameObject* go = order_[next_].Get(); go != nullptr && !go->isPendingDestroy()) {
      go->world().Destroy(go);
      ++queued;
    }
    ++next_;
  }
  return next_ >= order_.size();
}

float PrefabBasedLevelAsset::AsyncLevelUnload::GetProgress() {
  // An empty list reports 1, which also avoids dividing zero by zero.
  return order_.empty() ? 1.0f : static_cast<float>(next_) / static_cast<float>(order_.size());
}

std::unique_ptr<LevelAsset::IAsyncLevelUnload> PrefabBasedLevelAsset::UnLoadLevelAsync(LevelController* level) {
  if (level == nullptr) return std::make_unique<AsyncLevelUnload>();
  host::GameObject& root = level->gameObject();
  // Held as Refs because objects can disappear between two slices; Finished skips those that no
  // longer resolve.
  std::vector<host::Ref<host::GameObject>> order;
  std::vector<host::GameObject*> walk{&root};
  // Stops after 6001 objects, enough to know that the level exceeds one frame's budget. The walk
  // stack is kept, so the second loop goes on from the same place.
  while (!walk.empty() && order.size() <= kUnloadObjectsPerFrame) {
    host::GameObject* go = walk.back();
    walk.pop_back();
    order.emplace_back(go);
    const auto& children = go->transform().children();
    // Children are pushed last to first, so the first child is popped next and the list comes out
    // in pre-order.
    for (auto it = children.rbegin(); it != children.rend(); ++it) walk.push_back(&(*it)->gameObject());
  }
  if (order.size() <= kUnloadObjectsPerFrame) {
    // Small enough for one frame: the whole level goes at the end of this one.
    UnLoadLevelImmediately(level);
    return std::make_unique<AsyncLevelUnload>();
  }
  for (; !walk.empty();) {
    host::GameObject* go = walk.back();
    walk.pop_back();
    order.emplace_back(go);
    const auto& children = go->transform().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) walk.push_back(&(*it)->gameObject());
  }
  // Pre-order lists every object before its descendants: reversed, children go first and the root
  // last, in the order one Destroy of the root runs their steps.
  std::reverse(order.begin(), order.end());
  // Off first: a level half destroyed must neither run nor show.
  root.SetActive(false);
  return std::make_unique<AsyncLevelUnload>(std::move(order));
}
