/*
 * Reads content files by relative path, from a folder on disk or from a zip archive through
 * libzip. Read and Exists vet the path with CheckPath and then call the backend's ReadFile or
 * FileExists, which rely on that and do not check it again. The open functions choose the backend,
 * reject unreadable archives and those with too many entries, and hand back an owning pointer.
 * Failures come back as Error values, and both backends use the same codes for a missing file, an
 * oversized one and a failed read.
 */
#include "host/content/content_source.h"

#include <fmt/format.h>
#include <zip.h>

#include <mutex>
#include <system_error>
#include <utility>

#include "host/storage/atomic_file.h"

namespace host {

Result<std::string> ContentSource::Read(std::string_view contentPath) const {
  if (Status checked = CheckPath(contentPath); !checked) return checked.error();
  return ReadFile(std::string(contentPath), kMaxFileBytes);
}

// A refused path gives false just like a missing file; Read tells the two apart by error code.
bool ContentSource::Exists(std::string_view contentPath) const {
  return CheckPath(contentPath).ok() && FileExists(std::string(contentPath));
}

// Judges the text alone, without touching the disk or the archive, so both backends accept the
// same paths.
Status ContentSource::CheckPath(std::string_view contentPath) {
  auto refuse = [&](std::string_view why) {
    // The path may hold NUL bytes and control characters; the message gets it escaped.
    return Status::Fail("resources.bad_path", fmt::format("content path {:?} refused: {}", contentPath, why));
  };
  if (contentPath.empty()) return refuse("empty");
  if (contentPath.front() == '/') return refuse("absolute");
  if (contentPath.find('\\') != std::string_view::npos) return refuse("backslash (use '/')");
  // Locate passes c_str() to libzip, which would end at the NUL and look up a shortened path.
  if (contentPath.find('\0') != std::string_view::npos) return refuse("NUL byte");
  std::string_view rest = contentPath;
  for (;;) {
    const std::size_t slash = rest.find('/');
    // Compares whole components, so "a/../b" is refused on the second turn while "a..b" passes.
    // With no slash left, slash is npos and substr yields the remainder, so the last component is
    // tested before the loop ends.
    if (rest.substr(0, slash) == "..") return refuse("'..' component");
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return Status::Ok();
}

// ---------------------------------------------------------------------------------------------
// Folder

FolderContentSource::FolderContentSource(std::filesystem::path root)
    : ContentSource("folder " + root.string()), root_(std::move(root)) {}

Result<std::string> FolderContentSource::ReadFile(const std::string& contentPath, std::size_t maxBytes) const {
  Result<std::string> bytes = ReadWholeFile(root_ / contentPath, maxBytes);
  if (bytes) return bytes;
  const Error& e = bytes.error();
  // Storage codes become content codes, so callers see the same ones whichever backend serves the
  // file. Any other failure becomes content.read and keeps only the storage message.
  if (e.code == "storage.not_found")
    return Error{"content.not_found", fmt::format("{}: no file {}", name(), contentPath)};
  if (e.code == "storage.too_large") {
    return Error{"content.too_large", fmt::format("{}: {} is larger than {} bytes", name(), contentPath, maxBytes)};
  }
  return Error{"content.read", fmt::format("{}: {}", name(), e.message)};
}

bool FolderContentSource::FileExists(const std::string& contentPath) const {
  // The host:: prefix matters: without it the name would find this member function instead of the
  // free one.
  return host::FileExists(root_ / contentPath);
}

// ---------------------------------------------------------------------------------------------
// Zip archive (libzip)

namespace {

// Copies the text into a string, because libzip's pointer lasts only as long as the error object
// it came from.
std::string ZipErrorText(zip_error_t* error) { return zip_error_strerror(error); }

class ArchiveContentSource final : public ContentSource {
 public:
  // `bytes` holds an in-memory archive's data for as long as libzip reads it; empty for a file.
  ArchiveContentSource(const std::string& file, zip_t* archive, std::unique_ptr<std::string> bytes = nullptr)
      : ContentSource("archive " + file), bytes_(std::move(bytes)), archive_(archive) {}
  // Closes the archive without writing anything. The body runs before the members are destroyed,
  // so libzip lets go of the buffer while bytes_ still holds it.
  ~ArchiveContentSource() override { zip_discard(archive_); }
  ArchiveContentSource(const ArchiveContentSource&) = delete;
  ArchiveContentSource& operator=(const ArchiveContentSource&) = delete;

 protected:
  Result<std::string> ReadFile(const std::string& contentPath, std::size_t maxBytes) const override {
    // Held to the end of the read, since the open entry also works through the shared handle.
    const std::lock_guard lock(mutex_);
    const zip_int64_t index = Locate(contentPath);
    if (index < 0) return Error{"content.not_found", fmt::format("{}: no file {}", name(), contentPath)};
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
      return Failed(contentPath, zip_get_error(archive_));
    }
    // Checked before the buffer is allocated, so an oversized declared size costs no memory.
    if (st.size > maxBytes) {
      return Error{"content.too_large", fmt::format("{}: {} is larger than {} bytes", name(), contentPath, maxBytes)};
    }
    zip_file_t* entry = zip_fopen_index(archive_, static_cast<zip_uint64_t>(index), 0);
    if (entry == nullptr) return Failed(contentPath, zip_get_error(archive_));
    // The declared size bounds the buffer; one byte more is asked for so that an entry whose data
    // is longer than its header says is refused rather than cut short.
    std::string bytes(static_cast<std::size_t>(st.size) + 1, '\0');
    std::size_t got = 0;
    // zip_fread may deliver less than asked, so it is called until it returns 0 or the buffer is
    // full. With a declared size of 10 the buffer has 11 bytes: 10 bytes and then a 0 succeed,
    // while an 11th byte ends the loop and fails the comparison below.
    for (;;) {
      const zip_int64_t n = zip_fread(entry, bytes.data() + got, bytes.size() - got);
      if (n < 0) {
        // The message is taken first, because closing the entry frees its error.
        Error e = Failed(contentPath, zip_file_get_error(entry));
        zip_fclose(entry);
        return e;
      }
      if (n == 0) break;
      got += static_cast<std::size_t>(n);
      if (got == bytes.size()) break;
    }
    zip_fclose(entry);
    if (got != st.size) {
      return Error{"content.read", fmt::format("{}: {}: the entry holds {} bytes where its header says {}", name(),
                                               contentPath, got > st.size ? "more" : std::to_string(got), st.size)};
    }
    bytes.resize(got);
    return bytes;
  }

  bool FileExists(const std::string& contentPath) const override {
    const std::lock_guard lock(mutex_);
    return Locate(contentPath) >= 0;
  }

 private:
  // The entry of a file; folder entries ("a/") never match, since content paths name files.
  zip_int64_t Locate(const std::string& contentPath) const {
    // back() needs a non-empty path, which CheckPath has ensured by the time Read or Exists gets
    // here. The caller must hold mutex_.
    if (contentPath.back() == '/') return -1;
    return zip_name_locate(archive_, contentPath.c_str(), 0);
  }

  Error Failed(const std::string& contentPath, zip_error_t* error) const {
    return Error{"content.read", fmt::format("{}: {}: {}", name(), contentPath, ZipErrorText(error))};
  }

  // libzip's archive handle is not safe to share between threads.
  mutable std::mutex mutex_;
  std::unique_ptr<std::string> bytes_;  // declared before archive_: outlives libzip's handle
  zip_t* archive_;
};

// Ok when the archive's entry count is within bounds; discards the archive otherwise.
Status CheckEntries(zip_t* archive, const std::string& name) {
  const zip_int64_t entries = zip_get_num_entries(archive, 0);
  if (entries < 0 || static_cast<zip_uint64_t>(entries) > kMaxContentArchiveEntries) {
    // No source owns the handle yet, so it is released here; after a failure the caller must not
    // use or discard it again.
    zip_discard(archive);
    return Status::Fail("content.archive", fmt::format("{}: {} entries, more than the {} a content archive may hold",
                                                       name, entries, kMaxContentArchiveEntries));
  }
  return Status::Ok();
}

}  // namespace

Result<std::unique_ptr<ContentSource>> OpenContentArchive(const std::filesystem::path& file) {
  int code = 0;
  // ZIP_CHECKCONS: the central directory must agree with the local headers.
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    Error e{"content.archive",
            fmt::format("{}: not a readable content archive ({})", file.string(), ZipErrorText(&error))};
    zip_error_fini(&error);
    return e;
  }
  if (Status s = CheckEntries(archive, file.string()); !s) return s.error();
  return std::unique_ptr<ContentSource>(std::make_unique<ArchiveContentSource>(file.string(), archive));
}

Result<std::unique_ptr<ContentSource>> OpenContentArchiveBytes(std::string bytes, const std::string& name) {
  if (bytes.size() > kMaxContentArchiveBytes) {
    return Error{"content.archive", fmt::format("{}: {} bytes, more than the {} a content archive may hold", name,
                                                bytes.size(), kMaxContentArchiveBytes)};
  }
  // libzip takes an empty buffer for a new, empty archive; an empty file is no content archive.
  if (bytes.empty()) return Error{"content.archive", fmt::format("{}: not a readable content archive (empty)", name)};
  // The string's buffer stays put when the owning pointer moves into the source.
  auto owned = std::make_unique<std::string>(std::move(bytes));
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays owned by the string.
  zip_source_t* source = zip_source_buffer_create(owned->data(), owned->size(), 0, &error);
  zip_t* archive = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (archive == nullptr) {
    // zip_open_from_source takes over the source only when it succeeds, so after a failure it is
    // still ours to free.
    if (source != nullptr) zip_source_free(source);
    Error e{"content.archive", fmt::format("{}: not a readable content archive ({})", name, ZipErrorText(&error))};
    zip_error_fini(&error);
    return e;
  }
  zip_error_fini(&error);
  if (Status s = CheckEntries(archive, name); !s) return s.error();
  return std::unique_ptr<ContentSource>(std::make_unique<ArchiveContentSource>(name, archive, std::move(owned)));
}

Result<std::unique_ptr<ContentSource>> OpenContentSource(const std::filesystem::path& folderOrArchive) {
  std::error_code ec;
  // The error_code overload does not throw. A missing path counts as no directory and goes on to
  // OpenContentArchive, which reports the error.
  if (std::filesystem::is_directory(folderOrArchive, ec)) {
    return std::unique_ptr<ContentSource>(std::make_unique<FolderContentSource>(folderOrArchive));
  }
  return OpenContentArchive(folderOrArchive);
}

}  // namespace host
