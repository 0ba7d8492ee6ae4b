#pragma once
// Files of the content folder by content path: "a/b" style, relative, forward slashes. Paths can
// come from content files and the command line, so none may leave the content folder: absolute
// paths, ".." components, backslashes and NUL bytes are refused ("resources.bad_path").
#include <filesystem>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace host {

class Resources {
 public:
  // The content folder (--content). Defaults to "content" under the working folder. Set it at
  // start-up, before loading anything.
  static void SetContentRoot(std::filesystem::path root);
  static const std::filesystem::path& ContentRoot();

  // The text of <root>/resources/<resourcePath>, trying the path as given, then with ".txt", then
  // with ".json". "resources.bad_path", "resources.not_found" or a read error, each logged once.
  static Result<std::string> LoadText(std::string_view resourcePath);

  // <root>/<contentPath> for scenes, prefabs and assets, with no extension guessing; whether the
  // file exists is not checked. "resources.bad_path" (logged) when the path is refused.
  static Result<std::filesystem::path> TryResolve(std::string_view contentPath);

  // As TryResolve, for callers that only need a path: an empty path when refused.
  static std::filesystem::path Resolve(std::string_view contentPath);

  // Ok when `contentPath` is acceptable as a content path; never logs.
  static Status CheckContentPath(std::string_view contentPath);
};

}  // namespace host
