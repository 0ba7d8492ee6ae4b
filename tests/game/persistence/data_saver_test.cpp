// DataSaver in a headless world: first run, save moments, bad files.
#include "game/persistence/data_saver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "common/test_world.h"
#include "game/flow/level.h"
#include "host/content/type_registry.h"
#include "host/storage/preference_store.h"
#include "save_test_support.h"

namespace {

using savetest::Record;
namespace fs = std::filesystem;

// Marks the tutorial clone so a test can count them.
class TutorialMarker : public host::Component {
 public:
  static void Describe(host::TypeBuilder<TutorialMarker>& /*t*/) {}
};

class SaveFileSaver : public ::testing::Test {
 protected:
  SaveFileSaver() : folders_("saver") {
    folders_.Write(folders_.content() / "data" / "default_save.json",
                   R"({"income":25,"savedUpgrades":[{"name":"Speed","level":2}],"savedStampingZones":[]})");
    folders_.ServeContent(w_.world);
    tutorial_ = w_.Template("TutorialPath");
    tutorial_->AddComponent<TutorialMarker>();
  }

  // A DataSaver with its settings in place before its creation step, as a scene load gives it.
  DataSaver* MakeSaver(bool enableSave = true, bool enableTutorial = true) {
    host::GameObject* go = w_.Make("Saver");
    go->SetActive(false);
    auto* saver = go->AddComponent<DataSaver>();
    saver->enableSave = enableSave;
    saver->enableTutorial = enableTutorial;
    saver->defaultSavedFile = "data/default_save.json";
    saver->tutorialPathPrefab = tutorial_;
    go->SetActive(true);
    saver_ = saver;
    return saver;
  }

  std::size_t TutorialsInScene() { return w_.world.FindObjectsOfType<TutorialMarker>().size(); }
  // The file once the saver's writer has finished what it was handed.
  std::string SaveText() const {
    if (DataSaver* saver = saver_.Get()) saver->WaitForWrites();
    return folders_.Read(folders_.saveFile());
  }

  savetest::Folders folders_;
  host::test::TestWorld w_;
  host::GameObject* tutorial_ = nullptr;
  host::Ref<DataSaver> saver_;  // the last MakeSaver made
};

TEST_F(SaveFileSaver, FirstRunUsesTheDefaultRecordAndSpawnsOneTutorial) {
  DataSaver* saver = MakeSaver();
  EXPECT_EQ(DataSaver::Instance(), saver);
  EXPECT_TRUE(saver->wasFirstRun());
  EXPECT_EQ(saver->GetIncome(), 25);
  EXPECT_EQ(saver->GetUpgradeLevel("Speed"), 2);
  EXPECT_EQ(TutorialsInScene(), 1U);
  ASSERT_NE(saver->spawnedTutorialPath(), nullptr);
  EXPECT_EQ(saver->savedFilePath(), folders_.saveFile());
  w_.Frames(3);
  EXPECT_EQ(SaveText(), "<none>");  // nothing is written before the first save moment
}

TEST_F(SaveFileSaver, RunThatFindsTheFileSpawnsNoTutorialWhateverItHolds) {
  for (const std::string& text : {std::string(R"({})"), Record(0), std::string("not json")}) {
    folders_.Write(folders_.saveFile(), text);
    host::test::TestWorld world;
    folders_.ServeContent(world.world);
    host::GameObject* go = world.Make("Saver");
    go->SetActive(false);
    auto* saver = go->AddComponent<DataSaver>();
    saver->enableTutorial = true;
    saver->defaultSavedFile = "data/default_save.json";
    saver->tutorialPathPrefab = tutorial_;
    go->SetActive(true);
    EXPECT_FALSE(saver->wasFirstRun()) << text;
    EXPECT_TRUE(world.world.FindObjectsOfType<TutorialMarker>().empty()) << text;
    EXPECT_EQ(TutorialsInScene(), 0U);
  }
  // An unreadable file with no backup falls back to the default record, and is kept aside.
  EXPECT_EQ(folders_.Named("SavedData.json.corrupt-").size(), 1U);
}

TEST_F(SaveFileSaver, EverySaveMomentWritesTheRecord) {
  DataSaver* saver = MakeSaver();
  w_.Frames(1);  // Start: the auto-save routine begins its first period
  int income = 100;
  const auto expectWritten = [&](const char* moment) {
    EXPECT_EQ(SaveText().find(R"({"income":)" + std::to_string(income) + ","), 0U) << moment << ": " << SaveText();
  };
  const auto change = [&] { saver->SaveIncome(++income); };

  change();
  Level::OnZoneFinished.Raise();
  expectWritten("zone start");
  change();
  w_.world.SetPaused(true);
  expectWritten("pause");
  change();
  w_.world.SetPaused(false);
  expectWritten("resume");
  change();
  w_.world.Quit();
  expectWritten("quit");

  // Level end: the cells of every zone are forgotten, money and upgrades stay.
  change();
  saver->SaveUpgrade("Speed", 4);
  saver->SaveStampingZone("Zone1", SavedData::IndexList{1, 2});
  Level::OnZoneFinished.Raise();
  EXPECT_NE(SaveText().find(R"("stampedIndexes":[1,2])"), std::string::npos);
  Level::OnFinished.Raise();
  EXPECT_EQ(SaveText(), R"({"income":105,"savedUpgrades":[{"name":"Speed","level":4}],"savedStampingZones":[]})");
}

// The reached level and the record are two files: the finished level's cells leave the record
// only once the preference store holds the reached level on disk. While it cannot be written,
// a restart finds the level unfinished with every cell stamped, never unfinished and empty.
TEST_F(SaveFileSaver, FinishedLevelsCellsStayUntilTheReachedLevelIsOnDisk) {
  const fs::path prefsFolder = folders_.data() / "prefs-folder";
  host::SetPreferencesFileForTests(prefsFolder / "prefs.json");  // the folder is missing: writes fail
  DataSaver* saver = MakeSaver();
  w_.Frames(1);
  saver->SaveIncome(3);
  saver->SaveStampingZone("Zone1", SavedData::IndexList{0, 1, 2});
  Level::OnZoneFinished.Raise();
  {
    host::test::LogCapture log;
    host::Preferences().SetInt("PLAYER_ACHIEVED_LEVEL", 0);
    ASSERT_TRUE(host::Preferences().HasUnsavedChanges());
    Level::OnFinished.Raise();
  }
  EXPECT_NE(SaveText().find(R"({"name":"Zone1","stampedIndexes":[0,1,2]})"), std::string::npos) << SaveText();

  // The next level's cells join the record meanwhile; the store's folder comes back.
  saver->SaveStampingZone("Zone2", SavedData::IndexList{5});
  fs::create_directories(prefsFolder);
  Level::OnZoneFinished.Raise();
  EXPECT_EQ(SaveText(), R"({"income":3,"savedUpgrades":[{"name":"Speed","level":2}],"savedStampingZones":[{"name":"Zone2","stampedIndexes":[5]}]})");
  EXPECT_FALSE(host::Preferences().HasUnsavedChanges());
  EXPECT_NE(folders_.Read(prefsFolder / "prefs.json").find("PLAYER_ACHIEVED_LEVEL"), std::string::npos);
  host::SetPreferencesFileForTests({});
}

TEST_F(SaveFileSaver, AutoSaveComesOnePeriodAfterTheFirstFrameAndRepeats) {
  DataSaver* saver = MakeSaver();
  saver->autoSaveAfterSeconds = 0.5f;
  saver->SaveIncome(1);
  w_.Frames(1);  // first frame: the period starts
  w_.Seconds(0.5 - 2 * host::test::TestWorld::kFrame);
  EXPECT_EQ(SaveText(), "<none>");
  w_.Seconds(2 * host::test::TestWorld::kFrame);
  EXPECT_EQ(SaveText().find(R"({"income":1,)"), 0U);
  saver->SaveIncome(2);
  saver->autoSaveAfterSeconds = 1.0f;  // read when the next wait starts, so this period is still 0.5 s
  w_.Seconds(0.5);
  EXPECT_EQ(saver->GetIncome(), 2);
  EXPECT_EQ(SaveText().find(R"({"income":2,)"), 0U);
}

TEST_F(SaveFileSaver, AutoSaveResumesWhenTheSaverIsSwitchedOffAndOn) {
  DataSaver* saver = MakeSaver();
  saver->autoSaveAfterSeconds = 0.5f;
  w_.Frames(1);
  saver->gameObject().SetActive(false);  // stops its routines
  w_.Frames(1);
  saver->gameObject().SetActive(true);
  saver->SaveIncome(9);
  w_.Seconds(0.5 + 2 * host::test::TestWorld::kFrame);
  EXPECT_EQ(SaveText().find(R"({"income":9,)"), 0U) << SaveText();
}

TEST_F(SaveFileSaver, SaveDisabledNeverWritesButStillReads) {
  folders_.Write(folders_.saveFile(), Record(77));
  DataSaver* saver = MakeSaver(/*enableSave=*/false);
  EXPECT_EQ(saver->GetIncome(), 77);
  saver->SaveIncome(78);
  w_.Frames(1);
  Level::OnZoneFinished.Raise();
  Level::OnFinished.Raise();
  w_.world.SetPaused(true);
  w_.world.SetPaused(false);
  w_.Seconds(11);
  EXPECT_EQ(SaveText(), Record(77));
}

TEST_F(SaveFileSaver, UnreadableFileContinuesFromTheBackup) {
  folders_.Write(folders_.saveFile(), R"({"income":99999999999})");
  folders_.Write(folders_.backupFile(), Record(40));
  host::test::LogCapture log;
  DataSaver* saver = MakeSaver();
  EXPECT_EQ(saver->loadedFrom(), SaveFile::Source::Backup);
  EXPECT_EQ(saver->GetIncome(), 40);
  EXPECT_EQ(TutorialsInScene(), 0U);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "does not fit in 32 bits"), 1U);
  EXPECT_EQ(folders_.Named("SavedData.json.corrupt-").size(), 1U);
}

TEST_F(SaveFileSaver, BadSavedIndexesEndTheRestorationWithAnError) {
  folders_.Write(folders_.saveFile(),
                 R"({"income":0,"savedUpgrades":[],"savedStampingZones":[{"name":"Zone1","stampedIndexes":[0,9]}]})");
  DataSaver* saver = MakeSaver();
  host::test::LogCapture log;
  EXPECT_TRUE(saver->CheckStampedIndexes("Zone1", 10));
  EXPECT_FALSE(saver->CheckStampedIndexes("Zone1", 9));
  EXPECT_EQ(log.Count(host::LogLevel::Error, "save.bad_index: zone 'Zone1': saved index 9"), 1U);
  EXPECT_TRUE(saver->CheckStampedIndexes("Unknown", 0));
}

TEST_F(SaveFileSaver, ClearDataRemovesTheFileAndItsBackup) {
  DataSaver* saver = MakeSaver();
  saver->SaveIncome(1);
  Level::OnZoneFinished.Raise();
  saver->WaitForWrites();  // or record 2 may replace record 1 before it is written
  saver->SaveIncome(2);
  Level::OnZoneFinished.Raise();
  saver->WaitForWrites();
  ASSERT_NE(folders_.Read(folders_.backupFile()), "<none>");
  EXPECT_TRUE(saver->CallByName("ClearData"));
  EXPECT_EQ(SaveText(), "<none>");
  EXPECT_EQ(folders_.Read(folders_.backupFile()), "<none>");
}

TEST_F(SaveFileSaver, DestroyedSaverNoLongerListensOrAnswersAsInstance) {
  DataSaver* saver = MakeSaver();
  const std::size_t listeners = Level::OnFinished.Count();
  w_.world.Destroy(saver);
  w_.Frames(1);
  EXPECT_EQ(DataSaver::Instance(), nullptr);
  EXPECT_EQ(Level::OnFinished.Count(), listeners - 1);
  Level::OnFinished.Raise();  // must not reach the destroyed component
  Level::OnZoneFinished.Raise();
  EXPECT_EQ(SaveText(), "<none>");
}

// The app may never come back from the background: pausing and quitting return with the newest
// record on disk, read here without waiting for the writer.
TEST_F(SaveFileSaver, PauseAndQuitReturnWithTheNewestRecordOnDisk) {
  DataSaver* saver = MakeSaver();
  w_.Frames(1);
  for (int round = 0; round < 20; ++round) {
    saver->SaveIncome(2 * round + 1);
    Level::OnZoneFinished.Raise();  // a write in flight, maybe
    saver->SaveIncome(2 * round + 2);
    w_.world.SetPaused(true);
    ASSERT_EQ(folders_.Read(folders_.saveFile()).find(R"({"income":)" + std::to_string(2 * round + 2) + ","), 0U)
        << "round " << round;
    w_.world.SetPaused(false);
  }
  saver->SaveIncome(1000);
  w_.world.Quit();
  EXPECT_EQ(folders_.Read(folders_.saveFile()).find(R"({"income":1000,)"), 0U);
}

TEST_F(SaveFileSaver, WriterFailuresReachTheLogInALaterFrame) {
  DataSaver* saver = MakeSaver();
  w_.Frames(1);
  host::test::LogCapture log;
  host::SetAtomicWriteFaultForTests({host::AtomicWriteFault::Stage::AfterBytes, 3});
  saver->SaveIncome(5);
  Level::OnZoneFinished.Raise();
  // The write takes its time on the writer's thread; frames go on meanwhile.
  for (int frame = 0; frame < 2000 && log.Count(host::LogLevel::Warning, "save.write_failed") == 0; ++frame) {
    w_.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  host::SetAtomicWriteFaultForTests({});
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.write_failed"), 1U);
  EXPECT_EQ(folders_.Read(folders_.saveFile()), "<none>");
  Level::OnZoneFinished.Raise();  // the next moment retries
  EXPECT_EQ(SaveText().find(R"({"income":5,)"), 0U);
}

}  // namespace
