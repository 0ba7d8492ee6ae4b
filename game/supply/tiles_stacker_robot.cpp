/*
 * Carries one tile at a time to a stack by swinging between two rotations. StackTile sets the
 * target, then Update raises t to 1, drops the tile and lowers t to 0 again; only then is
 * isReadyToPick set. Callers have to check that flag first, as StackTile replaces the tile and
 * target the arm already has.
 */
#include "game/supply/tiles_stacker_robot.h"

#include <algorithm>

#include "game/flow/level.h"
#include "game/rig/tile.h"
#include "game/supply/tiles_producer.h"
#include "host/core/log.h"
#include "host/core/vector3.h"
#include "host/scene/game_object.h"
#include "host/time/time.h"

void TilesStackerRobot::Start() { startRot_ = transform().rotation(); }

void TilesStackerRobot::StackTile(Tile& tile, TileStack& stack) {
  tileToBeStacked_ = &tile;
  host::Transform* holder = claws.Get() != nullptr ? claws.Get() : &transform();
  tile.transform().SetParent(holder, true);
  // Zeroed after the parenting, so that the position is relative to the holder.
  tile.transform().SetLocalPosition(host::Vector3::Zero());  // the rotation stays as it was
  tileStack_ = &stack;
  // Faces the stack base, height difference included; a destroyed base gives a swing in place.
  const host::Transform* base = stack.transform.Get();
  lookRot_ = base != nullptr
                 ? host::Quaternion::LookRotation(base->position() - transform().position(), host::Vector3::Up())
                 : startRot_;
  isReadyToPick = false;
  isStacking = true;
}

void TilesStackerRobot::ChangeTile() {
  Tile* tile = tileToBeStacked_.Get();
  Level* level = Level::Instance();
  if (tile == nullptr || level == nullptr) return;
  if (auto material = level->GetZoneMaterial()) tile->SetMaterial(material);
}

void TilesStackerRobot::ForgetStack(const TileStack* stack) {
  if (tileStack_ != stack || stack == nullptr) return;
  tileStack_ = nullptr;
  if (isStacking) {
    // t is left as it is, so the arm turns back from the angle it had reached.
    isStacking = false;
    isTuringBack = true;
  }
}

void TilesStackerRobot::Update() {
  const float step = rotateSpeed * time().deltaTime();
  if (isStacking) {
    t += step;
    transform().SetRotation(host::Quaternion::Slerp(startRot_, lookRot_, std::clamp(t, 0.0f, 1.0f)));
    if (t >= 1.0f) {
      Tile* tile = tileToBeStacked_.Get();
      if (tile != nullptr && tileStack_ != nullptr) tileStack_->AddTile(*tile);
      t = 1.0f;
      isStacking = false;
      isTuringBack = true;
    }
  }
  // Runs in the same frame as the drop: with a step of 0.25 the fourth frame reaches 1 and already
  // goes back to 0.75, and three more bring the arm home.
  if (isTuringBack) {
    t -= step;
    transform().SetRotation(host::Quaternion::Slerp(startRot_, lookRot_, std::clamp(t, 0.0f, 1.0f)));
    if (t <= 0.0f) {
      isReadyToPick = true;
      isTuringBack = false;
      t = 0.0f;
    }
  }
}

// The builder parameter t hides the swing's t here.
void TilesStackerRobot::Describe(host::TypeBuilder<TilesStackerRobot>& t) {
  t.Field("claws", &TilesStackerRobot::claws);
  t.Field("rotateSpeed", &TilesStackerRobot::rotateSpeed);
}
