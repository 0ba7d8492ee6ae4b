/*
 * Drives ad services from the world's late step: LateStep feeds unscaled time to Step, which
 * counts down the delayed initialization, advances advertising and refreshes an optional
 * placeholder panel. Initialize only arms the countdown, so OnInitialized is raised from a later
 * Step, even with a zero delay. The panel needs an installed world; the rest of Step does not.
 */
#include "host/services/mobile_services.h"

#include <algorithm>
#include <utility>

#include "host/core/log.h"
#include "host/services/ad_placeholder_panel.h"

namespace host {

MobileServices::MobileServices(AdsSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed), advertising_(settings_, client_, random_) {}

// The world is not touched here: it may be gone already (services outlive it).
MobileServices::~MobileServices() = default;

void MobileServices::Install(World& world) {
  if (world_ == &world) return;
  Uninstall();
  world_ = &world;
  world.AddSystem(this);
  world.SetService<MobileServices>(this);
  world.SetService<Advertising>(&advertising_);
  world.SetService<AdMediationClient>(&client_);
}

void MobileServices::Uninstall() {
  if (world_ == nullptr) return;
  world_->RemoveSystem(this);
  if (panel_) panel_->DestroyObjects();
  panel_.reset();
  world_ = nullptr;
}

void MobileServices::Initialize() {
  if (initializeRequested_) return;
  initializeRequested_ = true;
  initializeTimer_ = settings_.runtimeInitializeDelay;
}

void MobileServices::EnablePlaceholder(bool enabled) {
  placeholderEnabled_ = enabled;
  if (!enabled && panel_) {
    panel_->DestroyObjects();
    panel_.reset();
  }
}

void MobileServices::Step(float realSeconds) {
  const float dt = std::max(realSeconds, 0.0f);
  // With a delay of 0.5 s and steps of 0.2 s, the third step takes the timer to about -0.1 and
  // raises the event. initialized_ is set first, so a Step called from a listener cannot raise it
  // again.
  if (initializeRequested_ && !initialized_) {
    initializeTimer_ -= dt;
    if (initializeTimer_ <= 0) {
      initialized_ = true;
      OnInitialized.Raise();
    }
  }
  advertising_.Step(dt, initialized_);
  if (placeholderEnabled_ && world_ != nullptr) {
    if (!panel_) panel_ = std::make_unique<AdPlaceholderPanel>(*world_, advertising_);
    panel_->Refresh();
  }
}

void MobileServices::LateStep() {
  if (world_ != nullptr) Step(world_->time().unscaledDeltaTime());
}

}  // namespace host
