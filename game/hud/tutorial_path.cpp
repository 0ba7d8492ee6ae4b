/*
 * Steps a guide through its waypoints, with index as the position in the sequence. A level start
 * looks up the objects and calls Advance, an entry into the current waypoint calls it again, and
 * Update redraws the line from the vehicle to that waypoint. Finished, skipped and failed guides
 * all end in RemoveGuide, after which the object is pending destruction but may still receive a
 * level start, so HandleLevelStarted checks for that state.
 */
#include "game/hud/tutorial_path.h"

#include <string>

#include "game/flow/level.h"
#include "game/flow/state_game_controller.h"
#include "game/persistence/data_saver.h"
#include "game/rig/stamping_trigger.h"
#include "game/rig/stamping_zone.h"
#include "game/supply/tiles_producer_v2.h"
#include "host/core/log.h"
#include "host/render/material.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/time/time.h"

void TutorialPath::Describe(host::TypeBuilder<TutorialPath>& t) {
  t.Field("firstRunOnly", &TutorialPath::firstRunOnly);
}

void TutorialPath::Start() {
  startedToken_ = Level::OnStarted.Subscribe(this, &TutorialPath::HandleLevelStarted);
  SetEnabled(false);  // no line before the level starts
}

void TutorialPath::OnDestroy() {
  Level::OnStarted.Unsubscribe(startedToken_);
  Unsubscribe();
}

bool TutorialPath::IsTutorialDone() const {
  if (const auto* game = world().FindObjectOfType<StateGameController>(true)) {
    if (game->playerAchievedLevel.Value() >= 0) return true;
  }
  const DataSaver* saver = DataSaver::Instance();
  const Level* level = Level::Instance();
  // With no record or level to look in, the tutorial counts as not done and the guide stays.
  if (saver == nullptr || level == nullptr) return false;
  for (const host::Ref<StampingZone>& zone : level->stampingZones) {
    // Stamps are looked up by the zone object's name, and a single stamped cell in one zone is
    // enough.
    if (zone && !saver->GetStampedIndexes(zone->gameObject().name()).empty()) return true;
  }
  return false;
}

void TutorialPath::HandleLevelStarted() {
  if (gameObject().isPendingDestroy()) return;
  if (firstRunOnly && IsTutorialDone()) {
    RemoveGuide();
    return;
  }

  // Found afresh at every set-up: a waypoint of an earlier level must not be kept.
  triggerEvents = {};
  for (Orvane::TriggerEvent* relay : world().FindObjectsOfType<Orvane::TriggerEvent>()) {
    if (relay->GetComponentInParent<TilesProducerV2>(true) != nullptr) triggerEvents[0] = relay;
    if (relay->GetComponent<StampingTrigger>() != nullptr) triggerEvents[1] = relay;
  }
  lineRenderer = GetComponentInChildren<host::LineRenderer>();
  host::GameObject* player = world().FindWithTag("Player");
  playerTransform = player != nullptr ? &player->transform() : nullptr;

  std::string missing;
  auto need = [&missing](bool present, const char* what) {
    if (present) return;
    if (!missing.empty()) missing += ", ";
    missing += what;
  };
  need(static_cast<bool>(triggerEvents[0]), "conveyor factory trigger");
  need(static_cast<bool>(triggerEvents[1]), "stamping trigger");
  need(static_cast<bool>(lineRenderer), "line renderer");
  need(static_cast<bool>(playerTransform), "object tagged Player");
  if (!missing.empty()) {
    host::Log::Warning("hud.tutorial_setup: {}: TutorialPath finds no {}; the guide is removed", gameObject().name(),
                       missing);
    RemoveGuide();
    return;
  }

  lineRenderer->SetPositionCount(2);
  Advance();
  // Advance may have removed the guide: level starts with no entry between them take index from -1
  // to 0, then 1, and the third reaches 2, which is kWaypointCount.
  if (!gameObject().isPendingDestroy()) SetEnabled(true);
}

void TutorialPath::HandleWaypointEntered(host::Collider&) { Advance(); }

void TutorialPath::Advance() {
  Unsubscribe();
  ++index;
  if (index >= kWaypointCount) {
    RemoveGuide();
    return;
  }
  if (Orvane::TriggerEvent* waypoint = triggerEvents[static_cast<std::size_t>(index)].Get()) {
    waypoint->OnTriggerEnteredEvent.Subscribe(this, &TutorialPath::HandleWaypointEntered);
    // Kept apart from triggerEvents because a new set-up refills that array before Advance
    // unsubscribes, and the old relay must still be found.
    subscribedWaypoint_ = waypoint;
  }
}

void TutorialPath::Unsubscribe() {
  if (Orvane::TriggerEvent* waypoint = subscribedWaypoint_.Get()) {
    waypoint->OnTriggerEnteredEvent.Unsubscribe(this, &TutorialPath::HandleWaypointEntered);
  }
  subscribedWaypoint_ = nullptr;
}

void TutorialPath::RemoveGuide() {
  Unsubscribe();
  SetEnabled(false);
  world().Destroy(&gameObject());
}

void TutorialPath::Update() {
  // index is -1 before set-up and 2 after the last waypoint, both outside the array.
  if (index < 0 || index >= kWaypointCount) return;
  host::LineRenderer* line = lineRenderer.Get();
  const host::Transform* player = playerTransform.Get();
  const Orvane::TriggerEvent* waypoint = triggerEvents[static_cast<std::size_t>(index)].Get();
  if (line == nullptr || player == nullptr || waypoint == nullptr) return;  // gone with their objects

  const host::Vector3 from = player->position();
  const host::Vector3 to = waypoint->transform().position();
  line->SetPosition(0, {from.x, kLineHeight, from.z});
  line->SetPosition(1, {to.x, kLineHeight, to.z});

  // At 0.02 s a frame x falls by 0.04, so it wraps after about 25 frames; the wrap sets 0 and
  // drops any overshoot, so -1.03 becomes 0, not -0.03.
  currentTextureOffset.x -= kScrollSpeed * time().deltaTime();
  if (currentTextureOffset.x <= -1.0f) currentTextureOffset.x = 0.0f;
  if (host::Material* m = line->material()) m->SetTextureOffset(host::Material::kBaseMap, currentTextureOffset);
}
