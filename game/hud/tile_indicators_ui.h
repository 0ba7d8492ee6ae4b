#pragma once
// TileIndicatorsUI: the process-wide pool of arrows that point at unstamped cells of the active
// stamping zone while the vehicle's magazine holds tiles. The zone hands it the cells to point at
// once a second (AddTilesToIndicate); pooled arrow j takes cell j, the rest go idle.
//
// The pool (maxIndicatorsCount clones of indicatorPrefab, children of this object, so this object
// marks the arrows' circle centre) is made once on creation and never grows, shrinks or is
// destroyed during play. A watch routine removes every arrow's target whenever the magazine runs
// empty; the next hints after it holds tiles again bring them back.
#include <cstdint>
#include <span>
#include <vector>

#include "game/hud/indicator.h"
#include "game/rig/tiles_storage.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class TileIndicatorsUI : public host::Component {
 public:
  // The largest pool content may ask for: a handful fits on screen, far more is a typo.
  static constexpr std::int32_t kMaxIndicators = 64;

  // The process-wide pool: the last one created; nullptr once it is destroyed.
  static TileIndicatorsUI* Instance() { return instance_.Get(); }

  // Design-time settings.
  host::Ref<Indicator> indicatorPrefab;  // template of every pooled arrow
  std::int32_t maxIndicatorsCount = 0;   // pool size, 0..kMaxIndicators
  host::Ref<host::Transform> player;     // the vehicle, carrying the magazine

  // Found on player on creation.
  host::Ref<TilesStorage> storage;

  const std::vector<host::Ref<Indicator>>& indicators() const { return indicators_; }

  // New targets: arrow j (j < min(count, pool)) points at tiles[j], the others go idle; with an
  // empty magazine every arrow goes idle.
  void AddTilesToIndicate(std::span<host::Transform* const> tiles);

  void Awake() override;
  void OnEnable() override;

  static void Describe(host::TypeBuilder<TileIndicatorsUI>& t);

 private:
  host::Routine CRWatchStorage();
  bool MagazineEmpty() const;
  void RemoveAllTargets();

  static host::Ref<TileIndicatorsUI> instance_;

  std::vector<host::Ref<Indicator>> indicators_;
};
