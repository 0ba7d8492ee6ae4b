#pragma once
// A headless world with the rig's collaborators (save owner, money counter, progress bar) and
// builders for cells and zones whose settings are in place before their creation steps, as a
// scene load gives them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "game/audio/sound_manager.h"
#include "game/economy/income_ui.h"
#include "game/hud/progress_bar.h"
#include "game/persistence/data_saver.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tile.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/physics/collider.h"
#include "host/physics/physics_world.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/storage/data_folder.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"

namespace rigtest {

namespace fs = std::filesystem;

// One cell's parts, as the cell template lays them out.
struct Cell {
  host::GameObject* go = nullptr;
  StampedTile* cell = nullptr;
  Tile* tile = nullptr;
  host::MeshRenderer* mesh = nullptr;  // the stamped look
  host::GameObject* cross = nullptr;
  host::MeshRenderer* quad = nullptr;  // highlight quad
  host::BoxCollider* collider = nullptr;
};

class RigFixture : public ::testing::Test {
 protected:
  RigFixture() {
    host::DataFolder::Set(data_.path());
    physics.Attach(w.world);
    w.world.SetService<host::AudioSystem>(&audio);

    host::GameObject* saverGo = w.Make("Saver");
    saverGo->SetActive(false);
    saver = saverGo->AddComponent<DataSaver>();
    saver->enableSave = false;
    saverGo->SetActive(true);

    income = w.Make<IncomeUI>("Income");
    income->OnIncomeChanged.Subscribe([this](std::int32_t change) { moneyChanges.push_back(change); });

    host::GameObject* barGo = w.Make("ProgressBar");
    barGo->AddComponent<host::RectTransform>();
    slider = barGo->AddComponent<host::Slider>();
    bar = barGo->AddComponent<ProgressBar>();

    host::GameObject* soundGo = w.Make("Sound");
    soundGo->AddComponent<host::AudioSource>();
    sound = soundGo->AddComponent<SoundManager>();
    sound->unlockZoneSoundDelay = 0.0f;
    const auto frames = static_cast<std::size_t>(host::AudioSystem::kDefaultSampleRate);
    sound->unlockZoneSound =
        host::AudioClip::FromSamples(std::vector<float>(frames, 0.5f), 1, host::AudioSystem::kDefaultSampleRate);
  }
  ~RigFixture() override {
    physics.Detach();
    host::DataFolder::Set({});
  }

  static std::shared_ptr<host::Material> MakeMaterial(const std::string& name) {
    auto m = std::make_shared<host::Material>();
    m->name = name;
    return m;
  }

  // A cell laid out like the template: Tile + StampedTile + disabled box collider on the stamp
  // cell layer, children "Tile" (hidden mesh, two slots), "Cross" and "Highlight" (inactive).
  // With `activate` false the caller activates it (or its parent) after setting more fields.
  Cell MakeCell(const std::string& name, host::GameObject* parent = nullptr, bool activate = true) {
    Cell c;
    c.go = w.Make(name, parent);
    c.go->SetActive(false);
    c.go->SetLayer(StampedTile::kStampCellLayer);
    c.collider = c.go->AddComponent<host::BoxCollider>();
    c.collider->SetEnabled(false);
    c.tile = c.go->AddComponent<Tile>();
    c.cell = c.go->AddComponent<StampedTile>();
    c.mesh = w.Make<host::MeshRenderer>("Tile", c.go);
    c.mesh->SetSharedMaterials({base, top});
    c.tile->mainRenderer = c.mesh;
    c.cross = w.Make("Cross", c.go);
    c.cross->SetActive(false);
    c.quad = w.Make<host::MeshRenderer>("Highlight", c.go);
    c.quad->SetSharedMaterial(highlight);
    c.quad->gameObject().SetActive(false);
    c.cell->cross = c.cross;
    c.cell->highlightQuad = c.quad;
    if (activate) c.go->SetActive(true);
    return c;
  }

  // A zone object with `count` cells in a row along x, still inactive so the test can set fields.
  StampingZone* MakeZone(const std::string& name, int count, std::vector<Cell>& cells) {
    host::GameObject* go = w.Make(name);
    go->SetActive(false);
    auto* zone = go->AddComponent<StampingZone>();
    zone->tileMaterial = top;
    for (int i = 0; i < count; ++i) {
      cells.push_back(MakeCell(name + " Cell " + std::to_string(i), go, false));
      cells.back().go->transform().SetLocalPosition(host::Vector3{static_cast<float>(i), 0.0f, 0.0f});
      cells.back().go->SetActive(true);  // active in itself; in the hierarchy once the zone is
    }
    return zone;
  }

  void SaveIndexes(const std::string& zone, std::vector<std::int32_t> indexes) {
    saver->SaveStampingZone(zone, indexes);
  }
  std::vector<std::int32_t> SavedIndexes(const std::string& zone) const { return saver->GetStampedIndexes(zone); }

  // Fresh for every test (a folder left by an earlier process of the same id is emptied) and removed
  // after the world, whose objects may still write their saves while it dies.
  host::test::TempFolder data_{"rig"};
  host::PhysicsWorld physics;  // services outlive the world's objects
  host::AudioSystem audio;
  host::test::TestWorld w;
  DataSaver* saver = nullptr;
  IncomeUI* income = nullptr;
  ProgressBar* bar = nullptr;
  SoundManager* sound = nullptr;
  host::Slider* slider = nullptr;
  std::vector<std::int32_t> moneyChanges;
  std::shared_ptr<host::Material> base = MakeMaterial("Base");
  std::shared_ptr<host::Material> top = MakeMaterial("Top");
  std::shared_ptr<host::Material> highlight = MakeMaterial("Highlight");
};

}  // namespace rigtest
