#include "game/persistence/data_saver.h"

#include <algorithm>
#include <utility>

#include "game/flow/level.h"
#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/storage/data_folder.h"
#include "host/storage/preference_store.h"

host::Ref<DataSaver> DataSaver::instance_;

namespace {

// The default record, or the initial one (0 and empty lists) when it cannot be had.
SavedData LoadDefaultRecord(const host::ContentSource* content, const std::string& contentPath) {
  if (contentPath.empty()) {
    host::Log::Warning("save.no_default: DataSaver has no defaultSavedFile; starting from an empty record");
    return {};
  }
  if (content == nullptr) {
    host::Log::Warning("save.default_unreadable: {}: no content source in this world; starting from an empty record",
                       contentPath);
    return {};
  }
  host::Result<std::string> text = content->Read(contentPath);
  if (!text && text.error().code == "resources.bad_path") {
    host::Log::Warning("{}: {}", text.error().code, text.error().message);
    return {};
  }
  if (!text) {
    host::Log::Warning("save.default_unreadable: {}: {}; starting from an empty record", contentPath,
                       text.error().message);
    return {};
  }
  host::Result<SavedData> parsed = SavedData::Parse(text.value());
  if (!parsed) {
    host::Log::Warning("save.default_unreadable: {}: {}; starting from an empty record", contentPath,
                       parsed.error().message);
    return {};
  }
  return std::move(parsed).value();
}

}  // namespace

void DataSaver::Describe(host::TypeBuilder<DataSaver>& t) {
  t.Field("enableSave", &DataSaver::enableSave);
  t.Field("defaultSavedFile", &DataSaver::defaultSavedFile);
  t.Field("autoSaveAfterSeconds", &DataSaver::autoSaveAfterSeconds);
  t.Field("enableTutorial", &DataSaver::enableTutorial);
  t.Field("tutorialPathPrefab", &DataSaver::tutorialPathPrefab);
  t.Call("SaveData", &DataSaver::SaveData);
  t.Call("ClearData", &DataSaver::ClearData);
}

void DataSaver::Awake() {
  instance_ = this;
  // Held for the life of the game; the weak reference keeps a callback that outlives this
  // component (a second world, a test) from reaching a destroyed object.
  host::Ref<DataSaver> self(this);
  finishedToken_ = Level::OnFinished.Subscribe([self] {
    if (DataSaver* s = self.Get()) s->HandleLevelFinished();
  });
  zoneToken_ = Level::OnZoneFinished.Subscribe([self] {
    if (DataSaver* s = self.Get()) s->SaveData();
  });
  savedFilePath_ = host::DataFolder::PathFor(SAVED_FILE_NAME);
  LoadData();
}

void DataSaver::Start() {
  started_ = true;
  autoSave_ = StartRoutine(CRAutoSave());
}

void DataSaver::OnEnable() {
  // The host stops an object's routines when it is deactivated; the auto-save comes back with it.
  if (started_ && !autoSave_.IsRunning()) autoSave_ = StartRoutine(CRAutoSave());
}

void DataSaver::Update() {
  if (writer_) writer_->Poll();
}

void DataSaver::OnApplicationPause(bool paused) {
  if (paused) {
    SaveDataAndWait();
  } else {
    SaveData();
  }
}

void DataSaver::OnApplicationQuit() { SaveDataAndWait(); }

void DataSaver::OnDestroy() {
  Level::OnFinished.Unsubscribe(finishedToken_);
  Level::OnZoneFinished.Unsubscribe(zoneToken_);
}

void DataSaver::LoadData() {
  SaveFile file(savedFilePath_);
  SaveFile::Loaded loaded = file.Load();
  writer_.emplace(std::move(file));
  loadedFrom_ = loaded.source;
  firstRun_ = loaded.firstRun;
  if (loaded.data) {
    savedData_ = std::move(*loaded.data);
    return;
  }
  savedData_ = LoadDefaultRecord(world().GetService<host::ContentSource>(), defaultSavedFile);
  if (!firstRun_) return;  // a bad file is not a first run: no tutorial
  if (!enableTutorial) return;
  if (tutorialPathPrefab == nullptr) {
    host::Log::Warning("save.no_tutorial: enableTutorial is set but tutorialPathPrefab is not");
    return;
  }
  tutorialPath_ = world().Instantiate(*tutorialPathPrefab);
}

void DataSaver::SaveData() {
  // A failure is logged when the writer reports it; the record stays and the next moment retries.
  if (!enableSave || !writer_) return;
  ForgetFinishedZonesOnceProgressIsStored();
  writer_->Submit(savedData_);
}

void DataSaver::SaveDataAndWait() {
  if (!enableSave || !writer_) return;
  ForgetFinishedZonesOnceProgressIsStored();
  writer_->Submit(savedData_);
  (void)writer_->Flush();  // logs the writer's warnings
}

void DataSaver::ClearData() {
  if (!writer_) return;
  if (host::Status s = writer_->Delete(); !s) host::Log::Warning("save.delete_failed: {}", s.error().message);
}

void DataSaver::HandleLevelFinished() {
  if (!enableSave) {
    savedData_.ClearSavedStampingZones();
    return;
  }
  // Every zone in the record belongs to the level that just finished (or to an earlier finished
  // one, left by a run that stopped between the two writes): they go at the first save moment
  // at which the reached level is on disk.
  for (const SavedData::SavedStampingZone& zone : savedData_.savedStampingZones()) {
    if (std::find(finishedZones_.begin(), finishedZones_.end(), zone.name) == finishedZones_.end()) {
      finishedZones_.push_back(zone.name);
    }
  }
  SaveData();
}

void DataSaver::ForgetFinishedZonesOnceProgressIsStored() {
  // A preference write that failed (a full or read-only disk) is retried here too: the store
  // itself only writes again at its next change.
  host::PreferenceStore& prefs = host::Preferences();
  const bool prefsOnDisk = !prefs.HasUnsavedChanges() || prefs.Save();
  if (finishedZones_.empty()) return;
  // The state controller stored the reached level before the level raised OnFinished. If that
  // write failed, the record keeps the finished level's cells: a restart then replays the level
  // with every cell stamped (it finishes at once) instead of starting it empty.
  if (!prefsOnDisk) return;
  for (const std::string& name : finishedZones_) savedData_.RemoveStampingZone(name);
  finishedZones_.clear();
}

float DataSaver::AutoSavePeriod() const {
  return std::clamp(autoSaveAfterSeconds, kMinAutoSaveSeconds, kMaxAutoSaveSeconds);
}

host::Routine DataSaver::CRAutoSave() {
  for (;;) {
    co_await host::WaitSeconds{AutoSavePeriod()};
    SaveData();
  }
}

bool DataSaver::CheckStampedIndexes(std::string_view zoneName, std::int64_t cellCount) const {
  const SavedData::IndexList indexes = savedData_.GetStampedIndexes(zoneName);
  host::Status s = SavedData::CheckStampedIndexes(zoneName, indexes, cellCount);
  if (!s) host::Log::Error("{}: {}", s.error().code, s.error().message);
  return s.ok();
}

void RegisterPersistenceTypes() { host::Types().Register<DataSaver>("DataSaver"); }
