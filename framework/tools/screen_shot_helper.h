#pragma once
// ScreenShotHelper: the settings of an editor-side tool that captures the screen at several store
// sizes. The game only stores them; the component has no behaviour of its own.
#include <string>
#include <vector>

#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/core/vector3.h"
#include "host/input/key_code.h"
#include "host/scene/component.h"

namespace Orvane {

class ScreenShotHelper : public host::Component {
 public:
  struct ScreenShotConfiguration {
    int width = 0;   // pixels
    int height = 0;  // pixels
    std::string destinationFolder;
  };
  // Sizes a helper takes from content; pixels per side and list length, checked where read.
  static constexpr int kMaxSide = 16384;
  static constexpr std::size_t kMaxConfigurations = 64;

  // Design-time settings.
  std::vector<ScreenShotConfiguration> screenShotConfigurations;
  host::KeyCode captureKeyCode = host::KeyCode::Backslash;
  host::Vector3 overcanvasPositionOffset{9999, 9999, 9999};

  static void Describe(host::TypeBuilder<ScreenShotHelper>& t);
};

}  // namespace Orvane

namespace host {

// {"width": int, "height": int, "destinationFolder": string}; sides 0..kMaxSide, other keys refused.
template <>
struct FieldTraits<Orvane::ScreenShotHelper::ScreenShotConfiguration> {
  static std::string Name() { return "screenshot configuration"; }
  static Status Read(Orvane::ScreenShotHelper::ScreenShotConfiguration& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::ScreenShotHelper::ScreenShotConfiguration& v);
  static void Copy(Orvane::ScreenShotHelper::ScreenShotConfiguration& d,
                   const Orvane::ScreenShotHelper::ScreenShotConfiguration& s, const RemapTable&) {
    d = s;
  }
};

// The list, at most kMaxConfigurations long.
template <>
struct FieldTraits<std::vector<Orvane::ScreenShotHelper::ScreenShotConfiguration>> {
  using V = Orvane::ScreenShotHelper::ScreenShotConfiguration;
  static std::string Name() { return "list of screenshot configuration"; }
  static Status Read(std::vector<V>& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const std::vector<V>& v);
  static void Copy(std::vector<V>& d, const std::vector<V>& s, const RemapTable&) { d = s; }
};

}  // namespace host
