// stampgame: the game's executable.
#include <cstdio>
#include <filesystem>

#include "demo_components.h"
#include "host/app/command_line.h"
#include "host/app/main_loop.h"
#include "host_backends/headless_platform.h"

namespace {

std::vector<std::filesystem::path> ContentCandidates(const char* argv0) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
  const auto dir = ec ? std::filesystem::path(argv0).parent_path() : exe.parent_path();
  out.push_back(dir / "content");
  out.push_back(dir / ".." / "share" / "stampgame" / "content");
  out.emplace_back(STAMP_SOURCE_CONTENT_DIR);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  host::ParsedCommandLine cl = host::ParseCommandLine(argc, argv);
  if (cl.exitCode) return *cl.exitCode;
  const host::AppOptions& o = cl.options;
  if (o.autoplay || o.levels >= 0 || !o.screenshot.empty() || o.screenshotAt >= 0) {
    std::fprintf(stderr, "stampgame: --autoplay, --levels and --screenshot are not available yet\n");
    return host::kExitBadArguments;
  }
  if (!o.headless) {
    std::fprintf(stderr, "stampgame: this build has no window backend yet: playing headless.\n");
  }
  host::AppSetup setup;
  setup.registerTypes = [] { demo::RegisterDemoComponents(); };
  setup.defaultScene = "scenes/sample.scene.json";
  setup.contentCandidates = ContentCandidates(argv[0]);
  // Modules in attach order: physics; rendering; input, user interface and audio.
  host::HeadlessPlatform platform;
  return host::RunApp(o, setup, platform);
}
