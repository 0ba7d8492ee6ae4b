#pragma once
// DataSaver: owns the save record. Present once in the game scene; loads the record on creation
// so every other component can read it from its first frame, takes changes into the record in
// memory, and writes the whole record to "SavedData.json" in the data folder only at save moments:
// every autoSaveAfterSeconds of game time (first one period after its first frame), whenever a
// zone becomes active (Level::OnZoneFinished), at the end of a level (forgetting the level's
// cells once the reached level is on disk, see docs/save-file.md), and when the application is
// paused, resumed or quits. With enableSave off it never writes (it still reads). A save moment
// hands a copy of the record to a SaveWriter, whose thread does the durable write; going to the
// background and quitting wait until the newest record is on disk. What the writer reports is
// logged in the next frame's Update.
//
// On a first run (no save file and no backup) the record comes from the default record named by
// defaultSavedFile, and with enableTutorial one clone of tutorialPathPrefab is made. An
// unreadable file is kept aside and the game continues from the backup or the default record
// (see SaveFile).
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/save_file.h"
#include "game/persistence/save_writer.h"
#include "game/persistence/saved_data.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"

class DataSaver : public host::Component {
 public:
  static constexpr std::string_view SAVED_FILE_NAME = "SavedData.json";
  // Bounds of autoSaveAfterSeconds (seconds); values outside are clamped when a wait starts.
  static constexpr float kMinAutoSaveSeconds = 0.25f;
  static constexpr float kMaxAutoSaveSeconds = 120.0f;

  // The process-wide instance: the last one created; nullptr once it is destroyed.
  static DataSaver* Instance() { return instance_.Get(); }

  // Design-time settings.
  bool enableSave = false;
  // Content path of the default record, a file in the save format ("data/default_save.json").
  std::string defaultSavedFile;
  float autoSaveAfterSeconds = 10.0f;  // seconds of scaled game time, read at the start of each wait
  bool enableTutorial = false;
  host::Ref<host::GameObject> tutorialPathPrefab;  // the first-run guide, cloned on a first run only

  // The record in memory; none of these touch the file.
  void SaveIncome(std::int32_t income) { savedData_.SetIncome(income); }
  std::int32_t GetIncome() const { return savedData_.Income(); }
  void SaveUpgrade(std::string_view name, std::int32_t level) { savedData_.SaveUpgrade(name, level); }
  std::int32_t GetUpgradeLevel(std::string_view name) const { return savedData_.GetUpgradeLevel(name); }
  // Stores a copy: the zone's later stamps reach the record only through its next call.
  void SaveStampingZone(std::string_view name, const SavedData::IndexList& stampedIndexes) {
    savedData_.SaveStampingZone(name, stampedIndexes);
  }
  SavedData::IndexList GetStampedIndexes(std::string_view name) const { return savedData_.GetStampedIndexes(name); }
  // Forgets every zone's stamped cells (in memory; a level restarted from the pause menu).
  void ForgetStampingZones() {
    savedData_.ClearSavedStampingZones();
    finishedZones_.clear();
  }

  // Whether the zone's saved cells fit a zone of `cellCount` cells; false with a "save.bad_index"
  // error in the log otherwise. A strict check for tools; zones check each index as they restore.
  bool CheckStampedIndexes(std::string_view zoneName, std::int64_t cellCount) const;

  // Returns once the records of past save moments are on disk or have failed (tests, tools).
  void WaitForWrites() {
    if (writer_) (void)writer_->Flush();
  }

  const SavedData& savedData() const { return savedData_; }
  const std::filesystem::path& savedFilePath() const { return savedFilePath_; }
  // Where the record came from at creation.
  SaveFile::Source loadedFrom() const { return loadedFrom_; }
  bool wasFirstRun() const { return firstRun_; }
  // The tutorial clone made on a first run; nullptr when none was made (or it is gone).
  host::GameObject* spawnedTutorialPath() const { return tutorialPath_.Get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<DataSaver>& t);

 private:
  void LoadData();
  void SaveData();
  // A save moment that returns once the newest record is on disk (the app may not come back).
  void SaveDataAndWait();
  void ClearData();
  void HandleLevelFinished();
  // Removes the zones of finished levels from the record when the preference store holds the
  // reached level on disk (retrying its write when it does not).
  void ForgetFinishedZonesOnceProgressIsStored();
  host::Routine CRAutoSave();
  float AutoSavePeriod() const;

  static host::Ref<DataSaver> instance_;

  SavedData savedData_;
  std::filesystem::path savedFilePath_;
  host::RoutineHandle autoSave_;  // deactivation stops it; OnEnable starts it again after Start
  bool started_ = false;
  std::optional<SaveWriter> writer_;  // holds the loaded SaveFile
  SaveFile::Source loadedFrom_ = SaveFile::Source::None;
  bool firstRun_ = false;
  host::Ref<host::GameObject> tutorialPath_;
  // Zones of finished levels still in the record: the reached level is not on disk yet.
  std::vector<std::string> finishedZones_;
  host::EventToken finishedToken_ = 0;
  host::EventToken zoneToken_ = 0;
};

// Registers DataSaver with the content registry.
void RegisterPersistenceTypes();
