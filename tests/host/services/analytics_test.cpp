// The analytics layer: event checks, the outbox file and its writer thread, the process-wide
// access point and the app module.
#include "host/services/analytics.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "host/app/command_line.h"
#include "host/services/analytics_module.h"
#include "host/services/analytics_sdk.h"
#include "host/storage/data_folder.h"
#include "host_backends/headless_platform.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using test::LogCapture;

class TempFolder : public test::TempFolder {
 public:
  TempFolder() : test::TempFolder("host-analytics") {}
};

// A line that is not valid JSON makes the parser throw, which fails the test, so each caller also
// checks that no line is torn. A missing file gives an empty list.
std::vector<nlohmann::json> ReadLines(const fs::path& path) {
  std::vector<nlohmann::json> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
  return out;
}

// The counterpart of ReadLines for text that came through a FIFO and cannot be read a second time.
std::vector<nlohmann::json> ParseLines(const std::string& text) {
  std::vector<nlohmann::json> out;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    // Without a final newline `end` is npos, and the huge length that results is cut by substr to
    // the rest of the text. The check below then ends the loop, since `end + 1` would wrap to 0
    // and start over.
    out.push_back(nlohmann::json::parse(text.substr(begin, end - begin)));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return out;
}

// A layer over a fresh outbox in a temporary folder, current for the test's duration.
class AnalyticsTest : public ::testing::Test {
 protected:
  // Builds, initialises and publishes a layer, in that order, so the static Analytics calls reach
  // one that already accepts events. The reference is valid until the next Make or TearDown, as
  // either destroys the layer.
  AnalyticsSdk& Make(std::size_t maxBytes = std::size_t{4} << 20, fs::path outbox = {},
                     std::size_t maxQueued = AnalyticsOutbox::kDefaultMaxQueuedLines) {
    AnalyticsSdk::Settings s;
    s.outboxPath = outbox.empty() ? OutboxPath() : outbox;
    s.outboxMaxBytes = maxBytes;
    s.outboxMaxQueuedLines = maxQueued;
    // Reads the fixture's `now` at each call, so a test sets an event's time by assigning `now`
    // before sending it.
    s.clock = [this] { return now; };
    sdk_ = std::make_unique<AnalyticsSdk>(std::move(s));
    sdk_->Initialize();
    AnalyticsSdk::SetCurrent(sdk_.get());
    return *sdk_;
  }
  fs::path OutboxPath() const { return folder_.path() / "analytics_outbox.jsonl"; }
  // Ends the layer while the clock's fixture and the outbox folder still exist.
  void TearDown() override { sdk_.reset(); }

  double now = 0;
  TempFolder folder_;
  // Declared after `folder_`, so it is destroyed first even if TearDown has not reset it.
  std::unique_ptr<AnalyticsSdk> sdk_;
};

TEST_F(AnalyticsTest, OutboxHoldsOneJsonObjectPerEventInOrderWithItsFields) {
  AnalyticsSdk& sdk = Make();
  now = 1.5;
  Analytics::NewProgressionEvent(AnalyticsProgressionStatus::Start, "Level0", "Zone2");
  now = 2.25;
  Analytics::NewProgressionEvent(AnalyticsProgressionStatus::Fail, "World 1", "Level(3)", "Boss!");
  Analytics::NewDesignEvent("upgrade:Speed", 7.0f);
  Analytics::NewDesignEvent("tutorial_done");
  Analytics::NewAdEvent(AnalyticsAdAction::Clicked, AnalyticsAdType::RewardedVideo, "applovin", "FillUpTiles");
  // Events are written by another thread, so the file may be read only after Shutdown has drained
  // the queue.
  sdk.Shutdown();

  const auto lines = ReadLines(OutboxPath());
  ASSERT_EQ(lines.size(), 5u);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i]["seq"], i + 1) << lines[i];
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"seq":1,"time":1.5,"kind":"progression","status":"start",
                                                "progression":["Level0","Zone2"]})"));
  EXPECT_EQ(lines[1]["status"], "fail");
  // The raw string needs the `j` delimiter because "Level(3)" contains a closing parenthesis
  // followed by a quote, which would end a plain raw string.
  EXPECT_EQ(lines[1]["progression"], nlohmann::json::parse(R"j(["World 1","Level(3)","Boss!"])j"));
  EXPECT_EQ(lines[1]["time"], 2.25);
  EXPECT_EQ(lines[2]["kind"], "design");
  EXPECT_EQ(lines[2]["eventId"], "upgrade:Speed");
  EXPECT_EQ(lines[2]["value"], 7.0);
  // An event sent without a value has no "value" key at all, rather than a null.
  EXPECT_FALSE(lines[3].contains("value"));
  EXPECT_EQ(lines[4], nlohmann::json::parse(R"({"seq":5,"time":2.25,"kind":"ad","action":"clicked",
                                                "adType":"rewarded_video","adSdkName":"applovin",
                                                "placement":"FillUpTiles"})"));

  // The recent events stay readable after Shutdown, and they keep their typed payload.
  const auto recent = sdk.RecentEvents();
  ASSERT_EQ(recent.size(), 5u);
  EXPECT_EQ(recent[4].sequence, 5u);
  EXPECT_EQ(std::get<AdEvent>(recent[4].payload).placement, "FillUpTiles");
}

TEST_F(AnalyticsTest, InvalidEventsAreDroppedWithOneWarningEachAndTakeNoSequenceNumber) {
  AnalyticsSdk& sdk = Make();
  // The length limit is inclusive: an id of exactly this length is accepted below, and one
  // character more is refused.
  const std::string longest(kAnalyticsMaxIdLength, 'a');
  const std::string tooLong(kAnalyticsMaxIdLength + 1, 'a');
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    AnalyticsEvent event;
  };
  using S = AnalyticsProgressionStatus;
  // Each entry breaks one rule and is otherwise valid, so a refusal points at that rule. A new
  // rule in the event checks needs an entry here.
  const std::vector<Case> invalid = {
      {"no progression id", {.payload = ProgressionEvent{S::Start, {}}}},
      {"empty first id", {.payload = ProgressionEvent{S::Start, {""}}}},
      {"four ids", {.payload = ProgressionEvent{S::Start, {"a", "b", "c", "d"}}}},
      {"too long", {.payload = ProgressionEvent{S::Start, {tooLong}}}},
      {"slash", {.payload = ProgressionEvent{S::Start, {"Level/1"}}}},
      {"newline", {.payload = ProgressionEvent{S::Start, {"Level\n1"}}}},
      {"colon in progression", {.payload = ProgressionEvent{S::Start, {"Level:1"}}}},
      {"empty design id", {.payload = DesignEvent{"", 1.0f}}},
      {"empty design part", {.payload = DesignEvent{"upgrade::speed", std::nullopt}}},
      {"trailing colon", {.payload = DesignEvent{"upgrade:", std::nullopt}}},
      {"six parts", {.payload = DesignEvent{"a:b:c:d:e:f", std::nullopt}}},
      {"design part too long", {.payload = DesignEvent{"a:" + tooLong, std::nullopt}}},
      {"NaN value", {.payload = DesignEvent{"speed", nan}}},
      {"infinite value", {.payload = DesignEvent{"speed", -inf}}},
      {"upper-case SDK name", {.payload = AdEvent{AnalyticsAdAction::Show, AnalyticsAdType::Banner, "AppLovin", "x"}}},
      {"empty SDK name", {.payload = AdEvent{AnalyticsAdAction::Show, AnalyticsAdType::Banner, "", "x"}}},
      {"empty placement", {.payload = AdEvent{AnalyticsAdAction::Show, AnalyticsAdType::Banner, "applovin", ""}}},
      {"quote in placement",
       {.payload = AdEvent{AnalyticsAdAction::Show, AnalyticsAdType::Banner, "applovin", "a\"b"}}},
  };
  ASSERT_TRUE(sdk.Submit({.payload = ProgressionEvent{S::Start, {longest, "b", "c"}}}));
  for (const Case& c : invalid) {
    // A new capture for each case starts the counts at zero. The two counts together show that the
    // single warning is the expected one and nothing else was warned about.
    LogCapture log;
    EXPECT_FALSE(sdk.Submit(c.event)) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.what;
    EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.invalid_event"), 1u) << c.what;
  }
  // A gap (third id without a second) through the static front is refused too.
  {
    LogCapture log;
    Analytics::NewProgressionEvent(S::Complete, "Level1", "", "Zone0");
    EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.invalid_event"), 1u);
  }
  // The largest design event allowed: five parts, the last at full length. The negative value
  // shows that just non-finite numbers are refused, not a sign.
  ASSERT_TRUE(sdk.Submit({.payload = DesignEvent{"a:b:c:d:" + longest, -0.5f}}));
  sdk.Shutdown();

  const auto lines = ReadLines(OutboxPath());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["seq"], 1);
  // The second accepted event gets number 2 although 19 were refused in between, so a gap in the
  // numbers cannot come from an invalid event.
  EXPECT_EQ(lines[1]["seq"], 2);
  EXPECT_EQ(lines[1]["value"], -0.5);
  // The extra one is the event with the gap, sent through the static call rather than Submit.
  EXPECT_EQ(sdk.droppedCount(), invalid.size() + 1);
}

TEST_F(AnalyticsTest, WithoutALayerOrBeforeInitializeEventsAreDropped) {
  LogCapture log;
  AnalyticsSdk::SetCurrent(nullptr);
  Analytics::Initialize();
  Analytics::NewDesignEvent("x", 1.0f);
  Analytics::NewProgressionEvent(AnalyticsProgressionStatus::Start, "Level0");
  EXPECT_FALSE(Analytics::IsInitialized());
  // With no current layer the static calls do nothing and log nothing, so game code may call them
  // without checking first.
  EXPECT_TRUE(log.lines().empty());

  AnalyticsSdk::Settings s;
  s.outboxPath = OutboxPath();
  {
    AnalyticsSdk early(s);
    AnalyticsSdk::SetCurrent(&early);
    Analytics::NewDesignEvent("x");
    Analytics::NewDesignEvent("y");
    // Two events came before Initialize, but the warning is given once.
    EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.not_initialized"), 1u);
    EXPECT_EQ(early.acceptedCount(), 0u);
    Analytics::Initialize();
    EXPECT_TRUE(Analytics::IsInitialized());
    Analytics::NewDesignEvent("z");
    EXPECT_EQ(early.acceptedCount(), 1u);
  }
  // The destroyed layer is no longer reachable; the one it wrote holds only the accepted event.
  EXPECT_EQ(AnalyticsSdk::Current(), nullptr);
  Analytics::NewDesignEvent("after");
  // Nothing called Shutdown: the accepted event is in the file because destroying the layer writes
  // what still waits.
  const auto lines = ReadLines(OutboxPath());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["eventId"], "z");
}

// The outbox is a FIFO no one reads yet, so the writer thread stays stuck opening it: queueing
// must still return, and every event arrives, in order, once a reader appears.
TEST_F(AnalyticsTest, QueueingNeverWaitsForTheWriterAndEveryEventIsWrittenByShutdown) {
  const fs::path fifo = folder_.path() / "outbox.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // The 64 MiB size limit keeps rotation out of this test. The queue cap stays at its default,
  // which must be large enough that none of the events is dropped while the writer is stuck.
  AnalyticsSdk& sdk = Make(std::size_t{64} << 20, fifo);
  constexpr int kEvents = 10000;
  for (int i = 0; i < kEvents; ++i) {
    now = i * 0.01;
    // Ten zones to a level: event 37 is Level3, Zone7 and gets sequence number 38. The check at
    // the end recomputes the zone from the index.
    Analytics::NewProgressionEvent(AnalyticsProgressionStatus::Complete, fmt::format("Level{}", i / 10),
                                   fmt::format("Zone{}", i % 10));
  }
  EXPECT_EQ(sdk.acceptedCount(), static_cast<std::uint64_t>(kEvents));
  EXPECT_EQ(sdk.outboxLines(), 0u);  // nothing could be written yet

  std::string received;
  // Opening a FIFO for writing blocks until someone opens it for reading. The reader must
  // therefore run before Shutdown, which waits for the writer, or the test would hang.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  sdk.Shutdown();
  // The reader finishes when the writing end closes, so it is joined after Shutdown. `received`
  // may be touched only after this join.
  reader.join();

  const auto lines = ParseLines(received);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    ASSERT_EQ(lines[i]["seq"], i + 1);
    ASSERT_EQ(lines[i]["progression"][1], fmt::format("Zone{}", i % 10));
  }
  EXPECT_EQ(sdk.outboxLines(), static_cast<std::uint64_t>(kEvents));
}

// A writer stuck on the disk (here: a FIFO no one reads yet) must not let the queue grow without
// bound: past the cap events are left out of the file with one warning, the game goes on, and the
// count is logged once the writer catches up.
TEST_F(AnalyticsTest, AStalledWriterCapsTheQueueDroppingWithOneCountedWarning) {
  const fs::path fifo = folder_.path() / "outbox.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  LogCapture log;
  constexpr std::size_t kCap = 5;
  constexpr int kEvents = 50;
  AnalyticsSdk& sdk = Make(std::size_t{4} << 20, fifo, kCap);
  for (int i = 0; i < kEvents; ++i) Analytics::NewDesignEvent("speed", static_cast<float>(i));
  // Acceptance and the recent list do not depend on the file: events left out of the outbox still
  // count here.
  EXPECT_EQ(sdk.acceptedCount(), static_cast<std::uint64_t>(kEvents));
  EXPECT_EQ(sdk.RecentEvents().size(), static_cast<std::size_t>(kEvents));
  // The writer may have taken the first few into the batch it is stuck on; the rest wait or drop.
  const std::uint64_t dropped = sdk.outboxDroppedCount();
  // At most 5 lines are in the stuck batch and 5 in the queue, so at least 40 of the 50 are
  // dropped. If the writer has taken none, the queue alone holds 5 and 45 are dropped.
  EXPECT_GE(dropped, static_cast<std::uint64_t>(kEvents) - 2 * kCap);
  EXPECT_LE(dropped, static_cast<std::uint64_t>(kEvents) - kCap);
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.outbox_full"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info, "analytics.outbox_dropped"), 0u);

  std::string received;
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    received.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  // Waits until the writer has caught up, so it needs the reader started above. It leaves the
  // queue empty, and there is room for the next event.
  sdk.Flush();
  // It is this event, the first one queued after the backlog cleared, by which the dropped count
  // must have been logged.
  Analytics::NewDesignEvent("after_catch_up");
  EXPECT_EQ(log.Count(LogLevel::Info, fmt::format("analytics.outbox_dropped: {} events", dropped)), 1u);
  sdk.Shutdown();
  reader.join();

  // Written: what was not dropped, in order from the first event, then the one queued after the
  // writer caught up.
  const auto lines = ParseLines(received);
  // The one extra is the event sent after the catch-up, so 51 events are either in the file or
  // counted as dropped.
  ASSERT_EQ(lines.size() + dropped, static_cast<std::size_t>(kEvents) + 1);
  EXPECT_EQ(lines.front()["seq"], 1);
  // Numbers must rise but may skip: a dropped event was accepted first and keeps its number, so
  // the drops show as gaps in the file.
  for (std::size_t i = 1; i < lines.size(); ++i) EXPECT_LT(lines[i - 1]["seq"], lines[i]["seq"]);
  EXPECT_EQ(lines.back()["eventId"], "after_catch_up");
  EXPECT_EQ(lines.back()["seq"], kEvents + 1);
  EXPECT_EQ(sdk.outboxLines(), lines.size());
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.outbox_full"), 1u);
}

// The outbox on its own: the cap holds before the writer starts, and Stop writes what waits even
// when the writer never started.
TEST_F(AnalyticsTest, OutboxCapsItsQueueAndStopWritesWhatWaitsWithoutAWriter) {
  {
    // The third argument is the queue cap. Five lines are offered, three are held and two are
    // refused and counted.
    AnalyticsOutbox outbox(OutboxPath(), std::size_t{4} << 20, 3);
    for (const char* line : {"a", "b", "c"}) EXPECT_TRUE(outbox.Enqueue(line));
    EXPECT_FALSE(outbox.Enqueue("d"));
    EXPECT_FALSE(outbox.Enqueue("e"));
    EXPECT_EQ(outbox.droppedLines(), 2u);
    outbox.Stop();
    EXPECT_FALSE(outbox.Enqueue("after_stop"));
    EXPECT_EQ(outbox.writtenLines(), 3u);
    EXPECT_EQ(outbox.droppedLines(), 2u) << "a line refused after Stop is not a queue overflow";
  }
  std::ifstream in(OutboxPath());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AnalyticsTest, OutboxRotatesOnceToDotOneAndStaysCapped) {
  constexpr std::size_t kMax = 1000;
  fs::path older = OutboxPath();
  older += ".1";
  // Left over from an earlier run: already past the cap, so the first write rotates it.
  std::ofstream(OutboxPath()) << std::string(kMax, 'x') << '\n';
  // The leftover file is 1001 bytes long, newline included, one over the limit.
  AnalyticsSdk& sdk = Make(kMax);
  constexpr int kEvents = 60;
  for (int i = 0; i < kEvents; ++i) {
    Analytics::NewDesignEvent("upgrade:Stampers", static_cast<float>(i));
    // Flushes after events 0, 7, 14 and so on up to 56; the last three events are left to
    // Shutdown.
    if (i % 7 == 0) sdk.Flush();  // several batches, so rotation happens inside and between them
  }
  sdk.Shutdown();

  ASSERT_TRUE(fs::exists(older));
  EXPECT_LE(fs::file_size(OutboxPath()), kMax);
  // This also shows that there is a single older file: the 1001-byte leftover would fail the
  // check, so a later rotation has replaced it.
  EXPECT_LE(fs::file_size(older), kMax);
  // Rotated-away lines are gone; what is kept runs without a gap up to the last event.
  auto kept = ReadLines(older);
  const auto current = ReadLines(OutboxPath());
  kept.insert(kept.end(), current.begin(), current.end());
  ASSERT_GE(kept.size(), 2u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    // If 20 lines were kept, they would have to run from 60 - 20 + 0 + 1 = 41 to 60. A line lost
    // at a rotation would shift the numbers before it.
    EXPECT_EQ(kept[i]["seq"], kEvents - kept.size() + i + 1);
  }
}

TEST_F(AnalyticsTest, ATornLineLeftByAKilledRunIsEndedBeforeNewLinesAreAppended) {
  // The second line has no newline, as after a process killed in the middle of a write.
  std::ofstream(OutboxPath()) << R"({"seq":1,"time":0,"kind":"design"})" << '\n' << R"({"seq":2,"ti)";
  AnalyticsSdk& sdk = Make();
  Analytics::NewDesignEvent("after_restart");
  sdk.Shutdown();
  std::ifstream in(OutboxPath());
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // The broken line is kept as it was and ended with a newline. Were the new event simply
  // appended, there would be two lines and the last would not parse.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], R"({"seq":2,"ti)");
  EXPECT_EQ(nlohmann::json::parse(lines[2])["eventId"], "after_restart");
}

TEST_F(AnalyticsTest, AnOutboxThatCannotBeWrittenWarnsOnceAndTheGameGoesOn) {
  // A file where the outbox's folder should be: opening fails even for root.
  const fs::path blocker = folder_.path() / "blocked";
  std::ofstream(blocker) << "not a folder";
  const fs::path outbox = blocker / "analytics_outbox.jsonl";
  LogCapture log;
  AnalyticsSdk& sdk = Make(std::size_t{4} << 20, outbox);
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 5; ++i) Analytics::NewDesignEvent("speed", 1.0f);
    // Flushing in each round makes the writer try, and fail, several times, so the single warning
    // is not due to a single attempt.
    sdk.Flush();
  }
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.outbox_write_failed"), 1u);
  EXPECT_EQ(sdk.acceptedCount(), 15u);
  EXPECT_EQ(sdk.RecentEvents().size(), 15u);
  EXPECT_EQ(sdk.outboxLines(), 0u);

  // Once the folder can be written, later events reach the file.
  fs::remove(blocker);
  fs::create_directories(blocker);
  Analytics::NewDesignEvent("recovered");
  sdk.Flush();
  // The fifteen earlier events are not written afterwards: the file starts with number 16, and the
  // gap before it tells that events are missing.
  ASSERT_EQ(ReadLines(outbox).size(), 1u);
  EXPECT_EQ(ReadLines(outbox)[0]["seq"], 16);
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.outbox_write_failed"), 1u);
  sdk.Shutdown();
}

TEST(AnalyticsModuleTest, MakesTheLayerCurrentStampsGameTimeAndWritesEverythingAtDetach) {
  TempFolder folder;
  // The module takes its outbox path from the process-wide data folder, so this must be set before
  // Attach.
  DataFolder::Set(folder.path());
  test::TestWorld w;
  HeadlessPlatform platform;
  AppOptions options;
  {
    AnalyticsModule module;
    ASSERT_TRUE(module.Attach(w.world, platform, options));
    ASSERT_NE(AnalyticsSdk::Current(), nullptr);
    EXPECT_EQ(w.world.GetService<AnalyticsSdk>(), AnalyticsSdk::Current());
    EXPECT_TRUE(Analytics::IsInitialized());
    // Moves game time off zero, so that the stamp can be told from an unset one.
    w.Frames(32);
    Analytics::NewProgressionEvent(AnalyticsProgressionStatus::Start, "Level0", "Zone0");
    module.AfterFrame(w.world);
    module.Detach(w.world);
    EXPECT_EQ(AnalyticsSdk::Current(), nullptr);
    EXPECT_EQ(w.world.GetService<AnalyticsSdk>(), nullptr);
    Analytics::NewDesignEvent("after_detach");  // dropped silently
  }
  const auto lines = ReadLines(folder.path() / kAnalyticsOutboxFileName);
  ASSERT_EQ(lines.size(), 1u);
  // No frame ran after the event, so the world's time is still the time it was stamped with.
  EXPECT_DOUBLE_EQ(lines[0]["time"].get<double>(), w.world.time().time());
  EXPECT_GT(lines[0]["time"].get<double>(), 0.0);
  // The data folder is shared by the whole process; without this reset later tests would point at
  // a removed folder.
  DataFolder::Set({});
}

}  // namespace
}  // namespace host
