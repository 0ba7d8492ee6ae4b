/*
 * Keeps a fountain of pooled balls going with simple hand-written motion instead of physics
 * bodies. Awake sets up the pool, and each Update ages and moves the flights, hands expired balls
 * back, launches new ones and refreshes the gauges. A ball in the air is tracked in flights_ with
 * its velocity and age; a resting one is known only to the pool. Without a pool, Update does
 * nothing.
 */
#include "helpers_pool_fountain.h"

#include <algorithm>
#include <cmath>

#include "host/core/log.h"
#include "host/scene/world.h"

namespace gallery {

using Handle = host::Ref<host::GameObject>;

void PoolFountain::Awake() {
  if (!ball) return;  // a required field: content without it does not load
  // Treats the template's y scale as the ball's diameter, so the bounce happens when its underside
  // meets the ground.
  ballRadius_ = 0.5f * ball->transform().localScale().y;
  pool_ = std::make_unique<Orvane::ObjectPooling<Handle>>(
      [this]() -> Handle { return world().Instantiate(*ball, &transform()); },
      [this](Handle o) { world().Destroy(o.Get()); },
      // Reset: back at the nozzle, at rest.
      [this](Handle o) {
        o->transform().SetPosition(transform().position() + host::Vector3{0, 0.8f, 0});
      },
      [](Handle o) { o->SetActive(false); }, [](Handle o) { o->SetActive(true); });
  // At the defaults the reserve below is ceil(2 / 0.1) + 2 = 22 flights.
  pool_->SetPregenerateOffset(pregenerate);
  // Enough room for every ball in the air: the loop below never allocates once warm.
  flights_.reserve(static_cast<std::size_t>(std::ceil(lifetime / interval)) + 2);
}

void PoolFountain::Launch() {
  Handle b = pool_->Get();
  if (!b) return;
  host::Random& rnd = world().random();
  flights_.push_back(
      {b, {rnd.Range(-spread, spread), launchSpeed * rnd.Range(0.8f, 1.1f), rnd.Range(-spread, spread)}});
}

void PoolFountain::Update() {
  if (!pool_) return;
  const float dt = time().deltaTime();
  // Returns first, so a launch in the same frame reuses a ball that just landed.
  for (std::size_t i = 0; i < flights_.size();) {
    Flight& f = flights_[i];
    f.age += dt;
    // A ball destroyed elsewhere leaves an empty handle; its flight is dropped without going back
    // to the pool.
    if (f.age >= lifetime || !f.ball) {
      if (f.ball) pool_->Add(f.ball);
      // The last flight fills the gap, so removal is cheap but order is not kept. The index stays
      // put because the moved flight has not been stepped yet.
      flights_[i] = flights_.back();
      flights_.pop_back();
      continue;
    }
    host::Transform& t = f.ball->transform();
    f.velocity.y -= gravity * dt;
    host::Vector3 p = t.position() + f.velocity * dt;
    // Only a falling ball bounces; one already rising but still below the line must not have its
    // velocity turned down again.
    if (p.y < groundY + ballRadius_ && f.velocity.y < 0) {
      p.y = groundY + ballRadius_;
      f.velocity.y = -f.velocity.y * 0.45f;
      f.velocity.x *= 0.7f;
      f.velocity.z *= 0.7f;
    }
    t.SetPosition(p);
    ++i;
  }
  bool launching = true;
  if (pulsePeriod > 0) {
    pulseClock_ = std::fmod(pulseClock_ + dt, pulsePeriod);
    launching = pulseClock_ < pulseOn;
  }
  if (launching) {
    sinceLaunch_ += dt;
    // Launches missed in a long frame are caught up: 0.25 s at an interval of 0.1 launches two
    // balls and carries 0.05 s over.
    while (sinceLaunch_ >= interval) {
      sinceLaunch_ -= interval;
      Launch();
    }
  } else {
    // Clearing the timer keeps the pause from building up a burst; the next pulse starts with a
    // full interval's wait.
    sinceLaunch_ = 0;
  }
  ShowCounts();
  sinceReport_ += dt;
  if (sinceReport_ >= 1.0f) {
    sinceReport_ -= 1.0f;
    host::Log::Info("gallery.pool: {} in the air, {} pooled, {} made", liveCount(), pooledCount(), madeCount());
  }
}

void PoolFountain::ShowCounts() {
  const auto setHeight = [this](host::Transform* gauge, std::size_t count) {
    if (gauge == nullptr) return;
    host::Vector3 s = gauge->localScale();
    // Twenty balls at 0.12 give a height of 2.4; the floor keeps a thin slab showing at zero.
    s.y = std::max(0.02f, gaugeUnit * static_cast<float>(count));
    gauge->SetLocalScale(s);
    host::Vector3 p = gauge->localPosition();
    p.y = 0.5f * s.y;  // standing on the pad
    gauge->SetLocalPosition(p);
  };
  setHeight(liveGauge.Get(), liveCount());
  setHeight(pooledGauge.Get(), pooledCount());
}

void PoolFountain::OnDestroy() {
  // The copies are children of this object and go with it; the pool only lets go of them.
  flights_.clear();
  pool_.reset();
}

void PoolFountain::Describe(host::TypeBuilder<PoolFountain>& t) {
  t.Field("ball", &PoolFountain::ball).Required();
  // The minimum must stay above zero: Awake divides by the interval, and the launch loop in Update
  // ends only because it subtracts it.
  t.Field("interval", &PoolFountain::interval).Range(0.02, 10);
  t.Field("lifetime", &PoolFountain::lifetime).Range(0.1, 30);
  t.Field("launchSpeed", &PoolFountain::launchSpeed).Range(0, 100);
  t.Field("spread", &PoolFountain::spread).Range(0, 100);
  t.Field("gravity", &PoolFountain::gravity).Range(0, 100);
  t.Field("groundY", &PoolFountain::groundY);
  t.Field("pregenerate", &PoolFountain::pregenerate).Range(1, 500);
  t.Field("pulsePeriod", &PoolFountain::pulsePeriod).Range(0, 60);
  t.Field("pulseOn", &PoolFountain::pulseOn).Range(0, 60);
  t.Field("liveGauge", &PoolFountain::liveGauge);
  t.Field("pooledGauge", &PoolFountain::pooledGauge);
  t.Field("gaugeUnit", &PoolFountain::gaugeUnit).Range(0, 10);
}

}  // namespace gallery
