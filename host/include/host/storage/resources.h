#pragma once
// Text assets under "resources/" of the content, read through a ContentSource (the world's
// service in the game). Path checks are the content source's ("resources.bad_path").
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace host {

class ContentSource;

class Resources {
 public:
  // The text of resources/<resourcePath>, trying the path as given, then with ".txt", then with
  // ".json". "resources.bad_path", "resources.not_found" or a read error, each logged once.
  static Result<std::string> LoadText(const ContentSource& content, std::string_view resourcePath);
};

}  // namespace host
