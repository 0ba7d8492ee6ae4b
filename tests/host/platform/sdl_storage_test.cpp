// The SDL side of storage and content: the content archive read whole through SDL's file reader
// (the path Android's packaged assets take) gives what the file reader gives, damaged or missing
// archives are refused with the file named, and SDL's preference folder lands under
// $XDG_DATA_HOME on the desktop.
#include "host_backends/sdl_storage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/temp_folder.h"
#include "host/storage/data_folder.h"

namespace host {
namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

TEST(SdlContentArchive, ReadsThePackedContentAsTheFileReaderDoes) {
  const fs::path archive = STAMP_CONTENT_ARCHIVE;
  auto viaSdl = sdl::OpenSdlContentArchive(archive.string());
  ASSERT_TRUE(viaSdl) << viaSdl.error().message;
  auto viaFile = OpenContentArchive(archive);
  ASSERT_TRUE(viaFile) << viaFile.error().message;
  for (const char* path : {"scenes/game.scene.json", "scenes/sample.scene.json"}) {
    Result<std::string> a = viaSdl.value()->Read(path);
    ASSERT_TRUE(a) << path << ": " << a.error().message;
    EXPECT_EQ(a.value(), viaFile.value()->Read(path).value()) << path;
  }
  EXPECT_EQ(viaSdl.value()->Read("scenes/nowhere.json").error().code, "content.not_found");
  EXPECT_EQ(viaSdl.value()->Read("../content.zip").error().code, "resources.bad_path");
}

TEST(SdlContentArchive, MissingAndDamagedArchivesAreRefusedWithTheirName) {
  test::TempFolder dir("sdl-content");
  WriteBytes(dir / "text.zip", "PK this is no archive");
  WriteBytes(dir / "empty.zip", "");
  for (const fs::path& file : {dir / "nowhere.zip", dir / "text.zip", dir / "empty.zip"}) {
    auto opened = sdl::OpenSdlContentArchive(file.string());
    ASSERT_FALSE(opened) << file;
    EXPECT_EQ(opened.error().code, "content.archive") << file;
    EXPECT_NE(opened.error().message.find(file.string()), std::string::npos) << opened.error().message;
  }
}

TEST(SdlPrefPath, IsUnderTheDataHomeAndLeavesTheDesktopDefaultAlone) {
  test::TempFolder home("sdl-pref");
  ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
  const fs::path pref = sdl::SdlPrefPath("stamp-pref-test");
  EXPECT_EQ(pref.string().rfind(home.path().string(), 0), 0U) << pref;
  EXPECT_NE(pref.string().find("stamp-pref-test"), std::string::npos) << pref;
  EXPECT_TRUE(fs::is_directory(pref)) << pref;
  // The desktop keeps its own folder: configuring the platform changes nothing off Android.
  AppSetup setup;
  sdl::ConfigurePlatform(setup);
  EXPECT_FALSE(setup.openContent);
  EXPECT_EQ(DataFolder::DefaultForApp("stamp-pref-test"), home.path() / "stamp-pref-test");
}

}  // namespace
}  // namespace host
