#include "game/persistence/save_file.h"

#include <fmt/format.h>

#include <system_error>
#include <utility>

#include "host/core/log.h"
#include "host/storage/atomic_file.h"
#include "host/storage/move_aside.h"

SaveFile::SaveFile(std::filesystem::path file) : file_(std::move(file)), backup_(file_) { backup_ += ".bak"; }

std::optional<SavedData> SaveFile::ReadOne(const std::filesystem::path& path, std::string& bytes) {
  host::Result<std::string> read = host::ReadWholeFile(path);
  std::string problem;
  if (read) {
    host::Result<SavedData> parsed = SavedData::Parse(read.value());
    if (parsed) {
      bytes = std::move(read).value();
      return std::move(parsed).value();
    }
    problem = parsed.error().message;
  } else {
    problem = read.error().message;
  }
  host::Result<std::filesystem::path> aside = host::MoveFileAside(path, "corrupt");
  if (aside) {
    host::Log::Warning("save.corrupt: {}: {}; kept as {}", path.string(), problem, aside.value().string());
  } else {
    if (path == file_) writeBlocked_ = true;
    host::Log::Warning("save.corrupt: {}: {}; {}; it will not be written over", path.string(), problem,
                       aside.error().message);
  }
  return std::nullopt;
}

SaveFile::Loaded SaveFile::Load() {
  Loaded out;
  fileHolds_.reset();
  backupHolds_.reset();
  writeBlocked_ = false;
  fileUnsynced_ = false;
  // Writes killed half-way leave their temporaries; the files themselves are whole.
  host::RemoveStaleTemporaries(file_);
  host::RemoveStaleTemporaries(backup_);
  std::error_code ec;
  std::filesystem::remove(std::filesystem::path(backup_) += ".link", ec);
  // Anything at the file's name counts, even a folder: it is moved aside, not written over.
  const bool fileThere = host::PathTaken(file_);
  const bool backupThere = host::PathTaken(backup_);
  out.firstRun = !fileThere && !backupThere;
  std::string bytes;
  if (fileThere) {
    if (auto data = ReadOne(file_, bytes)) {
      out.data = std::move(data);
      out.source = Source::File;
      fileHolds_ = std::move(bytes);
      // The backup's text is unknown until read; the next changed write refreshes it anyway.
      return out;
    }
  }
  if (backupThere) {
    if (auto data = ReadOne(backup_, bytes)) {
      host::Log::Warning("save.from_backup: continuing from {}{}", backup_.string(),
                         fileThere ? "" : " (the save file was missing)");
      out.data = std::move(data);
      out.source = Source::Backup;
      // The file is gone or moved aside: the first write makes it again, keeping this backup.
      fileHolds_ = bytes;
      backupHolds_ = std::move(bytes);
      return out;
    }
  }
  return out;
}

host::Status SaveFile::KeepAsBackup() {
  // The file on disk is the one this object read or wrote: a second name for it (a hard link put
  // in place by rename, which replaces the old backup atomically) costs no data write. The
  // folder is synced by the write that follows. Without hard links, the text is written out.
  std::filesystem::path link = backup_;
  link += ".link";
  std::error_code ec;
  std::filesystem::remove(link, ec);
  ec.clear();
  std::filesystem::create_hard_link(file_, link, ec);
  if (!ec) {
    std::filesystem::rename(link, backup_, ec);
    if (!ec) return host::Status::Ok();
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
  }
  return host::WriteFileAtomic(backup_, *fileHolds_);
}

host::Status SaveFile::Write(const SavedData& data) {
  WriteReport report = WriteQuietly(data);
  for (const ReportLine& l : report.lines) host::Log::Write(l.level, l.error.code + ": " + l.error.message);
  return std::move(report.status);
}

SaveFile::WriteReport SaveFile::WriteQuietly(const SavedData& data) {
  WriteReport report;
  if (writeBlocked_) {
    const std::string why = file_.string() + " could not be moved aside; not writing over it";
    if (writeFailures_.Failed(why))
      report.lines.push_back({host::LogLevel::Warning, host::Error{"save.write_failed", why}});
    report.status = host::Status::Fail("save.write_failed", file_.string() + " is kept for recovery");
    return report;
  }
  std::string text = data.Serialize();
  // The file already holds exactly this: a durable write (two fsyncs) would change nothing.
  if (fileHolds_ && *fileHolds_ == text && !fileUnsynced_ && host::FileExists(file_)) return report;
  if (fileHolds_ && backupHolds_ != fileHolds_ && *fileHolds_ != text) {
    if (host::Status s = KeepAsBackup(); s) {
      backupHolds_ = fileHolds_;
      backupFailures_.Succeeded();
    } else {
      // The save itself matters more than its backup: go on and write it.
      backupHolds_.reset();
      if (backupFailures_.Failed(s.error().message)) {
        report.lines.push_back({host::LogLevel::Warning, host::Error{"save.backup_failed", s.error().message}});
      }
    }
  }
  host::Status s = host::WriteFileAtomic(file_, text);
  if (!s) {
    // Once per kind of fault: a full or read-only disk fails every save moment alike.
    if (writeFailures_.Failed(s.error().message)) {
      report.lines.push_back({host::LogLevel::Warning, host::Error{"save.write_failed", s.error().message}});
    }
    // After a failed folder sync the new text is in place (and becomes the next backup) but may
    // not be durable, so the next save writes it again.
    if (s.error().code == "storage.sync_failed") {
      fileUnsynced_ = true;
      fileHolds_ = std::move(text);
    }
    report.status = std::move(s);
    return report;
  }
  fileUnsynced_ = false;
  fileHolds_ = std::move(text);
  if (const std::int64_t failed = writeFailures_.failedAttempts(); writeFailures_.Succeeded()) {
    report.lines.push_back({host::LogLevel::Info,
                            host::Error{"save.write_recovered", fmt::format("{} written again after {} failed attempts",
                                                                            file_.string(), failed)}});
  }
  return report;
}

host::Status SaveFile::Delete() {
  fileHolds_.reset();
  backupHolds_.reset();
  if (host::Status s = host::DeleteFile(file_); !s) return s;
  return host::DeleteFile(backup_);
}
