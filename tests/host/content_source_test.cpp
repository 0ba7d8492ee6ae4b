// Content sources: the folder and the zip archive give the same bytes for the same content paths,
// refuse the same paths, and bound what they read; damaged archives are refused, not half-read.
// The archives are written here with libzip, the library the archive source reads with.
#include "host/content/content_source.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "host/storage/atomic_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// The tests write the same entries as a folder, a zip file and a zip in memory, then ask each
// source for them through the shared ContentSource interface. The fixture builds all three before
// each test that uses it, and Sources() lets one loop put the same questions to them. The
// remaining tests build their own archives to check size and entry limits, damaged bytes, and how
// OpenContentSource chooses between folder and archive. Failures are told apart by error code, so
// a refusal for the wrong reason also fails.
struct Entry {
  std::string name;
  std::string bytes;
  bool stored = false;  // no compression, so a test can find and damage the bytes in the file
};

// Writes `entries` as a zip archive; the buffers are read when the archive is closed.
void WriteArchive(const fs::path& file, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(z, nullptr) << "libzip error " << error;
  for (const Entry& e : entries) {
    // The last argument, 0, leaves the buffer owned by the caller: libzip neither copies nor frees
    // it, so `entries` must stay alive and unchanged until zip_close.
    zip_source_t* source = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
    ASSERT_NE(source, nullptr);
    const zip_int64_t index = zip_file_add(z, e.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(index, 0) << zip_strerror(z);
    if (e.stored) zip_set_file_compression(z, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
  }
  // zip_close does the actual writing, so a bad source or a full disk shows up here. A failed
  // ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(zip_close(z), 0) << zip_strerror(z);
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  // The temporary stream is closed at the end of the statement, so callers can resize or read the
  // file straight away.
  std::ofstream(file, std::ios::binary) << bytes;
}

// Returns null after recording a failure, because ASSERT cannot be used in a function that returns
// a value. Callers check for null before using the result.
std::unique_ptr<ContentSource> OpenArchive(const fs::path& file) {
  auto opened = OpenContentArchive(file);
  EXPECT_TRUE(opened) << opened.error().message;
  return opened ? std::move(opened).value() : nullptr;
}

// The same files as a folder and as an archive, beside a file outside both.
class ContentSourceTest : public ::testing::Test {
 protected:
  // files_ and dir_ have initializers in the class, so both are ready when this body runs.
  ContentSourceTest() {
    for (const Entry& e : files_) WriteBytes(dir_ / "content" / e.name, e.bytes);
    // A real file one level above the content root, so "../secret" would find something if a
    // source followed it.
    WriteBytes(dir_ / "secret", "outside");
    WriteArchive(dir_ / "content.zip", files_);
    folder_ = std::make_unique<FolderContentSource>(dir_ / "content");
    archive_ = OpenArchive(dir_ / "content.zip");
    // The same archive handed over in memory, as Android's packaged assets are read.
    auto inMemory = OpenContentArchiveBytes(ReadWholeFile(dir_ / "content.zip").value(), "content.zip");
    EXPECT_TRUE(inMemory) << inMemory.error().message;
    if (inMemory) memory_ = std::move(inMemory).value();
  }

  // Borrowed pointers, null for an archive that failed to open; tests assert archive_ and memory_
  // before looping.
  std::vector<const ContentSource*> Sources() const { return {folder_.get(), archive_.get(), memory_.get()}; }

  // The PNG entry needs its explicit length of 10: built from a plain C string it would stop at
  // the first zero byte, after four characters. The empty entry checks that no content is still a
  // successful read.
  const std::vector<Entry> files_ = {
      {"scenes/a.scene.json", R"({"scene": "A", "objects": []})"},
      {"textures/bin.png", std::string("\x89PNG\0\r\n\x1a\0\xff", 10)},
      {"data/empty.json", ""},
      {"deep/er/and/deeper.txt", "deep"},
  };
  // Declared before the sources, so it is destroyed after them and outlives whatever they hold
  // open in the folder.
  test::TempFolder dir_{"content-source"};
  std::unique_ptr<FolderContentSource> folder_;
  std::unique_ptr<ContentSource> archive_;
  std::unique_ptr<ContentSource> memory_;
};

TEST_F(ContentSourceTest, FolderAndArchiveGiveTheSameBytesAndTheSameAnswers) {
  ASSERT_NE(archive_, nullptr);
  ASSERT_NE(memory_, nullptr);
  for (const ContentSource* source : Sources()) {
    SCOPED_TRACE(source->name());
    for (const Entry& e : files_) {
      Result<std::string> read = source->Read(e.name);
      ASSERT_TRUE(read) << e.name << ": " << read.error().message;
      EXPECT_EQ(read.value(), e.bytes) << e.name;
      EXPECT_TRUE(source->Exists(e.name)) << e.name;
    }
    // Folders are not files, in either layout; names match exactly.
    for (const char* notAFile : {"scenes", "scenes/", "deep/er", "Scenes/a.scene.json", "scenes/a.scene"}) {
      EXPECT_FALSE(source->Exists(notAFile)) << notAFile;
      EXPECT_FALSE(source->Read(notAFile)) << notAFile;
    }
    Result<std::string> missing = source->Read("scenes/missing.scene.json");
    ASSERT_FALSE(missing);
    // The message has to carry both the path asked for and the source's name, so a failed load can
    // be traced to where it was looked up.
    EXPECT_EQ(missing.error().code, "content.not_found");
    EXPECT_NE(missing.error().message.find("scenes/missing.scene.json"), std::string::npos) << missing.error().message;
    EXPECT_NE(missing.error().message.find(source->name()), std::string::npos) << missing.error().message;
  }
  EXPECT_EQ(folder_->name(), "folder " + (dir_ / "content").string());
  EXPECT_EQ(archive_->name(), "archive " + (dir_ / "content.zip").string());
}

TEST_F(ContentSourceTest, PathsThatCouldLeaveTheContentAreRefusedByEveryBackend) {
  ASSERT_NE(archive_, nullptr);
  ASSERT_NE(memory_, nullptr);
  // A ".." segment is refused even where the path would stay inside, as in "scenes/..", and so are
  // backslashes. The last path is built with length 11 to keep its embedded zero; cut there, it
  // would read as plain "secret".
  const std::string refused[] = {
      "",
      "/etc/passwd",
      "..",
      "../secret",
      "scenes/../../secret",
      "scenes/..",
      "scenes/../secret",
      "a\\..\\secret",
      std::string("secret\0.txt", 11),
  };
  for (const ContentSource* source : Sources()) {
    for (const std::string& path : refused) {
      SCOPED_TRACE(source->name() + ": " + path);
      Result<std::string> read = source->Read(path);
      ASSERT_FALSE(read);
      // The code is bad_path rather than not_found: the path itself is rejected, whether or not a
      // file lies behind it.
      EXPECT_EQ(read.error().code, "resources.bad_path");
      EXPECT_FALSE(source->Exists(path));
    }
  }
  // Dots alone are no reason to refuse: only a segment that is exactly ".." counts, so "..." and
  // "..a" are ordinary names and "." is allowed.
  for (const char* path : {"a/b", "...", "..a/b..", "a/./b", ".hidden"}) {
    EXPECT_TRUE(ContentSource::CheckPath(path).ok()) << path;
  }
}

TEST(ContentSourceLimits, AFileLargerThanTheBoundIsRefusedUnread) {
  test::TempFolder dir("content-source-large");
  // One byte past the bound, the smallest size that must be refused.
  const std::size_t over = ContentSource::kMaxFileBytes + 1;
  {
    // A sparse file: the size is what counts, not what the disk holds.
    WriteBytes(dir / "content" / "big.bin", "");
    fs::resize_file(dir / "content" / "big.bin", over);
    Result<std::string> read = FolderContentSource(dir / "content").Read("big.bin");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, "content.too_large");
  }
  {
    // Zeros deflate to a few kilobytes: the archive is small, the entry is not.
    WriteArchive(dir / "big.zip", {{"big.bin", std::string(over, '\0')}, {"small.txt", "ok"}});
    EXPECT_LT(fs::file_size(dir / "big.zip"), std::uintmax_t{1} << 20);
    auto archive = OpenArchive(dir / "big.zip");
    ASSERT_NE(archive, nullptr);
    Result<std::string> read = archive->Read("big.bin");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().code, "content.too_large");
    // Refusing one entry does not spoil the archive; its other entries can still be read.
    EXPECT_EQ(archive->Read("small.txt").value(), "ok");
  }
}

TEST(ContentSourceLimits, DamagedArchivesAreRefused) {
  test::TempFolder dir("content-source-damaged");
  // Stored, not deflated, so the marker text appears literally in the archive file and can be
  // found below.
  const std::vector<Entry> entries = {{"a.txt", "MARKER-OF-THE-FIRST-ENTRY", true}, {"b.txt", "second", true}};
  WriteArchive(dir / "good.zip", entries);
  const std::string good = ReadWholeFile(dir / "good.zip").value();

  // A zip keeps its directory at the end, so cutting off the second half loses it, while dropping
  // the last 22 bytes removes just the end record, which is that long when the archive has no
  // comment.
  const struct {
    const char* name;
    std::string bytes;
  } unopenable[] = {
      {"empty.zip", ""},
      {"text.zip", "this is not an archive"},
      {"cut.zip", good.substr(0, good.size() / 2)},
      {"no_directory.zip", good.substr(0, good.size() - 22)},  // without the end record
  };
  for (const auto& c : unopenable) {
    WriteBytes(dir / c.name, c.bytes);
    auto opened = OpenContentArchive(dir / c.name);
    ASSERT_FALSE(opened) << c.name;
    EXPECT_EQ(opened.error().code, "content.archive") << c.name;
    EXPECT_NE(opened.error().message.find(c.name), std::string::npos) << opened.error().message;
    // In memory there is no file to name, so the caller's label must appear in the error instead.
    auto inMemory = OpenContentArchiveBytes(c.bytes, c.name);
    ASSERT_FALSE(inMemory) << c.name;
    EXPECT_EQ(inMemory.error().code, "content.archive") << c.name;
    EXPECT_NE(inMemory.error().message.find(c.name), std::string::npos) << inMemory.error().message;
  }
  EXPECT_EQ(OpenContentArchive(dir / "nowhere.zip").error().code, "content.archive");

  // Damaged data behind intact headers: the checksum catches it when the entry is read.
  std::string damaged = good;
  const std::size_t at = damaged.find("MARKER");
  ASSERT_NE(at, std::string::npos);
  // Swapping one letter keeps the length, so every offset and size in the headers still holds and
  // the archive opens; only the CRC of a.txt no longer matches.
  damaged[at] = 'N';
  WriteBytes(dir / "damaged.zip", damaged);
  auto archive = OpenArchive(dir / "damaged.zip");
  ASSERT_NE(archive, nullptr);
  Result<std::string> read = archive->Read("a.txt");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, "content.read");
  EXPECT_NE(read.error().message.find("a.txt"), std::string::npos) << read.error().message;
  // The damage stays confined to its own entry.
  EXPECT_EQ(archive->Read("b.txt").value(), "second");
}

TEST(ContentSourceLimits, AnArchiveWithTooManyEntriesIsRefused) {
  test::TempFolder dir("content-source-many");
  std::vector<Entry> entries;
  // `<=` makes one entry more than the limit: with 65536 allowed, names "0" to "65536" give the
  // 65537 expected in the message. Empty contents keep the archive quick to write.
  for (std::size_t i = 0; i <= kMaxContentArchiveEntries; ++i) entries.push_back({std::to_string(i), "", true});
  WriteArchive(dir / "many.zip", entries);
  auto opened = OpenContentArchive(dir / "many.zip");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().code, "content.archive");
  EXPECT_NE(opened.error().message.find("65537 entries"), std::string::npos) << opened.error().message;
}

TEST(ContentSourceOpen, AFolderIsReadAsAFolderAndAnyOtherFileAsAnArchive) {
  test::TempFolder dir("content-source-open");
  WriteBytes(dir / "content" / "x.txt", "folder");
  WriteArchive(dir / "content.zip", {{"x.txt", "archive"}});
  // Each word serves twice: it is the content of x.txt and the start of the source's name, so the
  // name shows which kind was opened and the bytes show that it reads the right place.
  for (const auto& [path, bytes] : {std::pair{dir / "content", "folder"}, std::pair{dir / "content.zip", "archive"}}) {
    auto opened = OpenContentSource(path);
    ASSERT_TRUE(opened) << opened.error().message;
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(opened.value()->name().rfind(bytes, 0), 0U) << opened.value()->name();
    EXPECT_EQ(opened.value()->Read("x.txt").value(), bytes);
  }
}

}  // namespace
}  // namespace host
