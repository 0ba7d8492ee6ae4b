// TriggerEvent and ColliderEvent over real trigger volumes and contacts: a weightless body driven
// through a trigger box (or dropped onto a floor) over physics steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/utils/collider_event.h"
#include "framework/utils/trigger_event.h"
#include "framework/utils/utils_types.h"
#include "host/content/content_loader.h"
#include "host/physics/collider.h"
#include "host/physics/collision.h"
#include "host/physics/physics_module.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace {

using Orvane::ColliderEvent;
using Orvane::TriggerEvent;
using Strings = std::vector<std::string>;

class RelayTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterPhysicsTypes();
    Orvane::RegisterUtilsTypes();
  }
};
[[maybe_unused]] ::testing::Environment* const kRelayTypes =
    ::testing::AddGlobalTestEnvironment(new RelayTypesEnvironment);

// Sets its body's velocity every physics step.
class Driver : public host::Component {
 public:
  host::Vector3 velocity;
  void FixedUpdate() override {
    if (auto* rb = GetComponent<host::Rigidbody>()) rb->SetVelocity(velocity);
  }
};

class RelayTest : public ::testing::Test {
 protected:
  RelayTest() { physics.Attach(w.world); }
  ~RelayTest() override { physics.Detach(); }

  // `steps` frames of exactly one physics step each.
  void Steps(int steps) { w.Frames(steps, 0.02); }

  host::BoxCollider* Box(const std::string& name, const host::Vector3& at, const host::Vector3& size, bool trigger) {
    host::GameObject* go = w.Make(name);
    go->transform().SetPosition(at);
    auto* box = go->AddComponent<host::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
  }

  // A 2×2×2 trigger box at x = 3 with a relay that logs "enter/stay/exit <object>".
  TriggerEvent* Zone() {
    host::BoxCollider* box = Box("Zone", {3, 0, 0}, {2, 2, 2}, true);
    auto* relay = box->gameObject().AddComponent<TriggerEvent>();
    Record(*relay);
    return relay;
  }
  void Record(TriggerEvent& relay) {
    relay.OnTriggerEnteredEvent.Subscribe(
        [this](host::Collider& c) { log.push_back("enter " + c.gameObject().name()); });
    relay.OnTriggerStayEvent.Subscribe([this](host::Collider&) { ++stays; });
    relay.OnTriggerExitedEvent.Subscribe([this](host::Collider& c) { log.push_back("exit " + c.gameObject().name()); });
  }

  // A weightless unit box tagged `tag` at `at`, driven along x at `speed` units/s.
  host::BoxCollider* Car(const std::string& tag, const host::Vector3& at = {0, 0, 0}, float speed = 5.0f) {
    host::BoxCollider* box = Box("Car", at, host::Vector3::One(), false);
    box->gameObject().SetTag(tag);
    auto* rb = box->gameObject().AddComponent<host::Rigidbody>();
    rb->SetUseGravity(false);
    box->gameObject().AddComponent<Driver>()->velocity = {speed, 0, 0};
    return box;
  }

  host::PhysicsWorld physics;  // outlives the world's objects
  host::test::TestWorld w;
  Strings log;
  int stays = 0;
};

struct FilterCase {
  const char* name;
  Strings include;
  Strings exclude;
  const char* tag;
  bool admitted;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class TriggerFilter : public RelayTest, public ::testing::WithParamInterface<FilterCase> {};

// The car drives through the zone (x 0 → 10 over 2 s); mid-way it is inside.
TEST_P(TriggerFilter, AdmitsOrRefusesTheWholePassage) {
  const FilterCase& c = GetParam();
  TriggerEvent* zone = Zone();
  zone->TagFilter = c.include;
  zone->TagFilterExclude = c.exclude;
  host::BoxCollider* car = Car(c.tag);

  Steps(30);  // x = 3: inside
  if (c.admitted) {
    EXPECT_EQ(log, Strings{"enter Car"});
    ASSERT_EQ(zone->GetEnteredObjects().size(), 1u);
    EXPECT_EQ(zone->GetEnteredObjects().front().Get(), car);
    EXPECT_GT(stays, 0);
  } else {
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(zone->GetEnteredObjects().empty());
    EXPECT_EQ(stays, 0);
  }
  Steps(70);  // x = 10: out again
  EXPECT_EQ(log, c.admitted ? (Strings{"enter Car", "exit Car"}) : Strings{});
  EXPECT_TRUE(zone->GetEnteredObjects().empty());
}

INSTANTIATE_TEST_SUITE_P(Tags, TriggerFilter,
                         ::testing::Values(FilterCase{"IncludePlayer_Player", {"Player"}, {}, "Player", true},
                                           FilterCase{"IncludePlayer_Untagged", {"Player"}, {}, "Untagged", false},
                                           FilterCase{"IncludePlayer_LowerCase", {"Player"}, {}, "player", false},
                                           FilterCase{"IncludeTwo_Second", {"Enemy", "Player"}, {}, "Player", true},
                                           FilterCase{"NoLists_Untagged", {}, {}, "Untagged", true},
                                           FilterCase{"NoLists_Player", {}, {}, "Player", true},
                                           FilterCase{"ExcludePlayer_Player", {}, {"Player"}, "Player", false},
                                           FilterCase{"ExcludePlayer_Untagged", {}, {"Player"}, "Untagged", true},
                                           FilterCase{"BothPlayer_Player", {"Player"}, {"Player"}, "Player", false},
                                           FilterCase{
                                               "IncludeTwoExcludeOne", {"Player", "Enemy"}, {"Enemy"}, "Enemy", false}),
                         [](const ::testing::TestParamInfo<FilterCase>& i) { return std::string(i.param.name); });

// Two trigger shapes on one object report the same car twice: it is listed twice, and leaving
// one shape removes one entry.
TEST_F(RelayTest, EnteringTwiceListsTwiceAndOneExitRemovesOne) {
  TriggerEvent* zone = Zone();  // x 2..4
  auto* second = zone->gameObject().AddComponent<host::BoxCollider>();
  second->SetIsTrigger(true);
  second->SetCenter({3, 0, 0});  // x 5..7
  second->SetSize({6, 2, 2});    // with the centre: x 3..9
  host::BoxCollider* car = Car("Player");

  Steps(40);  // x = 4: inside both shapes
  EXPECT_EQ(log, (Strings{"enter Car", "enter Car"}));
  ASSERT_EQ(zone->GetEnteredObjects().size(), 2u);
  EXPECT_EQ(zone->GetEnteredObjects()[0].Get(), car);
  EXPECT_EQ(zone->GetEnteredObjects()[1].Get(), car);

  Steps(20);  // x = 6: past the first shape, still in the second
  EXPECT_EQ(log, (Strings{"enter Car", "enter Car", "exit Car"}));
  ASSERT_EQ(zone->GetEnteredObjects().size(), 1u);
  EXPECT_EQ(zone->GetEnteredObjects()[0].Get(), car);

  Steps(60);  // x = 12: out of both
  EXPECT_EQ(log, (Strings{"enter Car", "enter Car", "exit Car", "exit Car"}));
  EXPECT_TRUE(zone->GetEnteredObjects().empty());
}

// A car refused on entry becomes admitted inside (the filter is read at every notification): its
// exit is still raised although it was never listed, and the list is left alone.
TEST_F(RelayTest, ExitOfAnUnlistedColliderIsStillRaised) {
  TriggerEvent* zone = Zone();
  zone->TagFilter = {"Player"};
  host::BoxCollider* listed = Car("Player", {3, 0, 1.2f}, 0.0f);  // parked inside for the whole test
  listed->gameObject().SetName("Parked");
  host::BoxCollider* car = Car("Enemy");

  Steps(30);  // the car is inside, refused
  EXPECT_EQ(log, Strings{"enter Parked"});
  stays = 0;
  zone->TagFilter = {"Player", "Enemy"};
  Steps(1);
  EXPECT_EQ(stays, 2);  // stays of both pass the new filter at once
  Steps(69);
  EXPECT_EQ(log, (Strings{"enter Parked", "exit Car"}));
  ASSERT_EQ(zone->GetEnteredObjects().size(), 1u);
  EXPECT_EQ(zone->GetEnteredObjects()[0].Get(), listed);
  EXPECT_NE(zone->GetEnteredObjects()[0].Get(), car);
}

// Subscribers run in subscription order with the other collider; an unsubscribed one is not
// called; a relay with no subscribers of its own raises safely.
TEST_F(RelayTest, SubscribersRunInOrderWithTheOtherCollider) {
  host::BoxCollider* box = Box("Zone", {3, 0, 0}, {2, 2, 2}, true);
  auto* zone = box->gameObject().AddComponent<TriggerEvent>();
  host::BoxCollider* car = Car("Player");
  Strings order;
  host::Collider* seen = nullptr;
  zone->OnTriggerEnteredEvent.Subscribe([&](host::Collider& c) {
    order.push_back("first");
    seen = &c;
  });
  const host::EventToken dropped =
      zone->OnTriggerEnteredEvent.Subscribe([&](host::Collider&) { order.push_back("x"); });
  zone->OnTriggerEnteredEvent.Subscribe([&](host::Collider&) { order.push_back("second"); });
  zone->OnTriggerEnteredEvent.Unsubscribe(dropped);
  Steps(100);
  EXPECT_EQ(order, (Strings{"first", "second"}));
  EXPECT_EQ(seen, car);

  // No subscribers besides the initial empty ones: the whole passage is silent and sound.
  auto* bare = Box("Bare", {3, 0, 5}, {2, 2, 2}, true)->gameObject().AddComponent<TriggerEvent>();
  Car("Player", {0, 0, 5});
  Steps(30);
  EXPECT_EQ(bare->GetEnteredObjects().size(), 1u);
  Steps(70);
  EXPECT_TRUE(bare->GetEnteredObjects().empty());
}

// A collider destroyed inside the volume sends no exit: its entry stays and reads as none.
TEST_F(RelayTest, DestroyedColliderInsideStaysListedAsNone) {
  TriggerEvent* zone = Zone();
  host::BoxCollider* car = Car("Player", {3, 0, 0}, 0.0f);
  Steps(2);
  ASSERT_EQ(zone->GetEnteredObjects().size(), 1u);
  w.world.Destroy(&car->gameObject());
  Steps(3);
  EXPECT_EQ(log, Strings{"enter Car"});
  ASSERT_EQ(zone->GetEnteredObjects().size(), 1u);
  EXPECT_EQ(zone->GetEnteredObjects()[0].Get(), nullptr);
}

// A crate dropped onto a floor with a ColliderEvent: one begin (listed with the crate as the
// other collider), stays while it rests, and one end (unlisted) when it is lifted away.
TEST_F(RelayTest, ColliderEventFollowsRealContacts) {
  for (const char* tag : {"Crate", "Untagged"}) {
    SCOPED_TRACE(tag);
    host::BoxCollider* floor = Box("Floor", {0, -0.5f, 0}, {10, 1, 10}, false);
    auto* relay = floor->gameObject().AddComponent<ColliderEvent>();
    relay->TagFilter = {"Crate"};
    Strings events;
    int touches = 0;
    const host::Collision* firstBegin = nullptr;
    relay->OnColliderEnteredEvent.Subscribe([&](const host::Collision& c) {
      events.push_back("begin " + c.gameObject()->name());
      firstBegin = &relay->GetEnteredObjects().back();
    });
    relay->OnColliderStayEvent.Subscribe([&](const host::Collision&) { ++touches; });
    relay->OnColliderExitedEvent.Subscribe(
        [&](const host::Collision& c) { events.push_back("end " + c.gameObject()->name()); });

    host::BoxCollider* crate = Box("Crate", {0, 1.0f, 0}, host::Vector3::One(), false);
    crate->gameObject().SetTag(tag);
    auto* rb = crate->gameObject().AddComponent<host::Rigidbody>();
    Steps(60);  // falls 0.5 and rests
    const bool admitted = std::string(tag) == "Crate";
    if (admitted) {
      EXPECT_EQ(events, Strings{"begin Crate"});
      ASSERT_EQ(relay->GetEnteredObjects().size(), 1u);
      EXPECT_EQ(relay->GetEnteredObjects()[0].collider.Get(), crate);
      EXPECT_EQ(relay->GetEnteredObjects()[0].thisCollider.Get(), floor);
      EXPECT_NE(firstBegin, nullptr);
      EXPECT_GT(touches, 10);
    } else {
      EXPECT_TRUE(events.empty());
      EXPECT_TRUE(relay->GetEnteredObjects().empty());
      EXPECT_EQ(touches, 0);
    }
    rb->SetIsKinematic(true);
    rb->MovePosition({0, 5, 0});
    Steps(5);
    EXPECT_EQ(events, admitted ? (Strings{"begin Crate", "end Crate"}) : Strings{});
    EXPECT_TRUE(relay->GetEnteredObjects().empty());
    w.world.Destroy(&floor->gameObject());
    w.world.Destroy(&crate->gameObject());
    Steps(1);
  }
}

// The filters come from content by their names; a clone copies them but starts with its own empty
// list and no subscribers of the original.
TEST_F(RelayTest, ContentFiltersAndClonesStartEmpty) {
  host::FolderContentSource folder(std::filesystem::temp_directory_path());
  host::ContentLoader loader(w.world, folder);
  auto r = loader.LoadSceneText("relay.json", R"({"scene": "R", "objects": [
    {"name": "Zone", "position": [3, 0, 0], "components": [{"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
      {"type": "TriggerEvent", "TagFilter": ["Player", "Bot"], "TagFilterExclude": ["Bot"]}]},
    {"name": "Floor", "components": [{"type": "BoxCollider"}, {"type": "ColliderEvent", "TagFilter": ["Crate"]}]}
  ]})");
  ASSERT_TRUE(r) << r.error().message;
  auto* zone = r.value()[0]->GetComponent<TriggerEvent>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->TagFilter, (Strings{"Player", "Bot"}));
  EXPECT_EQ(zone->TagFilterExclude, Strings{"Bot"});
  EXPECT_EQ(r.value()[1]->GetComponent<ColliderEvent>()->TagFilter, Strings{"Crate"});
  Record(*zone);
  Car("Player", {3, 0, 0}, 0.0f);
  Steps(2);
  ASSERT_EQ(zone->GetEnteredObjects().size(), 1u);

  host::GameObject* copy = w.world.Instantiate(zone->gameObject());
  copy->transform().SetPosition({3, 0, 20});
  auto* clone = copy->GetComponent<TriggerEvent>();
  EXPECT_EQ(clone->TagFilter, zone->TagFilter);
  EXPECT_EQ(clone->TagFilterExclude, zone->TagFilterExclude);
  EXPECT_TRUE(clone->GetEnteredObjects().empty());
  log.clear();
  Car("Player", {3, 0, 20}, 0.0f);
  Steps(2);
  EXPECT_EQ(clone->GetEnteredObjects().size(), 1u);
  EXPECT_TRUE(log.empty());  // the original's subscribers hear only the original
  EXPECT_EQ(zone->GetEnteredObjects().size(), 1u);
}

}  // namespace
