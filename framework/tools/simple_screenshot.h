#pragma once
// SimpleScreenshot: a keyboard-driven capture tool for making store pictures. stopTimeKey freezes
// and unfreezes game time (time scale 0 / 1); screenshotKey saves the current frame, at the
// screen's resolution, as "<location>/<prefix text>_<fileName>.png" inside the app's data folder
// (the prefix only labels the file; the same name is overwritten on each capture). The host's
// ScreenCapture service writes the file after the frame is drawn and logs its path.
//
// The keys are read in development builds only: a build configured with STAMP_DEV_TOOLS off
// compiles the key handling out (the component still loads from content, and says once that its
// keys are off); ToggleTime and TakeScreenshot stay callable from code (ToggleTime also by name).
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/input/key_code.h"
#include "host/scene/component.h"

namespace host {
class Input;
}

namespace Orvane {

class SimpleScreenshot : public host::Component {
 public:
  enum class Prefix : std::int32_t {
    None = 0,
    Icon = 1,
    Screenshot1284x2778 = 2,
    Screenshot1242x2208 = 3,
    Screenshot2048x2732 = 4,
  };
  // The label a prefix puts into a file name; empty for None and for any value outside the list.
  static std::string_view PrefixText(Prefix prefix);
  // True when this build reads the keys (STAMP_DEV_TOOLS on).
  static bool KeysCompiledIn();

  // Design-time settings.
  std::string location;  // folder inside the data folder ("" for the data folder itself)
  Prefix prefix = Prefix::None;
  std::string fileName;
  host::KeyCode stopTimeKey = host::KeyCode::S;
  host::KeyCode screenshotKey = host::KeyCode::C;
  bool isTimeStopped = false;  // game time is frozen by this tool

  // location + "/" + prefix text + "_" + fileName + ".png", as the settings give it.
  std::string CaptureName() const;
  // The capture's file inside the data folder; empty, with the error "tools.screenshot_path", when
  // location or fileName would leave that folder (an absolute path, "..") or fileName is a path.
  std::filesystem::path CapturePath() const;

  // Freezes game time when this tool has not, else sets the time scale back to 1; flips isTimeStopped.
  void ToggleTime();
  // Asks the host to capture this frame to CapturePath() (creating its folder); false when refused.
  bool TakeScreenshot();

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<SimpleScreenshot>& t);

 private:
  host::Input* input_ = nullptr;
};

}  // namespace Orvane

namespace host {
template <>
struct EnumNames<Orvane::SimpleScreenshot::Prefix> {
  static std::vector<std::pair<const char*, int>> Get() {
    return {
        {"None", 0}, {"Icon", 1}, {"Screenshot1284x2778", 2}, {"Screenshot1242x2208", 3}, {"Screenshot2048x2732", 4}};
  }
};
}  // namespace host
