// Feeds arbitrary bytes to the save file's reader. What it accepts must write back in the one-line
// format and read again to the same text; the restoring check must answer for any record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/persistence/saved_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = SavedData::Parse(bytes);
  if (!parsed) {
    if (parsed.error().code != "save.corrupt" || parsed.error().message.empty()) std::abort();
    return 0;
  }
  const SavedData& record = parsed.value();
  const std::string text = record.Serialize();
  if (text.find('\n') != std::string::npos) std::abort();  // one line, whatever the names hold
  auto again = SavedData::Parse(text);
  if (!again || again.value().Serialize() != text) std::abort();
  for (const auto& zone : record.savedStampingZones()) {
    (void)SavedData::CheckStampedIndexes(zone.name, zone.stampedIndexes, static_cast<std::int64_t>(size));
  }
  return 0;
}
