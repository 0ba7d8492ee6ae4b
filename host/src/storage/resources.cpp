#include "host/storage/resources.h"

#include <array>
#include <utility>

#include <fmt/format.h>

#include "host/core/log.h"
#include "host/storage/atomic_file.h"

namespace host {
namespace {

std::filesystem::path& Root() {
  static std::filesystem::path root = "content";
  return root;
}

}  // namespace

void Resources::SetContentRoot(std::filesystem::path root) { Root() = std::move(root); }

const std::filesystem::path& Resources::ContentRoot() { return Root(); }

Status Resources::CheckContentPath(std::string_view contentPath) {
  auto refuse = [&](std::string_view why) {
    // The path may hold NUL bytes and control characters; the log gets it escaped.
    return Status::Fail("resources.bad_path", fmt::format("content path {:?} refused: {}", contentPath, why));
  };
  if (contentPath.empty()) return refuse("empty");
  if (contentPath.front() == '/') return refuse("absolute");
  if (contentPath.find('\\') != std::string_view::npos) return refuse("backslash (use '/')");
  if (contentPath.find('\0') != std::string_view::npos) return refuse("NUL byte");
  std::string_view rest = contentPath;
  for (;;) {
    const std::size_t slash = rest.find('/');
    if (rest.substr(0, slash) == "..") return refuse("'..' component");
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return Status::Ok();
}

Result<std::filesystem::path> Resources::TryResolve(std::string_view contentPath) {
  if (Status checked = CheckContentPath(contentPath); !checked) {
    Log::Warning("{}: {}", checked.error().code, checked.error().message);
    return checked.error();
  }
  return Root() / contentPath;
}

std::filesystem::path Resources::Resolve(std::string_view contentPath) {
  Result<std::filesystem::path> resolved = TryResolve(contentPath);
  return resolved ? std::move(resolved).value() : std::filesystem::path();
}

Result<std::string> Resources::LoadText(std::string_view resourcePath) {
  if (Status checked = CheckContentPath(resourcePath); !checked) {
    Log::Warning("{}: {}", checked.error().code, checked.error().message);
    return checked.error();
  }
  const std::filesystem::path base = Root() / "resources" / resourcePath;
  for (const char* extension : std::array{"", ".txt", ".json"}) {
    std::filesystem::path candidate = base;
    candidate += extension;
    if (!FileExists(candidate)) continue;
    Result<std::string> text = ReadWholeFile(candidate);
    if (!text) Log::Warning("{}: {}", text.error().code, text.error().message);
    return text;
  }
  Error missing{"resources.not_found",
                fmt::format("no resource {} (tried {} with \"\", \".txt\", \".json\")", resourcePath, base.string())};
  Log::Warning("{}: {}", missing.code, missing.message);
  return missing;
}

}  // namespace host
