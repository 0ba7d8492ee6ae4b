/*
 * Reads and writes the screenshot settings as JSON and declares the component's fields. The list
 * reader checks the length and passes each item to the single-configuration reader, which checks
 * keys and sizes. Each level puts its own key or index in front of an error, so the final message
 * shows where the fault lies. Both readers fill a local value and assign it only on success.
 */
#include "framework/tools/screen_shot_helper.h"

namespace host {

using Configuration = Orvane::ScreenShotHelper::ScreenShotConfiguration;

Status FieldTraits<Configuration>::Read(Configuration& v, const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    return field_detail::Fail("expected {\"width\": ..., \"height\": ..., \"destinationFolder\": ...}, found " +
                              field_detail::JsonKind(j));
  }
  // Keys that are absent keep the defaults of this fresh value: 0 for a side, an empty string for
  // the folder. On failure v stays as it was.
  Configuration read;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (key == "width" || key == "height") {
      // Both sides share one branch; the reference selects the member to fill, and key supplies
      // the name for the messages.
      int& side = key == "width" ? read.width : read.height;
      if (Status s = FieldTraits<int>::Read(side, it.value(), ctx); !s)
        return field_detail::Fail(key + ": " + s.error().message);
      // Both ends are allowed: 16384 passes, while 16385 gives "width: 16385 is outside 0..16384".
      if (side < 0 || side > Orvane::ScreenShotHelper::kMaxSide) {
        return field_detail::Fail(key + ": " + std::to_string(side) + " is outside 0.." +
                                  std::to_string(Orvane::ScreenShotHelper::kMaxSide));
      }
    } else if (key == "destinationFolder") {
      if (Status s = FieldTraits<std::string>::Read(read.destinationFolder, it.value(), ctx); !s) {
        return field_detail::Fail(key + ": " + s.error().message);
      }
    } else {
      return field_detail::Fail("unknown key '" + key + "'");
    }
  }
  v = std::move(read);
  return Status::Ok();
}

nlohmann::json FieldTraits<Configuration>::Write(const Configuration& v) {
  // Every inner pair starts with a string, so nlohmann::json builds an object from this list, not
  // an array.
  return {{"width", v.width}, {"height", v.height}, {"destinationFolder", v.destinationFolder}};
}

Status FieldTraits<std::vector<Configuration>>::Read(std::vector<Configuration>& v, const nlohmann::json& j,
                                                     ReadContext& ctx) {
  if (!j.is_array()) return field_detail::Fail("expected a list, found " + field_detail::JsonKind(j));
  // Checked before the vector is allocated, so an oversized list costs no memory here.
  if (j.size() > Orvane::ScreenShotHelper::kMaxConfigurations) {
    return field_detail::Fail("at most " + std::to_string(Orvane::ScreenShotHelper::kMaxConfigurations) +
                              " configurations, found " + std::to_string(j.size()));
  }
  std::vector<Configuration> out(j.size());
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (Status s = FieldTraits<Configuration>::Read(out[i], j[i], ctx); !s) {
      // The index counts from zero: a height of -5 in the second entry gives "item 1: height: -5
      // is outside 0..16384".
      return field_detail::Fail("item " + std::to_string(i) + ": " + s.error().message);
    }
  }
  v = std::move(out);
  return Status::Ok();
}

nlohmann::json FieldTraits<std::vector<Configuration>>::Write(const std::vector<Configuration>& v) {
  // Starts as an explicit array because a default json value is null; an empty list is thus
  // written as [].
  nlohmann::json a = nlohmann::json::array();
  for (const auto& c : v) a.push_back(FieldTraits<Configuration>::Write(c));
  return a;
}

}  // namespace host

namespace Orvane {

void ScreenShotHelper::Describe(host::TypeBuilder<ScreenShotHelper>& t) {
  t.Field("screenShotConfigurations", &ScreenShotHelper::screenShotConfigurations);
  t.Field("captureKeyCode", &ScreenShotHelper::captureKeyCode);
  t.Field("overcanvasPositionOffset", &ScreenShotHelper::overcanvasPositionOffset);
}

}  // namespace Orvane
