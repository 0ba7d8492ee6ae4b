// The haptics service: the logging stand-in and the module that picks the service.
#include "host/services/haptics.h"

#include <gtest/gtest.h>

#include "common/test_world.h"
#include "host/app/platform.h"
#include "host/services/haptics_module.h"

namespace game_audio_test {
namespace {

// Checks that the logging haptics counts and logs its pulses, and that the module's choice follows
// the headless option, the window and what the factory returns. FakePlatform gives Attach a fixed
// window answer, so each combination runs without a real display.
class FakePlatform : public host::Platform {
 public:
  explicit FakePlatform(bool window) : window_(window) {}
  bool hasWindow() const override { return window_; }
  double NowSeconds() const override { return 0; }
  void SleepSeconds(double) override {}

 private:
  bool window_;
};

TEST(LoggingHaptics, CountsAndLogsEveryPulse) {
  host::test::LogCapture log;
  host::LoggingHaptics h;
  for (int i = 0; i < 3; ++i) h.HeavyImpact();
  EXPECT_EQ(h.pulseCount(), 3);
  EXPECT_EQ(log.Count(host::LogLevel::Info, "haptics: heavy impact"), 3u);
}

TEST(HapticsModule, WindowedRunsUseThePlatformsHapticsOthersTheLoggingOne) {
  struct Case {
    const char* name;
    bool headless, window, factoryMakesOne;
    bool expectPlatform;
  };
  const Case cases[] = {
      {"window with a device", false, true, true, true},
      {"window, no device", false, true, false, false},
      {"headless", true, false, true, false},
      {"--headless with a window", true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Stays null when the factory is not called or returns nothing; as the service is never null,
    // the comparison below is then false.
    host::Haptics* made = nullptr;
    host::HapticsModule module([&]() -> std::unique_ptr<host::Haptics> {
      if (!c.factoryMakesOne) return nullptr;
      auto h = std::make_unique<host::LoggingHaptics>();
      // Ownership leaves with the return, so this raw pointer is kept for comparing identity.
      made = h.get();
      return h;
    });
    // Declared after the module, so the world is destroyed first.
    host::test::TestWorld w;
    FakePlatform platform(c.window);
    host::AppOptions options;
    options.headless = c.headless;
    ASSERT_TRUE(module.Attach(w.world, platform, options));
    host::Haptics* service = w.world.GetService<host::Haptics>();
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service, module.haptics());
    EXPECT_EQ(service == made, c.expectPlatform);
    // Holds in all four cases, since the factory also makes a LoggingHaptics; only the pointer
    // comparison above tells the two apart.
    EXPECT_NE(dynamic_cast<host::LoggingHaptics*>(service), nullptr);
  }
}

}  // namespace
}  // namespace game_audio_test
