/*
 * Loads a text resource from a content source by a path that may leave out its extension. The path
 * is checked, then looked up under resources/, and each failure is both logged and returned.
 */
#include "host/storage/resources.h"

#include <array>

#include <fmt/format.h>

#include "host/content/content_source.h"
#include "host/core/log.h"

namespace host {

Result<std::string> Resources::LoadText(const ContentSource& content, std::string_view resourcePath) {
  if (Status checked = ContentSource::CheckPath(resourcePath); !checked) {
    Log::Warning("{}: {}", checked.error().code, checked.error().message);
    return checked.error();
  }
  const std::string base = "resources/" + std::string(resourcePath);
  // For "levels/one" this tries resources/levels/one, then the same with .txt, then with .json.
  // The first one that exists decides: if reading it fails, the error is returned without trying
  // the others.
  for (const char* extension : std::array{"", ".txt", ".json"}) {
    const std::string candidate = base + extension;
    if (!content.Exists(candidate)) continue;
    Result<std::string> text = content.Read(candidate);
    if (!text) Log::Warning("{}: {}", text.error().code, text.error().message);
    return text;
  }
  Error missing{"resources.not_found", fmt::format("no resource {} (tried {} in {} with \"\", \".txt\", \".json\")",
                                                   resourcePath, base, content.name())};
  Log::Warning("{}: {}", missing.code, missing.message);
  return missing;
}

}  // namespace host
