#pragma once
// A vehicle with its stamp-head row and magazine, built as a scene load gives it: the head and
// tile templates, the upgrade buttons (levels saved first, so their own Start reads them), an
// animator whose controller has the "isStamping" bool, the smoke emitter and vibrator among its
// descendants, and the storage bar. Cells for the heads come from RigFixture::MakeCell.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/economy/upgrade_button.h"
#include "game/flow/bonus_level.h"
#include "game/flow/level.h"
#include "game/hud/storage_ui.h"
#include "game/rig/player_effects.h"
#include "game/rig/rig_types.h"
#include "game/rig/stamper.h"
#include "game/rig/stampers_manager.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/tiles_storage.h"
#include "game/rig/vibrator.h"
#include "host/anim/anim_types.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/core/quaternion.h"
#include "host/physics/physics_module.h"
#include "host/render/particle_system.h"
#include "host/render/render_types.h"
#include "host/ui/text.h"
#include "rig_fixture.h"

namespace rigtest {

struct VehicleSettings {
  std::int32_t startStampersCount = 1;
  std::int32_t stampersLevel = 1;
  std::int32_t baseCapacity = 10;
  std::int32_t capacityAmount = 5;
  std::int32_t capacityLevel = 1;
  std::int32_t maxCapacity = 50;
  float tileThickness = 0.1f;
  float tileFlyingSpeed = 8.0f;
  float flyingTileMaxHeight = 100.0f;
  bool withButtons = true;
};

class VehicleFixture : public RigFixture {
 protected:
  // Heads hang 0.8 units above the vehicle's origin; both rays point straight down, the front ray's
  // source 0.5 units ahead (+z).
  static constexpr float kHeadHeight = 0.8f;
  static constexpr float kFrontOffset = 0.5f;

  VehicleFixture() {
    // Clones copy declared fields only: the head, tile and renderer types must be known.
    host::RegisterRenderTypes();
    host::RegisterAnimTypes();
    host::RegisterPhysicsTypes();
    RegisterRigTypes();
    host::GameObject* barGo = w.Make("StorageBar");
    barGo->AddComponent<host::RectTransform>();
    barGo->AddComponent<host::Slider>();
    countText = w.Make("StorageText", barGo)->AddComponent<host::Text>();
    storageBar = barGo->AddComponent<StorageUI>();
    storageBar->countText = countText;
  }

  UpgradeButton* MakeButton(const std::string& upgrade, std::int32_t level) {
    saver->SaveUpgrade(upgrade, level);
    host::GameObject* go = w.Make(upgrade + "Button");
    go->AddComponent<host::RectTransform>();
    return go->AddComponent<UpgradeButton>();
  }

  // Builds the vehicle and runs one frame, so every Start (buttons first) has run.
  void MakeVehicle(const VehicleSettings& s = {}) {
    if (s.withButtons) {
      stampersButton = MakeButton("Stampers", s.stampersLevel);
      capacityButton = MakeButton("Capacity", s.capacityLevel);
    }

    host::GameObject* headT = w.Template("Stamper");
    stamperTemplate = headT->AddComponent<Stamper>();
    host::GameObject* headTile = w.Template("Tile", headT);
    auto* headMesh = headTile->AddComponent<host::MeshRenderer>();
    headMesh->SetSharedMaterials({base, top});
    stamperTemplate->tile = headTile->AddComponent<Tile>();
    stamperTemplate->tile->mainRenderer = headMesh;
    const host::Quaternion down = host::Quaternion::Euler(host::Vector3{90.0f, 0.0f, 0.0f});
    host::GameObject* center = w.Template("Center", headT);
    center->transform().SetLocalRotation(down);
    host::GameObject* front = w.Template("Front", headT);
    front->transform().SetLocalPositionAndRotation(host::Vector3{0.0f, 0.0f, kFrontOffset}, down);
    stamperTemplate->centerRaySource = &center->transform();
    stamperTemplate->frontRaySource = &front->transform();

    host::GameObject* tileT = w.Template("StackTile");
    auto* stackMesh = tileT->AddComponent<host::MeshRenderer>();
    stackMesh->SetSharedMaterials({base, top});
    tileTemplate = tileT->AddComponent<Tile>();
    tileTemplate->mainRenderer = stackMesh;
    tileTemplate->thickness = s.tileThickness;

    host::GameObject* smokeT = w.Template("SmokeFx");
    smokeT->AddComponent<host::ParticleSystem>();

    vehicle = w.Make("Vehicle");
    vehicle->SetActive(false);
    vehicle->SetTag("Player");
    host::GameObject* holder = w.Make("Stampers", vehicle);
    holder->transform().SetLocalPosition(host::Vector3{0.0f, kHeadHeight, 0.0f});
    host::GameObject* tilesHolder = w.Make("Tiles", vehicle);
    tilesHolder->transform().SetLocalPosition(host::Vector3{0.0f, 0.5f, -1.0f});
    host::GameObject* body = w.Make("Body", vehicle);
    vibrator = body->AddComponent<Vibrator>();
    vibrator->stopDelay = 0.2f;
    smoke = w.Make<StampingSmokeEmitter>("Smoke", vehicle);
    smoke->stopDelay = 0.2f;
    smoke->stampingSmokePrefab = smokeT->GetComponent<host::ParticleSystem>();

    animator = vehicle->AddComponent<host::Animator>();
    auto controller = std::make_shared<host::AnimatorController>();
    controller->parameters.push_back({"isStamping", host::AnimatorParameterType::Bool, 0.0f});
    controller->states.push_back({});
    controller->states.back().name = "Idle";
    animator->controller = controller;
    effects = vehicle->AddComponent<PlayerEffects>();

    storage = vehicle->AddComponent<TilesStorage>();
    storage->tilePrefab = tileTemplate;
    storage->tilesHolder = &tilesHolder->transform();
    storage->maxCapacity = s.maxCapacity;
    storage->currentCapacity = s.baseCapacity;
    storage->tileFlyingSpeed = s.tileFlyingSpeed;
    storage->flyingTileMaxHeight = s.flyingTileMaxHeight;
    storage->upgradeButton = capacityButton;
    storage->capacityUpgradeAmount = s.capacityAmount;

    rig = vehicle->AddComponent<StampersManager>();
    rig->stamperPrefab = stamperTemplate;
    rig->startStampersCount = s.startStampersCount;
    rig->stampersHolder = &holder->transform();
    rig->upgradeButton = stampersButton;

    vehicle->SetActive(true);
    w.Frames(1);
  }

  Stamper* Head(std::size_t k) const { return rig->stampers().at(k).Get(); }
  std::size_t HeadCount() const { return rig->stampers().size(); }
  std::vector<float> HeadXs() const {
    std::vector<float> xs;
    for (const auto& h : rig->stampers()) xs.push_back(h->transform().localPosition().x);
    return xs;
  }
  // Indexes of the loaded heads, in row order.
  std::vector<std::size_t> LoadedHeads() const {
    std::vector<std::size_t> loaded;
    for (std::size_t k = 0; k < HeadCount(); ++k) {
      if (!Head(k)->missingTile) loaded.push_back(k);
    }
    return loaded;
  }
  bool TileShown(const Stamper* head) const { return head->tile->mainRenderer->enabled(); }
  // Number of active stack places.
  int ShownPlaces() const {
    int n = 0;
    for (const auto& t : storage->tiles()) n += t->gameObject().activeSelf() ? 1 : 0;
    return n;
  }

  // Puts `count` tiles in the magazine and leaves every head empty: a refill at that capacity
  // (which loads heads first), then a plain level start, which empties the heads only.
  void LoadMagazineOnly(std::int32_t count) {
    const std::int32_t capacity = storage->currentCapacity;
    storage->currentCapacity = count;
    storage->Refill();
    storage->currentCapacity = capacity;
    Level::OnStarted.Raise();
    ASSERT_EQ(storage->currentTilesCount, count);
    ASSERT_TRUE(LoadedHeads().empty());
  }

  // An unlocked cell whose top face lies at y = 0, under head k's current world x.
  Cell CellUnder(std::size_t k, float zOffset = 0.0f) {
    Cell c = MakeCell("Cell" + std::to_string(cells.size()), nullptr, false);
    c.collider->SetSize(host::Vector3{0.3f, 0.2f, 0.3f});
    const host::Vector3 p = Head(k)->transform().position();
    c.go->transform().SetPosition(host::Vector3{p.x, -0.1f, p.z + zOffset});
    c.go->SetActive(true);
    c.cell->Enable();
    cells.push_back(c);
    return c;
  }

  // A running level that no zone sequence drives: its object is active (so it becomes the running
  // level) but the component stays disabled, and the test raises the level events itself.
  template <class L>
  L* MakeLevel(const std::string& name) {
    host::GameObject* go = w.Make(name);
    go->SetActive(false);
    L* level = go->AddComponent<L>();
    level->SetEnabled(false);
    go->SetActive(true);
    return level;
  }

  UpgradeButton* stampersButton = nullptr;
  UpgradeButton* capacityButton = nullptr;
  Stamper* stamperTemplate = nullptr;
  Tile* tileTemplate = nullptr;
  host::GameObject* vehicle = nullptr;
  host::Animator* animator = nullptr;
  Vibrator* vibrator = nullptr;
  StampingSmokeEmitter* smoke = nullptr;
  PlayerEffects* effects = nullptr;
  TilesStorage* storage = nullptr;
  StampersManager* rig = nullptr;
  StorageUI* storageBar = nullptr;
  host::Text* countText = nullptr;
  std::vector<Cell> cells;
};

}  // namespace rigtest
