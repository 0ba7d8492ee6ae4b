#include "game/supply/tiles_stacker_robot.h"

#include "game/rig/tile.h"
#include "game/supply/tiles_producer.h"

// Not built yet: every operation does nothing.

void TilesStackerRobot::StackTile(Tile& /*tile*/, TileStack& /*stack*/) {}
void TilesStackerRobot::ChangeTile() { (void)tileStack_; }
void TilesStackerRobot::Start() {}
void TilesStackerRobot::Update() {}
void TilesStackerRobot::Describe(host::TypeBuilder<TilesStackerRobot>& t) {
  t.Field("claws", &TilesStackerRobot::claws);
  t.Field("rotateSpeed", &TilesStackerRobot::rotateSpeed);
}
