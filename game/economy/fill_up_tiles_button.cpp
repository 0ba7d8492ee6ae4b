/*
 * Drives the button's scale from one endless routine, which watches the tile count and a timer
 * that Update runs down. A press asks for an ad; its completion callback adds tiles, and the
 * routine then sees a count above 0 and hides the button. up_ carries the routine's decision over
 * to the pointer release.
 */
#include "game/economy/fill_up_tiles_button.h"

#include "game/rig/tiles_storage.h"
#include "host/core/log.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

void FillUpTilesButton::Describe(host::TypeBuilder<FillUpTilesButton>& t) {
  t.Field("scaleOnClick", &FillUpTilesButton::scaleOnClick);
  t.Field("tilesStorage", &FillUpTilesButton::tilesStorage).Required();
  t.Field("autoHideDelay", &FillUpTilesButton::autoHideDelay);
}

int FillUpTilesButton::TileCount() const {
  // Without a magazine there is nothing to refill: it reads as never empty, so the button stays down.
  const TilesStorage* storage = tilesStorage.Get();
  return storage != nullptr ? storage->currentTilesCount : 1;
}

void FillUpTilesButton::SetScale(float scale) { transform().SetLocalScale({scale, scale, scale}); }

void FillUpTilesButton::Start() {
  if (!tilesStorage) {
    host::Log::Warning("fill_up.no_storage: FillUpTilesButton '{}' has no tilesStorage; it never shows",
                       gameObject().name());
  }
  StartRoutine(CRPopUp());
}

void FillUpTilesButton::Update() {
  if (timer > 0.0f) timer -= time().deltaTime();
}

void FillUpTilesButton::OnDestroy() { refillAd_.Drop(); }

host::Routine FillUpTilesButton::CRPopUp() {
  // One pass per emptying of the magazine; a loop rather than a fresh routine per pass.
  while (true) {
    co_await host::WaitUntil{[this] { return TileCount() <= 0; }};
    up_ = true;
    SetScale(1.0f);
    timer = autoHideDelay;
    co_await host::WaitUntil{[this] { return TileCount() > 0 || timer <= 0.0f; }};
    up_ = false;
    SetScale(0.0f);
    // After a timeout the magazine is still empty; without this wait the loop would show the
    // button again at once.
    co_await host::WaitUntil{[this] { return TileCount() > 0; }};
    // A press sets its scale without looking at up_, so the hide is repeated once tiles are back.
    SetScale(0.0f);
  }
}

void FillUpTilesButton::OnPointerDown(const host::PointerEventData& /*e*/) {
  SetScale(scaleOnClick);
  refillAd_.Show(GameAnalyticsCustomEvents::RewardedAdType::FillUpTiles, *this,
                 [this] { HandleRewardedAdCompleted(); });
}

void FillUpTilesButton::OnPointerUp(const host::PointerEventData& /*e*/) { SetScale(up_ ? 1.0f : 0.0f); }

void FillUpTilesButton::HandleRewardedAdCompleted() {
  TilesStorage* storage = tilesStorage.Get();
  // The magazine may have gone while the ad was open.
  if (storage == nullptr) return;
  // Refill comes first: doubling a count of 0 would add nothing.
  storage->Refill();
  storage->DoubleUp();
}
