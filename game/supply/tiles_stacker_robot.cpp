#include "game/supply/tiles_stacker_robot.h"

// Not built yet: every operation does nothing.

void TilesStackerRobot::StackTile(Tile& /*tile*/, TileStack& /*stack*/) {}
void TilesStackerRobot::ChangeTile() { (void)tileStack_; }
void TilesStackerRobot::Start() {}
void TilesStackerRobot::Update() {}
void TilesStackerRobot::Describe(host::TypeBuilder<TilesStackerRobot>& /*t*/) {}
