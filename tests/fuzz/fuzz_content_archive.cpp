// Feeds arbitrary bytes to the content archive reader as a file. Opening either fails with
// "content.archive" or gives a source whose reads fail with a content code, or give at most the
// per-file bound of a file that Exists agrees is there.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/content/content_source.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("fuzz_content_archive_" + std::to_string(::getpid()) + ".zip");
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto opened = host::OpenContentArchive(file);
  if (!opened) {
    if (opened.error().code != "content.archive" || opened.error().message.empty()) std::abort();
    return 0;
  }
  const host::ContentSource& source = *opened.value();
  // The names the seeds hold (tests/fuzz/corpus/archive), so mutations reach the entry data.
  for (const char* name : {"a.txt", "b.bin", "scenes/s.scene.json", "missing"}) {
    auto read = source.Read(name);
    if (read) {
      if (read.value().size() > host::ContentSource::kMaxFileBytes) std::abort();
      if (!source.Exists(name)) std::abort();
      continue;
    }
    const std::string& code = read.error().code;
    if (code != "content.not_found" && code != "content.read" && code != "content.too_large") std::abort();
  }
  return 0;
}
