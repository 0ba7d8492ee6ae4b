// Feeds arbitrary bytes to the preference store's reader; what it accepts must write back and
// read again to the same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/storage/preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto parsed = host::PreferenceStore::Parse(bytes);
  if (!parsed) return 0;
  const std::string again = host::PreferenceStore::Serialize(parsed.value());
  auto reparsed = host::PreferenceStore::Parse(again);
  if (!reparsed || host::PreferenceStore::Serialize(reparsed.value()) != again) std::abort();
  return 0;
}
