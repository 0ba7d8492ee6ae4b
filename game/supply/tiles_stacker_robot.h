#pragma once
// TilesStackerRobot: the robot arm of a factory. StackTile takes a tile into the claws and swings
// the arm from its rest rotation towards a stack (t rises by rotateSpeed per second); at the stack
// the tile is put on top and the arm swings back. isReadyToPick is true only at rest. A conveyor
// factory reads the flag but never commands the arm.
#include "host/content/type_registry.h"
#include "host/core/quaternion.h"
#include "host/scene/component.h"
#include "host/core/object.h"
#include "host/scene/transform.h"

class Tile;
struct TileStack;

class TilesStackerRobot : public host::Component {
 public:
  // Design-time settings.
  host::Ref<host::Transform> claws;  // where a carried tile is held
  float rotateSpeed = 0.0f;          // swings per second (a swing takes 1 / rotateSpeed s each way)

  // State.
  bool isReadyToPick = true;
  bool isStacking = false;
  bool isTuringBack = false;
  float t = 0.0f;  // 0 at rest .. 1 at the stack

  Tile* tileToBeStacked() const { return tileToBeStacked_.Get(); }

  // Takes `tile` into the claws and starts the swing towards `stack`.
  void StackTile(Tile& tile, TileStack& stack);
  // Gives the last carried tile the current zone's material.
  void ChangeTile();

  void Start() override;
  void Update() override;

  static void Describe(host::TypeBuilder<TilesStackerRobot>& t);

 private:
  friend class TilesProducer;
  // Abandons a swing towards `stack` (its factory is going): the arm returns to rest.
  void ForgetStack(const TileStack* stack);

  host::Ref<Tile> tileToBeStacked_;
  TileStack* tileStack_ = nullptr;  // owned by the factory, which calls ForgetStack before it goes
  host::Quaternion startRot_ = host::Quaternion::Identity();
  host::Quaternion lookRot_ = host::Quaternion::Identity();
};
