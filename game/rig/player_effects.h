#pragma once
// PlayerEffects: the upgrade effect on the vehicle (new stamp head, magazine capacity, speed).
// Each call clones upgradeVFX at a point; the clone is not parented or tracked, its own settings
// (for example a particle system that destroys its object when done) decide when it goes.
#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/scene/object.h"

class PlayerEffects : public host::Component {
 public:
  // Design-time settings.
  host::Ref<host::GameObject> upgradeVFX;  // template

  // Clones upgradeVFX at playAt (world space) with the template's own rotation.
  void PlayUpgradeEffect(const host::Vector3& playAt);

  static void Describe(host::TypeBuilder<PlayerEffects>& t);
};
