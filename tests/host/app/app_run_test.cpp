// The app's set-up flow: modules are made before the parse and declare their own options, which
// are checked like the host's; the platform is made after the parse and serves the world while
// it lives; modules add their own figures to the summary.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "host/app/app_module.h"
#include "host/app/command_line.h"
#include "host/app/main_loop.h"
#include "host/app/platform.h"
#include "host/scene/world.h"

namespace host {
namespace {

// What the module saw at Attach; kept by the test, since the module goes with the run.
struct Seen {
  bool flag = false;
  int count = -1;
  int screenWidth = 0;
};

// A module with options of every kind.
struct OptionsModule final : AppModule {
  explicit OptionsModule(Seen& seen) : seen_(seen) {}
  bool flag = false;
  std::string folder;
  int count = -1;
  double ratio = 0.5;
  Seen& seen_;

  void AddOptions(OptionSet& set) override {
    const OptionId f = set.AddFlag("--flag", flag, "A flag");
    const OptionId dir = set.AddText("--folder", folder, "An existing folder", PathCheck::ExistingDirectory);
    set.Needs(dir, f);
    set.AddInt("--count", count, "A count", NumberCheck::NonNegative());
    set.AddDouble("--ratio", ratio, "A ratio", NumberCheck::Range(0.0, 1.0));
  }
  Status Attach(World& world, Platform& /*platform*/, const AppOptions& /*options*/) override {
    seen_ = {flag, count, world.screen().width()};
    return Status::Ok();
  }
  void AddFigures(nlohmann::json& summary) const override { summary["module_count"] = count; }
};

// Serves a 333-pixel-wide screen and records what it served.
class ServingPlatform final : public Platform {
 public:
  explicit ServingPlatform(std::vector<World*>& served) : served_(served) {}
  bool hasWindow() const override { return false; }
  void Serve(World* world) override {
    served_.push_back(world);
    if (world != nullptr) world->screen().SetSize(333, 444);
  }
  double NowSeconds() const override { return now_; }
  void SleepSeconds(double seconds) override { now_ += seconds; }

 private:
  std::vector<World*>& served_;
  double now_ = 0;
};

class AppRun : public ::testing::Test {
 protected:
  AppRun() : folder_("app-run") {
    std::filesystem::create_directories(folder_ / "content/scenes");
    std::ofstream(folder_ / "content/scenes/empty.scene.json")
        << R"({"scene": "Empty", "objects": [{"name": "Root"}]})";
    setup.appName = "testapp";
    setup.description = "Test app: runs an empty scene.";
    setup.defaultScene = "scenes/empty.scene.json";
    setup.contentCandidates = {folder_ / "content"};
    setup.modules.push_back([this] {
      auto m = std::make_unique<OptionsModule>(seen);
      module = m.get();
      return m;
    });
    setup.makePlatform = [this](const AppOptions& o) -> std::unique_ptr<Platform> {
      platformMadeWithFlag = module != nullptr && module->flag;
      appNameSeen = o.appName;
      return std::make_unique<ServingPlatform>(served);
    };
  }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), "testapp");
    args.insert(args.end(), {"--data-dir", (folder_ / "data").string(), "--frames", "2", "--frame-dt", "0.02"});
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return RunApp(static_cast<int>(argv.size()), argv.data(), setup);
  }
  std::filesystem::path Folder() const { return folder_.path(); }

  test::TempFolder folder_;
  AppSetup setup;
  OptionsModule* module = nullptr;  // valid until the run ends
  Seen seen;
  std::vector<World*> served;
  bool platformMadeWithFlag = false;
  std::string appNameSeen;
};

TEST_F(AppRun, ModuleOptionsAreParsedBeforeThePlatformAndAttach) {
  const auto summary = Folder() / "summary.json";
  EXPECT_EQ(Run({"--flag", "--folder", Folder().string(), "--count", "7", "--summary", summary.string()}), kExitOk);
  EXPECT_TRUE(platformMadeWithFlag);
  EXPECT_TRUE(seen.flag);
  EXPECT_EQ(seen.count, 7);
  EXPECT_EQ(seen.screenWidth, 333) << "the platform serves the world before the modules attach";
  EXPECT_EQ(appNameSeen, "testapp");
  // The platform served the world from before the modules attached until before it went.
  ASSERT_EQ(served.size(), 2U);
  EXPECT_NE(served.front(), nullptr);
  EXPECT_EQ(served.back(), nullptr);
  const auto j = nlohmann::json::parse(std::ifstream(summary));
  EXPECT_EQ(j["module_count"], 7);
  EXPECT_EQ(j["frames"], 2);
}

TEST_F(AppRun, BadModuleOptionsExitTwoBeforeAnythingRuns) {
  struct Case {
    std::vector<std::string> args;
    int exit;
  };
  const std::string nowhere = (Folder() / "nowhere").string();
  for (const Case& c : std::vector<Case>{
           {{"--folder", Folder().string()}, kExitBadArguments},  // needs --flag
           {{"--flag", "--folder", nowhere}, kExitBadArguments},  // not a folder
           {{"--count", "-1"}, kExitBadArguments},                // negative
           {{"--ratio", "1.5"}, kExitBadArguments},               // out of range
           {{"--count", "many"}, kExitBadArguments},              // not a number
           {{"--bogus"}, kExitBadArguments},                      // unknown
           {{"--help"}, kExitOk},                                 // help, then stop
       }) {
    SCOPED_TRACE(c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : ""));
    served.clear();
    EXPECT_EQ(Run(c.args), c.exit);
    EXPECT_TRUE(served.empty()) << "no platform is made when the command line stops the app";
  }
}

TEST_F(AppRun, AnAppWithoutANameOrPlatformFactoryIsRefused) {
  setup.appName.clear();
  EXPECT_EQ(Run({}), kExitFailure);
  setup.appName = "testapp";
  setup.makePlatform = {};
  EXPECT_EQ(Run({}), kExitFailure);
}

TEST(CommandLine, HostOptionsAndTheSeedFlag) {
  const char* withSeed[] = {"app", "--headless", "--frames", "9", "--seed", "0"};
  ParsedCommandLine a = ParseCommandLine(6, withSeed, "App");
  ASSERT_FALSE(a.exitCode);
  EXPECT_TRUE(a.options.headless);
  EXPECT_EQ(a.options.frames, 9);
  EXPECT_TRUE(a.options.seedSet);  // given, even as 0
  const char* without[] = {"app"};
  ParsedCommandLine b = ParseCommandLine(1, without, "App");
  ASSERT_FALSE(b.exitCode);
  EXPECT_FALSE(b.options.seedSet);
}

// Numbers that would parse but mean nothing (not finite, wrapped past 64 bits, signed) are bad
// arguments; the largest seed and ordinary times still pass.
TEST(CommandLine, NumbersThatWouldWrapOrStopTimeAreRefused) {
  const struct {
    const char* option;
    const char* value;
    bool accepted;
  } cases[] = {
      {"--frame-dt", "nan", false},   {"--frame-dt", "inf", false},  {"--seconds", "nan", false},
      {"--seconds", "-inf", false},   {"--screenshot-at", "NaN", false},
      {"--seed", "18446744073709551616", false}, {"--seed", "-1", false}, {"--seed", "+5", false},
      {"--seed", "18446744073709551615", true},  {"--frame-dt", "0.0166667", true}, {"--seconds", "1e-3", true},
  };
  for (const auto& c : cases) {
    const char* argv[] = {"app", c.option, c.value};
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    ParsedCommandLine parsed = ParseCommandLine(3, argv, "App");
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(!parsed.exitCode, c.accepted) << c.option << " " << c.value;
    if (!c.accepted) EXPECT_EQ(parsed.exitCode.value_or(0), 2) << c.option << " " << c.value;
  }
}

}  // namespace
}  // namespace host
