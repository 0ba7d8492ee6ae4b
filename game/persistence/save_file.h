#pragma once
// SaveFile: the save record on disk, kept so that no kill, crash or bad file costs more than the
// writes since the last save moment.
//
// - Every write replaces the file atomically (host::WriteFileAtomic). Before a write whose text
//   differs from the file's, the file's current text is written to the backup "<file>.bak", so
//   the backup always holds the record before the last change.
// - Load reads strictly (SavedData::Parse). A file that cannot be read is moved aside to
//   "<file>.corrupt-<UTC time>" (never overwritten or deleted) with a "save.corrupt" warning, and
//   the backup is tried next. A file that cannot be moved aside is never written over. Load also
//   removes the temporaries of writes that a kill cut short.
// One thread at a time: the game loads on the main thread and then hands the file to a SaveWriter,
// whose thread does every write after that.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/persistence/saved_data.h"
#include "host/core/log.h"
#include "host/core/result.h"
#include "host/storage/write_failures.h"

class SaveFile {
 public:
  // Where the record came from.
  enum class Source {
    File,    // the save file
    Backup,  // the backup, because the file was missing or unreadable
    None,    // neither could be used: the caller starts from its default record
  };

  struct Loaded {
    std::optional<SavedData> data;  // set unless source is None
    Source source = Source::None;
    // Neither file nor backup existed: nothing was ever saved here (a bad file is not a first run).
    bool firstRun = false;
  };

  explicit SaveFile(std::filesystem::path file);

  const std::filesystem::path& file() const { return file_; }
  const std::filesystem::path& backupFile() const { return backup_; }

  // Reads the record; see the top of this file for what happens to unreadable files.
  Loaded Load();

  // One line for the log: "<code>: <message>" at `level`.
  struct ReportLine {
    host::LogLevel level = host::LogLevel::Warning;
    host::Error error;
  };
  // What one write did, for the thread that logs.
  struct WriteReport {
    host::Status status;
    std::vector<ReportLine> lines;
  };

  // Replaces the file with the record's text, refreshing the backup first when the text changed;
  // a text the file already holds is not written again.
  // "save.write_failed" (logged once per kind of fault in a row of failures, "save.write_recovered"
  // at the next success) when the file could not be written; the old file stays.
  host::Status Write(const SavedData& data);
  // Write without logging: the warnings come back in the report.
  WriteReport WriteQuietly(const SavedData& data);

  // Deletes the file and its backup (maintenance; files moved aside stay).
  host::Status Delete();

 private:
  host::Status KeepAsBackup();
  std::optional<SavedData> ReadOne(const std::filesystem::path& path, std::string& bytes);

  std::filesystem::path file_;
  std::filesystem::path backup_;
  std::optional<std::string> fileHolds_;    // the file's text as loaded or last written
  std::optional<std::string> backupHolds_;  // the backup's text as loaded or last written
  bool writeBlocked_ = false;               // an unreadable file could not be moved aside
  // The file holds fileHolds_ but its folder sync failed: the next write repeats it even unchanged.
  bool fileUnsynced_ = false;
  host::WriteFailures writeFailures_;  // a run of failed writes is reported once per kind
  host::WriteFailures backupFailures_;
};
