// The upgrade station parks the vehicle (no control for 1 s), opens the upgrade panel with the
// close-up camera at once, gives control back once turned, and closes both when the vehicle is
// 0.1 units off the spot, inside its trigger volume or not. Real Bullet bodies and triggers.
#include "game/economy/upgrade_station.h"

#include <gtest/gtest.h>

#include "economy_fixture.h"
#include "framework/utils/trigger_event.h"
#include "game/economy/economy_types.h"
#include "game/economy/upgrade_ui.h"
#include "game/vehicle/player_controller.h"
#include "host/content/content_loader.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/render/virtual_camera.h"

namespace econtest {
namespace {

using host::test::Near;

// The station at (5, 0, 0) with a 3-unit trigger volume; the spot 0.5 units ahead of its centre,
// turned to face +x.
const host::Vector3 kStation{5.0f, 0.0f, 0.0f};
const host::Vector3 kSpot{5.0f, 0.0f, 0.5f};
const host::Vector3 kSpotEuler{0.0f, 90.0f, 0.0f};

class Station : public EconomyFixture {
 protected:
  Station() {
    MakePhysics();
    panelRect = Element("Panel", {0, 470}, {720, 450});
    panelRect->gameObject().SetActive(false);
    panel = panelRect->gameObject().AddComponent<UpgradeUI>();
    panelRect->gameObject().SetActive(true);

    follow = w.Make<host::VirtualCamera>("Follow Cam");
    follow->priority = 1;

    host::GameObject* vehicleObject = w.Make("Vehicle");
    vehicleObject->SetActive(false);
    vehicleObject->SetTag("Player");
    vehicleObject->AddComponent<host::BoxCollider>()->SetSize({1.8f, 1.2f, 1.8f});
    body = vehicleObject->AddComponent<host::Rigidbody>();
    body->SetUseGravity(false);
    pivot = &w.Make("Pivot", vehicleObject)->transform();
    vehicle = vehicleObject->AddComponent<PlayerController>();
    vehicle->pivot = pivot;
    vehicleObject->SetActive(true);

    host::GameObject* root = w.Make("Station");
    root->SetActive(false);
    root->transform().SetPosition(kStation);
    host::GameObject* volume = w.Make("Trigger", root);
    auto* box = volume->AddComponent<host::BoxCollider>();
    box->SetSize({3.0f, 2.0f, 3.0f});
    box->SetIsTrigger(true);
    relay = volume->AddComponent<Orvane::TriggerEvent>();
    relay->TagFilter = {"Player"};
    host::Transform& spot = w.Make("Spot", root)->transform();
    spot.SetPosition(kSpot);
    spot.SetEulerAngles(kSpotEuler);
    closeCam = w.Make<host::VirtualCamera>("Close Cam", root);
    closeCam->priority = 0;
    station = root->AddComponent<UpgradeStation>();
    station->playerPlacement = &spot;
    station->closeCam = closeCam;
    root->SetActive(true);
    w.Frames(2);  // every Start has run; the panel rests hidden
  }

  // Puts the vehicle at `p` (its body follows at the next physics step).
  void Place(host::Vector3 p) { vehicle->transform().SetPosition(p); }

  // Drives into the volume and waits until the parking has ended.
  void Park() {
    Place({4.0f, 0.0f, 0.0f});
    w.Frames(1);
    ASSERT_TRUE(station->isParking());
    w.Seconds(UpgradeStation::kParkSeconds + 0.1);
    ASSERT_TRUE(station->isParked());
  }

  host::VirtualCamera* Live() const { return host::VirtualCamera::Highest(w.world); }

  host::RectTransform* panelRect = nullptr;
  UpgradeUI* panel = nullptr;
  host::VirtualCamera* follow = nullptr;
  host::VirtualCamera* closeCam = nullptr;
  host::Rigidbody* body = nullptr;
  host::Transform* pivot = nullptr;
  PlayerController* vehicle = nullptr;
  Orvane::TriggerEvent* relay = nullptr;
  UpgradeStation* station = nullptr;
};

TEST_F(Station, ParksTheVehicleOpensThePanelAtOnceAndGivesControlBack) {
  EXPECT_EQ(station->trigger.Get(), relay);
  EXPECT_EQ(Live(), follow);
  Place({4.0f, 0.0f, 0.0f});
  w.Frames(1);
  EXPECT_TRUE(station->triggered);
  EXPECT_TRUE(station->isParking());
  EXPECT_FALSE(vehicle->enabled());
  EXPECT_EQ(closeCam->priority, UpgradeStation::kCloseCamPriority);
  EXPECT_EQ(Live(), closeCam);

  // Half-way: the panel is on its way up, the vehicle on its way to the spot.
  w.Seconds(0.5);
  EXPECT_GT(panelRect->anchoredPosition().y, 0.0f);
  EXPECT_FALSE(panel->isShown());
  EXPECT_FALSE(vehicle->enabled());
  w.Seconds(0.5);
  EXPECT_TRUE(station->isParked());
  EXPECT_TRUE(vehicle->enabled());
  EXPECT_TRUE(panel->isShown());
  EXPECT_TRUE(Near(vehicle->transform().position(), kSpot));
  EXPECT_TRUE(host::test::SameRotation(pivot->rotation(), host::Quaternion::Euler(kSpotEuler), 0.05f));
  EXPECT_EQ(Live(), closeCam);
}

TEST_F(Station, DrivesDuringTheParkingAreIgnoredAndTheSpotIsKept) {
  // The vehicle comes in at speed: the controller's last drive is still set.
  vehicle->moveDelta = {8.0f, 0.0f, 0.0f};
  Place({4.0f, 0.0f, 0.0f});
  w.Frames(1);
  ASSERT_TRUE(station->isParking());
  for (int i = 0; i < 20; ++i) {
    vehicle->moveDelta = {0.0f, 0.0f, -8.0f};  // what a drag would set; the controller is off
    w.Frames(1);
  }
  w.Seconds(UpgradeStation::kParkSeconds);
  ASSERT_TRUE(station->isParked());
  // Neither the body's old velocity nor a stale drive moves it off the spot once control is back.
  w.Frames(10);
  EXPECT_TRUE(Near(vehicle->transform().position(), kSpot, 1e-3f));
  EXPECT_TRUE(station->isParked());
  EXPECT_TRUE(panel->isShown());
}

TEST_F(Station, EnteringAgainWithoutLeavingParksOnce) {
  Park();
  const host::Vector3 nudged = kSpot + host::Vector3{0.05f, 0.0f, 0.0f};
  Place(nudged);
  // The host reports the vehicle entering once more (as for a second collider of the vehicle).
  relay->OnTriggerEnter(*vehicle->GetComponent<host::Collider>());
  w.Frames(1);
  EXPECT_FALSE(station->isParking());
  EXPECT_TRUE(vehicle->enabled());
  w.Seconds(1.0);
  EXPECT_TRUE(Near(vehicle->transform().position(), nudged, 1e-3f));  // not pulled back
  EXPECT_TRUE(station->isParked());                                   // 0.05 is still on the spot
}

TEST_F(Station, PanelClosesOffTheSpotInsideTheVolumeAndTheExitAllowsAnotherParking) {
  Park();
  Place(kSpot + host::Vector3{0.0f, 0.0f, 0.15f});  // still well inside the volume
  w.Frames(1);
  EXPECT_FALSE(station->isParked());
  EXPECT_TRUE(station->triggered);
  EXPECT_EQ(closeCam->priority, 0);
  EXPECT_EQ(Live(), follow);
  w.Seconds(UpgradeUI::kSlideSeconds);
  EXPECT_TRUE(panelRect->anchoredPosition() == host::Vector2(0, 0));

  // Back onto the spot without leaving: nothing.
  Place(kSpot);
  w.Frames(2);
  EXPECT_FALSE(station->isParking());
  // Out of the volume and in again: a new parking.
  Place({0.0f, 0.0f, 0.0f});
  w.Frames(2);
  EXPECT_FALSE(station->triggered);
  Place({6.0f, 0.0f, 0.0f});
  w.Frames(1);
  EXPECT_TRUE(station->isParking());
  EXPECT_EQ(Live(), closeCam);
}

TEST_F(Station, OnlyThePlayerIsAdmitted) {
  host::GameObject* crate = w.Make("Crate");
  crate->SetActive(false);
  crate->AddComponent<host::BoxCollider>();
  crate->AddComponent<host::Rigidbody>()->SetUseGravity(false);
  crate->AddComponent<PlayerController>();  // a controller, but not tagged "Player"
  crate->SetActive(true);
  crate->transform().SetPosition({4.0f, 0.0f, 0.0f});
  w.Frames(2);
  EXPECT_FALSE(station->triggered);
  EXPECT_EQ(Live(), follow);
}

TEST_F(Station, DestroyedMidParkingGivesControlBackAndClosesThePanel) {
  Place({4.0f, 0.0f, 0.0f});
  w.Frames(1);
  ASSERT_TRUE(station->isParking());
  w.world.Destroy(&station->gameObject());
  w.Frames(1);
  EXPECT_TRUE(vehicle->enabled());
  w.Seconds(UpgradeUI::kSlideSeconds + 0.1);
  EXPECT_TRUE(panelRect->anchoredPosition() == host::Vector2(0, 0));
}

TEST(StationContent, ParkingSpotAndCloseCameraAreRequired) {
  host::test::TestWorld w;
  RegisterEconomyTypes();
  host::FolderContentSource folder(std::filesystem::temp_directory_path());
  host::ContentLoader loader(w.world, folder);
  const auto loaded = loader.LoadSceneText("station.scene.json", R"({"scene": "S", "objects": [
    {"name": "Station", "components": [{"type": "UpgradeStation", "closeCam": null}]}]})");
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().message.find("field 'playerPlacement': required"), std::string::npos)
      << loaded.error().message;
}

}  // namespace
}  // namespace econtest
