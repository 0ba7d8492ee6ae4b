/*
 * Gives each flow test a world with content loading and preferences of its own. A global
 * environment registers the component types once, before the first test runs. The constructor then
 * publishes the content source and the loader built over it as world services, and redirects
 * preferences to a file named after the test, which is removed before and after the test so no
 * progress leaks between tests. The helpers load through that loader and turn a load error into a
 * test failure plus a null result.
 */
#include "flow_fixture.h"

#include "framework/ui/ui_types.h"
#include "game/flow/flow_types.h"
#include "host/anim/anim_types.h"
#include "host/audio/audio_module.h"
#include "host/storage/preference_store.h"
#include "host/ui/ui_module.h"

std::vector<std::string>* TestLevel::calls = nullptr;

namespace {

// Registers every type under its content name before any test adds a component (a class first
// used unregistered would keep its C++ name).
class FlowTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterUiTypes();
    host::RegisterAudioTypes();
    host::RegisterAnimTypes();
    Orvane::RegisterUiTypes();
    RegisterFlowTypes();
    host::Types().Register<TestLevel, LevelController>("TestLevel");
  }
};
// The initializer runs during static initialization, before the tests start. GoogleTest takes
// ownership of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const kFlowTypes =
    ::testing::AddGlobalTestEnvironment(new FlowTypesEnvironment);

}  // namespace

FlowFixture::FlowFixture() {
  w.world.SetService<host::ContentSource>(&content);
  loader = std::make_unique<host::ContentLoader>(w.world, content);
  w.world.SetService<host::ContentLoader>(loader.get());
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  prefsFile = std::filesystem::temp_directory_path() /
              (std::string("flow_prefs_") + info->test_suite_name() + "_" + info->name() + ".json");
  std::filesystem::remove(prefsFile);
  host::SetPreferencesFileForTests(prefsFile);
}

FlowFixture::~FlowFixture() {
  host::SetPreferencesFileForTests({});
  std::filesystem::remove(prefsFile);
}

std::shared_ptr<LevelStorage> FlowFixture::Storage(const std::string& path) {
  auto r = loader->Load<LevelStorage>(path);
  // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
  // function that returns one.
  EXPECT_TRUE(r) << r.error().message;
  return r ? r.value() : nullptr;
}

std::shared_ptr<LevelAsset> FlowFixture::Asset(const std::string& path) {
  auto r = loader->Load<LevelAsset>(path);
  EXPECT_TRUE(r) << r.error().message;
  return r ? r.value() : nullptr;
}

StateGameController* FlowFixture::MakeController(std::shared_ptr<LevelStorage> storage) {
  auto* c = w.Make("Game")->AddComponent<StateGameController>();
  c->levelStorage = std::move(storage);
  return c;
}

TestLevel* FlowFixture::Running() const { return w.world.FindObjectOfType<TestLevel>(); }

std::string FlowFixture::RunningLabel() const {
  const TestLevel* l = Running();
  return l != nullptr ? l->label : "";
}
