#include "host/app/summary.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

#include "host/storage/atomic_file.h"

namespace host {
double PeakMemoryMegabytes() {
  rusage u{};
  if (getrusage(RUSAGE_SELF, &u) != 0) return 0;
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

nlohmann::json BuildSummary(const RunFigures& f) {
  nlohmann::json j;
  j["scene"] = f.scene;
  j["seed"] = f.seed;
  j["frames"] = f.frames;
  j["game_seconds"] = f.gameSeconds;
  j["wall_seconds"] = f.wallSeconds;
  j["frame_ms"] = {{"median", Percentile(f.frameMs, 0.5)},
                   {"p99", Percentile(f.frameMs, 0.99)},
                   {"max", f.frameMs.empty() ? 0.0 : *std::max_element(f.frameMs.begin(), f.frameMs.end())}};
  j["peak_memory_mb"] = PeakMemoryMegabytes();
  return j;
}

Status WriteSummary(const nlohmann::json& summary, const std::string& target) {
  const std::string text = summary.dump(2) + "\n";
  if (target == "-") {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return Status::Ok();
  }
  return WriteFileAtomic(target, text);
}

}  // namespace host
