#pragma once
// PlayerEffects: the upgrade effect on the vehicle (new stamp head, magazine capacity, speed).
// Each call clones upgradeVFX at a point; the clone is not parented. The host's particle systems
// never destroy their own object, so each clone is destroyed effectLifetime seconds (scaled time)
// after it was made, or when this component goes (nothing outlives the vehicle unseen).
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/core/object.h"

class PlayerEffects : public host::Component {
 public:
  // Design-time settings.
  host::Ref<host::GameObject> upgradeVFX;  // template
  float effectLifetime = 3.0f;             // seconds a clone lives; 0 or less: it is never destroyed here

  // Clones upgradeVFX at playAt (world space) with the template's own rotation.
  void PlayUpgradeEffect(const host::Vector3& playAt);

  // Clones made and not yet destroyed.
  std::size_t liveEffectCount() const { return liveEffects_.size(); }

  // Destroys the clones whose lifetime is over.
  void Update() override;
  // Destroys the clones still alive.
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<PlayerEffects>& t);

 private:
  struct LiveEffect {
    host::Ref<host::GameObject> clone;
    double destroyAt = 0.0;  // scaled world time
  };

  std::vector<LiveEffect> liveEffects_;
};
