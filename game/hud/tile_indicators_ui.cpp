/*
 * Clones a fixed pool of arrows under this object and matches them to the caller's cells by
 * position, so the shorter of the two lists decides how many arrows point. The magazine count
 * gates this twice: AddTilesToIndicate tests it on each call, and a routine polls it so that
 * targets also go when no call comes. Both rely on the pool and the storage reference that Awake
 * sets up.
 */
#include "game/hud/tile_indicators_ui.h"

#include <algorithm>
#include <cstddef>

#include "host/core/log.h"
#include "host/scene/world.h"

host::Ref<TileIndicatorsUI> TileIndicatorsUI::instance_;

void TileIndicatorsUI::Describe(host::TypeBuilder<TileIndicatorsUI>& t) {
  t.Field("indicatorPrefab", &TileIndicatorsUI::indicatorPrefab);
  t.Field("maxIndicatorsCount", &TileIndicatorsUI::maxIndicatorsCount);
  t.Field("player", &TileIndicatorsUI::player);
}

void TileIndicatorsUI::Awake() {
  instance_ = this;
  if (maxIndicatorsCount < 0 || maxIndicatorsCount > kMaxIndicators) {
    // The bound comes before the cast to size_t in reserve, where a negative count would turn into
    // a huge one: -3 becomes 0 and 100 becomes 64.
    const std::int32_t bounded = std::clamp<std::int32_t>(maxIndicatorsCount, 0, kMaxIndicators);
    host::Log::Warning("hud.indicator_count: {}: maxIndicatorsCount {} is outside 0..{}; {} is used",
                       gameObject().name(), maxIndicatorsCount, kMaxIndicators, bounded);
    maxIndicatorsCount = bounded;
  }
  const Indicator* prefab = indicatorPrefab.Get();
  if (prefab == nullptr && maxIndicatorsCount > 0) {
    host::Log::Warning("hud.indicator_no_prefab: {}: no indicatorPrefab; no tile arrows", gameObject().name());
  }
  if (prefab != nullptr) {
    indicators_.reserve(static_cast<std::size_t>(maxIndicatorsCount));
    for (std::int32_t k = 0; k < maxIndicatorsCount; ++k) {
      Indicator* clone = world().Instantiate(*prefab, &transform());
      clone->SetPlayer(player.Get());
      indicators_.emplace_back(clone);
    }
  }
  if (host::Transform* vehicle = player.Get()) storage = vehicle->gameObject().GetComponent<TilesStorage>();
  if (!storage) {
    host::Log::Warning("hud.indicator_no_storage: {}: the player has no TilesStorage; the arrows stay idle",
                       gameObject().name());
  }
}

// Started here rather than in Awake: deactivation stops routines, and a layer switched off and on
// again must keep watching.
void TileIndicatorsUI::OnEnable() { StartRoutine(CRWatchStorage()); }

bool TileIndicatorsUI::MagazineEmpty() const {
  const TilesStorage* s = storage.Get();
  return s == nullptr || s->currentTilesCount <= 0;
}

void TileIndicatorsUI::RemoveAllTargets() {
  for (const host::Ref<Indicator>& i : indicators_) {
    if (Indicator* indicator = i.Get()) indicator->RemoveTarget();
  }
}

host::Routine TileIndicatorsUI::CRWatchStorage() {
  for (;;) {
    co_await host::WaitUntil{[this] { return MagazineEmpty(); }};
    RemoveAllTargets();
    // Waiting for the refill makes each emptying clear the targets once; without it the loop would
    // clear them over and over.
    co_await host::WaitUntil{[this] { return !MagazineEmpty(); }};
  }
}

void TileIndicatorsUI::AddTilesToIndicate(std::span<host::Transform* const> tiles) {
  if (MagazineEmpty()) {
    RemoveAllTargets();
    return;
  }
  // With 3 arrows, 5 cells give n = 3 and the last two cells get none; 2 cells give n = 2 and
  // arrow 2 goes idle.
  const std::size_t n = std::min(tiles.size(), indicators_.size());
  for (std::size_t j = 0; j < indicators_.size(); ++j) {
    Indicator* indicator = indicators_[j].Get();
    if (indicator == nullptr) continue;
    if (j < n) {
      indicator->SetTarget(tiles[j]);
    } else {
      indicator->RemoveTarget();
    }
  }
}
