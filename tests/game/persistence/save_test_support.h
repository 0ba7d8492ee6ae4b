#pragma once
// A temporary data folder and content folder per test, for the save file's tests.
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/storage/atomic_file.h"
#include "host/storage/data_folder.h"
#include "host/content/content_source.h"
#include "host/scene/world.h"

namespace savetest {

namespace fs = std::filesystem;

class Folders {
 public:
  explicit Folders(const char* what) {
    static std::atomic<int> counter{0};
    root_ = fs::temp_directory_path() / fmt::format("save-{}-{}-{}", what, ::getpid(), counter++);
    fs::remove_all(root_);
    fs::create_directories(data());
    fs::create_directories(content() / "data");
    source_ = std::make_unique<host::FolderContentSource>(content());
    host::DataFolder::Set(data());
  }
  ~Folders() {
    host::DataFolder::Set({});
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  // Makes the content folder the world's content source (the default record is read from it).
  void ServeContent(host::World& world) const { world.SetService<host::ContentSource>(source_.get()); }
  const host::ContentSource& source() const { return *source_; }

  fs::path data() const { return root_ / "data"; }
  fs::path content() const { return root_ / "content"; }
  fs::path saveFile() const { return data() / "SavedData.json"; }
  fs::path backupFile() const { return data() / "SavedData.json.bak"; }

  // The text of a data-folder file; "<none>" when it does not exist.
  std::string Read(const fs::path& p) const {
    auto r = host::ReadWholeFile(p);
    return r ? r.value() : std::string("<none>");
  }
  void Write(const fs::path& p, const std::string& text) const { (void)host::WriteFileAtomic(p, text); }
  // Names in the data folder that start with `prefix`.
  std::vector<fs::path> Named(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(data())) {
      if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
    }
    return out;
  }

 private:
  fs::path root_;
  std::unique_ptr<host::FolderContentSource> source_;
};

// A record in the file format with this income and nothing else.
inline std::string Record(int income) {
  return fmt::format(R"({{"income":{},"savedUpgrades":[],"savedStampingZones":[]}})", income);
}

}  // namespace savetest
