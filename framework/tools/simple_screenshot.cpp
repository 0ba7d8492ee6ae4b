/*
 * Builds a capture path from the settings, checks that it stays in the data folder, and asks the
 * host's capture service to save the frame there. Update maps the two keys to ToggleTime and
 * TakeScreenshot, using the input service that Awake looked up. CapturePath signals a refused path
 * by returning an empty one, which TakeScreenshot turns into false.
 */
#include "framework/tools/simple_screenshot.h"

#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/world.h"
#include "host/storage/atomic_file.h"
#include "host/storage/data_folder.h"
#include "host/storage/screen_capture.h"

// The build sets STAMP_DEV_TOOLS to 0 or 1 (the top-level option of the same name); a file
// compiled without it reads the keys.
#ifndef STAMP_DEV_TOOLS
#define STAMP_DEV_TOOLS 1
#endif

namespace Orvane {

namespace {

// A relative path that stays inside its base: no root, no "..".
bool StaysInside(const std::filesystem::path& p) {
  // Both tests are needed: on Windows "C:shots" has a root name but no root directory, and
  // "/shots" has a root directory but no root name.
  if (p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole path parts, so a folder called "a..b" passes, while "shots/../icons" is refused
  // even though it would resolve inside the base.
  for (const auto& part : p) {
    if (part == "..") return false;
  }
  return true;
}

}  // namespace

std::string_view SimpleScreenshot::PrefixText(Prefix p) {
  switch (p) {
    case Prefix::Icon:
      return "Icon";
    case Prefix::Screenshot1284x2778:
      return "1284x2778";
    case Prefix::Screenshot1242x2208:
      return "1242x2208";
    case Prefix::Screenshot2048x2732:
      return "2048x2732";
    case Prefix::None:
      break;
  }
  return "";
}

bool SimpleScreenshot::KeysCompiledIn() { return STAMP_DEV_TOOLS != 0; }

std::string SimpleScreenshot::CaptureName() const {
  // With location "shots", prefix Icon and fileName "a" this gives "shots/Icon_a.png"; with None
  // the underscore stays, as in "shots/_a.png". An empty location leaves a leading slash, so
  // CapturePath joins the parts itself and uses this text only in its error.
  return location + "/" + std::string(PrefixText(prefix)) + "_" + fileName + ".png";
}

std::filesystem::path SimpleScreenshot::CapturePath() const {
  const std::filesystem::path folder(location);
  const std::string file = std::string(PrefixText(prefix)) + "_" + fileName + ".png";
  // Both kinds of slash are refused on every platform, so the same settings are accepted or
  // rejected alike everywhere.
  const bool fileIsName = fileName.find_first_of("/\\") == std::string::npos && fileName != ".." && fileName != ".";
  if (!StaysInside(folder) || !fileIsName) {
    host::Log::Error("tools.screenshot_path: '{}': {} leaves the data folder; no capture", gameObject().name(),
                     CaptureName());
    return {};
  }
  return host::DataFolder::Get() / folder / file;
}

void SimpleScreenshot::ToggleTime() {
  host::Time& time = world().time();
  // The scale is chosen from the old flag, so the flip must come after: false sets scale 0 and
  // then becomes true.
  time.SetTimeScale(isTimeStopped ? 1.0f : 0.0f);
  isTimeStopped = !isTimeStopped;
}

bool SimpleScreenshot::TakeScreenshot() {
  const std::filesystem::path path = CapturePath();
  if (path.empty()) return false;
  host::ScreenCapture& capture = world().OwnedService<host::ScreenCapture>();
  // Tested before EnsureFolder, so a host that cannot capture leaves no new folder behind.
  if (!capture.canCapture()) return capture.CaptureScreenshot(path);  // refused, with its warning
  if (host::Status s = host::EnsureFolder(path.parent_path()); !s) {
    host::Log::Error("tools.screenshot_folder: cannot make {}: {}", path.parent_path().string(), s.error().message);
    return false;
  }
  return capture.CaptureScreenshot(path);
}

void SimpleScreenshot::Awake() {
  input_ = world().GetService<host::Input>();
  if (!KeysCompiledIn()) {
    host::Log::Info("tools.dev_keys_off: '{}': this build reads no screenshot keys", gameObject().name());
  }
}

void SimpleScreenshot::Update() {
#if STAMP_DEV_TOOLS
  // Without an input service the keys do nothing, but both methods can still be called from code.
  if (input_ == nullptr) return;
  if (input_->GetKeyDown(stopTimeKey)) ToggleTime();
  // The keys are tested independently, so pressing both in one frame toggles time first and then
  // requests the capture.
  if (input_->GetKeyDown(screenshotKey)) TakeScreenshot();
#endif
}

void SimpleScreenshot::Describe(host::TypeBuilder<SimpleScreenshot>& t) {
  t.Field("location", &SimpleScreenshot::location);
  t.Field("prefix", &SimpleScreenshot::prefix);
  t.Field("fileName", &SimpleScreenshot::fileName);
  t.Field("stopTimeKey", &SimpleScreenshot::stopTimeKey);
  t.Field("screenshotKey", &SimpleScreenshot::screenshotKey);
  t.Field("isTimeStopped", &SimpleScreenshot::isTimeStopped);
  t.Call("ToggleTime", &SimpleScreenshot::ToggleTime);
}

}  // namespace Orvane
