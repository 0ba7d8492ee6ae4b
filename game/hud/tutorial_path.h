#pragma once
// TutorialPath: the first-run guide. A scrolling line on the ground leads the vehicle to the
// conveyor factory's loading area, then to the stamping trigger; the guide's object is destroyed
// once the vehicle has entered both, in that order (an entry into any other volume, the stamping
// trigger first included, does nothing).
//
// Before its first frame it subscribes its set-up to Level::OnStarted and disables itself, so it
// draws nothing until the level starts. Set-up finds the waypoints among the scene's active
// TriggerEvents (waypoint 0: a TilesProducerV2 on the relay's object or an ancestor; waypoint 1:
// a StampingTrigger on the relay's own object; the last one listed wins), the first line renderer
// on its object or its children and the object tagged "Player", then heads for waypoint 0. Every
// level start runs the set-up again and advances once more.
//
// With firstRunOnly the set-up removes the guide instead while the player is past the tutorial:
// a level has been won (the state controller's reached level is 0 or more), or the save record
// holds stamped cells of a zone of the running level (a restart after stamping). A level without
// both waypoints, a line renderer or a vehicle logs one "hud.tutorial_setup" warning and removes
// the guide. Subscriptions end in OnDestroy.
#include <array>
#include <cstdint>

#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/physics/collider.h"
#include "host/render/line_renderer.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class TutorialPath : public host::Component {
 public:
  static constexpr int kWaypointCount = 2;
  // Height of the line above the ground plane, world units.
  static constexpr float kLineHeight = 0.01f;
  // Texture lengths the line's texture moves per second of scaled time, towards the waypoint.
  static constexpr float kScrollSpeed = 2.0f;

  // Design-time setting: remove the guide at set-up once the player is past the tutorial.
  bool firstRunOnly = true;

  // State, found at set-up: [0] the factory's relay, [1] the stamping trigger's relay.
  std::array<host::Ref<Orvane::TriggerEvent>, kWaypointCount> triggerEvents;
  host::Ref<host::LineRenderer> lineRenderer;
  host::Ref<host::Transform> playerTransform;
  // The waypoint the line leads to; -1 before the first set-up.
  std::int32_t index = -1;
  // "_BaseMap" offset of the line's own material; x runs from 0 down towards -1 and wraps to 0.
  host::Vector2 currentTextureOffset{0.0f, 0.0f};

  // Whether the player is past the tutorial (the firstRunOnly test, with the level running now).
  bool IsTutorialDone() const;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<TutorialPath>& t);

 private:
  void HandleLevelStarted();
  void HandleWaypointEntered(host::Collider& other);
  // Ends the subscription to the current waypoint and heads for the next one, or destroys the
  // guide after the last.
  void Advance();
  void Unsubscribe();
  void RemoveGuide();

  host::EventToken startedToken_ = 0;
  host::Ref<Orvane::TriggerEvent> subscribedWaypoint_;  // the relay Advance listens to now
};
