/*
 * Turns a JSON settings file into AdsSettings, strictly: the first problem found ends the parse
 * with an error that names the file and, where there is one, the member. LoadAdsSettings fetches
 * the text and hands it to ParseAdsSettings, which checks the document as a whole and then passes
 * its members one by one to the small typed readers. Those return nothing on success and an error
 * otherwise. Members left out keep their defaults.
 */
#include "host/services/ads_settings.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "host/content/content_source.h"

namespace host {

namespace {

Error SettingsError(std::string_view fileName, std::string_view member, std::string_view what) {
  return Error{"ads.settings", fmt::format("ads.settings: {}: member '{}': {}", fileName, member, what)};
}

// Reads a number member into `out`; `min`/`max` bound it (inclusive).
std::optional<Error> ReadSeconds(const nlohmann::json& v, std::string_view file, std::string_view name, float& out,
                                 float min, float max) {
  if (!v.is_number()) return SettingsError(file, name, "expected a number");
  const double d = v.get<double>();
  // The test is made on the double, before narrowing, and is phrased as a negation so that a NaN,
  // which fails both comparisons, is refused too.
  if (!(d >= min && d <= max)) return SettingsError(file, name, fmt::format("must be within {} and {}", min, max));
  out = static_cast<float>(d);
  return std::nullopt;
}

std::optional<Error> ReadString(const nlohmann::json& v, std::string_view file, std::string_view name,
                                std::string& out) {
  if (!v.is_string()) return SettingsError(file, name, "expected a string");
  out = v.get<std::string>();
  // `out` has already been overwritten here; that does not matter because the caller drops the
  // settings on an error.
  if (out.empty()) return SettingsError(file, name, "must not be empty");
  return std::nullopt;
}

// Matching is exact and case-sensitive; a value that is not a string ends in the same error as an
// unknown word.
std::optional<Error> ReadReadiness(const nlohmann::json& v, std::string_view file, std::string_view name,
                                   AdReadiness& out) {
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    if (s == "simulated") {
      out = AdReadiness::Simulated;
      return std::nullopt;
    }
    if (s == "always") {
      out = AdReadiness::Always;
      return std::nullopt;
    }
    if (s == "never") {
      out = AdReadiness::Never;
      return std::nullopt;
    }
  }
  return SettingsError(file, name, "expected \"simulated\", \"always\" or \"never\"");
}

}  // namespace

Result<AdsSettings> ParseAdsSettings(std::string_view json, std::string_view fileName) {
  // The JSON reader keeps only the last of repeated members; a strict file names each one once.
  std::set<std::string, std::less<>> seen;
  std::optional<std::string> repeated;
  const auto noteKeys = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    // Depth 1 means the names of the outermost object; names inside nested values are not
    // compared. The first repeat found is the one kept for the message.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string() && !repeated) {
      if (!seen.insert(parsed.get<std::string>()).second) repeated = parsed.get<std::string>();
    }
    // True tells the parser to keep the value: this callback watches and filters nothing out.
    return true;
  };
  // With exceptions off, broken text comes back as a discarded value, which must be tested before
  // anything else is read from it.
  nlohmann::json doc = nlohmann::json::parse(json, noteKeys, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Error{"ads.settings", fmt::format("ads.settings: {}: not valid JSON", fileName)};
  if (repeated) return SettingsError(fileName, *repeated, "given more than once");
  if (!doc.is_object()) return Error{"ads.settings", fmt::format("ads.settings: {}: expected an object", fileName)};
  constexpr float kLong = 3600.0f;  // an hour: anything longer is a typo
  // Starts from the defaults, so `{}` is a valid file that changes nothing.
  AdsSettings s;
  // The object is sorted by name, not by position in the file: if both `seed` and `fillRate` are
  // bad, `fillRate` is the one reported.
  for (const auto& [key, value] : doc.items()) {
    std::optional<Error> e;
    if (key == "runtimeInitializeDelay") {
      e = ReadSeconds(value, fileName, key, s.runtimeInitializeDelay, 0, kLong);
    } else if (key == "advertisingInitializeDelay") {
      e = ReadSeconds(value, fileName, key, s.advertisingInitializeDelay, 0, kLong);
    } else if (key == "loadDelay") {
      e = ReadSeconds(value, fileName, key, s.loadDelay, 0, kLong);
    } else if (key == "retryDelay") {
      e = ReadSeconds(value, fileName, key, s.retryDelay, 0, kLong);
    } else if (key == "fillRate") {
      // A fraction, not a time; it borrows the range check with bounds 0 and 1.
      e = ReadSeconds(value, fileName, key, s.fillRate, 0, 1);
    } else if (key == "interstitialDuration") {
      e = ReadSeconds(value, fileName, key, s.interstitialDuration, 0, kLong);
    } else if (key == "rewardedDuration") {
      e = ReadSeconds(value, fileName, key, s.rewardedDuration, 0, kLong);
    } else if (key == "interstitialReadiness") {
      e = ReadReadiness(value, fileName, key, s.interstitialReadiness);
    } else if (key == "rewardedReadiness") {
      e = ReadReadiness(value, fileName, key, s.rewardedReadiness);
    } else if (key == "networkName") {
      e = ReadString(value, fileName, key, s.networkName);
    } else if (key == "interstitialPlacement") {
      e = ReadString(value, fileName, key, s.interstitialPlacement);
    } else if (key == "rewardedPlacement") {
      e = ReadString(value, fileName, key, s.rewardedPlacement);
    } else if (key == "seed") {
      // The parser marks 7 as unsigned, but -7 as signed and 7.0 as a float, so the last two are
      // refused.
      if (!value.is_number_unsigned()) {
        e = SettingsError(fileName, key, "expected a non-negative integer");
      } else {
        s.seed = value.get<std::uint64_t>();
      }
    } else {
      // Makes a misspelt name such as `loaddelay` an error, where ignoring it would quietly leave
      // the default in force.
      e = SettingsError(fileName, key, "unknown member");
    }
    if (e) return *e;
  }
  return s;
}

// The content path doubles as the file name in the messages, for read failures and parse errors
// alike.
Result<AdsSettings> LoadAdsSettings(const ContentSource& content, std::string_view contentPath) {
  const Result<std::string> text = content.Read(contentPath);
  if (!text) {
    return Error{"ads.settings",
                 fmt::format("ads.settings: {}: cannot be read ({})", contentPath, text.error().message)};
  }
  return ParseAdsSettings(text.value(), contentPath);
}

}  // namespace host
