#pragma once
// ContentSource: where the bytes of content files come from. Every content read (scenes, prefabs,
// assets, images, fonts, sounds, settings, default records) asks a source for the bytes of a
// content path; loaders decode bytes and never open files themselves.
//
// A content path is "a/b" style: relative, forward slashes. Paths come from content files and the
// command line, so none may leave the content: absolute paths, ".." components, backslashes and NUL
// bytes are refused ("resources.bad_path") here, in front of every backend.
//
// Backends: a folder (FolderContentSource) and a zip archive (OpenContentArchive). The main loop
// sets the run's source as a world service (World::SetService<ContentSource>); the content loader
// reads through the source it is given, components through the world's.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace host {

class ContentSource {
 public:
  // Upper bound on one file's size, in bytes: larger ones are refused ("content.too_large").
  static constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024 * 1024;

  virtual ~ContentSource() = default;
  ContentSource(const ContentSource&) = delete;
  ContentSource& operator=(const ContentSource&) = delete;

  // "folder <path>" or "archive <file>", for messages.
  const std::string& name() const { return name_; }

  // The bytes of the file at `contentPath`. Fails with "resources.bad_path" (refused path),
  // "content.not_found" (the message names the path), "content.too_large" or "content.read".
  // Never logs: the caller knows what the file was for.
  Result<std::string> Read(std::string_view contentPath) const;
  // True when a file (not a folder) is at `contentPath`; false for refused paths.
  bool Exists(std::string_view contentPath) const;

  // Ok when `contentPath` is acceptable as a content path; never logs.
  static Status CheckPath(std::string_view contentPath);

 protected:
  explicit ContentSource(std::string name) : name_(std::move(name)) {}
  // What a backend provides; `contentPath` has passed CheckPath. ReadFile refuses files over
  // `maxBytes` with "content.too_large".
  virtual Result<std::string> ReadFile(const std::string& contentPath, std::size_t maxBytes) const = 0;
  virtual bool FileExists(const std::string& contentPath) const = 0;

 private:
  std::string name_;
};

// Content files under a folder (today's layout of content/).
class FolderContentSource final : public ContentSource {
 public:
  explicit FolderContentSource(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

 protected:
  Result<std::string> ReadFile(const std::string& contentPath, std::size_t maxBytes) const override;
  bool FileExists(const std::string& contentPath) const override;

 private:
  std::filesystem::path root_;
};

// Upper bound on the number of entries of a content archive.
inline constexpr std::size_t kMaxContentArchiveEntries = 65536;

// Content files inside a zip archive (scripts/pack_content.py writes one), the entry names being
// content paths. "content.archive" when the file cannot be opened or is not a readable zip
// archive, or has more than kMaxContentArchiveEntries entries.
Result<std::unique_ptr<ContentSource>> OpenContentArchive(const std::filesystem::path& file);

// Upper bound on the size of an archive read whole into memory (OpenContentArchiveBytes).
inline constexpr std::size_t kMaxContentArchiveBytes = std::size_t{512} * 1024 * 1024;

// The same over an archive already in memory (one the platform hands over whole, such as an
// Android app's asset); `name` is the archive's for messages. The source keeps the bytes.
// "content.archive" as above, and for more than kMaxContentArchiveBytes.
Result<std::unique_ptr<ContentSource>> OpenContentArchiveBytes(std::string bytes, const std::string& name);

// A folder source for a folder, an archive source for any other existing file.
Result<std::unique_ptr<ContentSource>> OpenContentSource(const std::filesystem::path& folderOrArchive);

}  // namespace host
