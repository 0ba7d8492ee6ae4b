#pragma once
// PoolFountain: the gallery's pool corner. It launches a copy of `ball` from its own object every
// `interval` seconds on a random arc (gravity, a bounce on the lawn) and returns it to an
// Orvane::ObjectPooling after `lifetime` seconds. With a pulse it launches only during the first
// `pulseOn` seconds of every `pulsePeriod`, so the balls flow out of the pool and back into it. Once the pool has made
// enough copies for the balls in the air nothing is created or destroyed any more: copies only move between flight and
// pool. Two gauges show the counts (their height grows with the live and the pooled count), and the
// counts go to the log once a second.
//
// The copies are children of this object, so they go with it; the pool holds them by handle, so a
// copy destroyed by something else is dropped rather than reused.
//
// Content: "PoolFountain": {"ball": {"object": "Ball"}, "interval": 0.1, "lifetime": 2,
//                           "pregenerate": 10, "liveGauge": {"object": "Live"}, ...}
#include <cstddef>
#include <memory>
#include <vector>

#include "framework/utils/object_pooling.h"
#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace gallery {

class PoolFountain : public host::Component {
 public:
  host::Ref<host::GameObject> ball;  // required: the object copied (inactive in the scene)
  float interval = 0.1f;             // seconds between launches
  float lifetime = 2.0f;             // seconds a ball flies before it goes back to the pool
  float launchSpeed = 7.0f;          // world units per second, upwards
  float spread = 2.0f;               // world units per second, sideways at most
  float gravity = 9.81f;             // world units per second squared
  float groundY = 0.0f;              // world height of the lawn the balls bounce on
  int pregenerate = 10;              // copies a refill makes
  float pulsePeriod = 0.0f;          // seconds; 0 launches all the time
  float pulseOn = 0.0f;              // seconds of launches at the start of each period
  host::Ref<host::Transform> liveGauge;
  host::Ref<host::Transform> pooledGauge;
  float gaugeUnit = 0.12f;  // gauge height per object, world units

  std::size_t liveCount() const { return flights_.size(); }
  std::size_t pooledCount() const { return pool_ ? pool_->Count() : 0; }
  // Copies made so far (the pool's instantiations).
  std::size_t madeCount() const { return pool_ ? pool_->InstantiatedCount() : 0; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(host::TypeBuilder<PoolFountain>& t);

 private:
  struct Flight {
    host::Ref<host::GameObject> ball;
    host::Vector3 velocity;
    float age = 0;
  };
  void Launch();
  void ShowCounts();

  std::unique_ptr<Orvane::ObjectPooling<host::Ref<host::GameObject>>> pool_;
  std::vector<Flight> flights_;
  float sinceLaunch_ = 0;
  float sinceReport_ = 0;
  float pulseClock_ = 0;
  float ballRadius_ = 0.2f;
};

}  // namespace gallery
