// Three autoplayed levels: every vendor that receives level events gets, per level, a started and
// an achieved event in the manager's service order; no vendor key or id reaches any file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"

namespace {

using json = nlohmann::json;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every string setting of the scene's analytics services that names a key, id or version name.
std::vector<std::string> SecretsOfTheScene() {
  const json scene = json::parse(ReadText(GAME_SCENE));
  std::vector<std::string> secrets;
  std::vector<const json*> open;
  for (const auto& o : scene["objects"]) open.push_back(&o);
  while (!open.empty()) {
    const json& o = *open.back();
    open.pop_back();
    if (!o.is_object()) continue;
    if (o.contains("children") && o["children"].is_array()) {
      for (const auto& c : o["children"]) open.push_back(&c);
    }
    if (!o.contains("components") || !o["components"].is_array()) continue;
    for (const auto& c : o["components"]) {
      if (!c.is_object()) continue;
      for (const char* field : {"DevKey", "AppId", "AndroidName", "AndroidApiKey", "iOSApiKey", "ApiKey"}) {
        if (c.contains(field) && !c[field].get<std::string>().empty()) secrets.push_back(c[field]);
      }
    }
  }
  return secrets;
}

TEST(AnalyticsScenario, ThreeLevelsReachEveryVendorInOrderAndNoKeyIsWritten) {
  host::test::TempFolder data("analytics-scenario");
  const std::string cmd = std::string(STAMPGAME_EXE) +
                          " --headless --autoplay --levels 3 --frame-dt 0.0166667 --seed 1 --data-dir " +
                          data.path().string() + " > " + (data.path() / "run.out").string() + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadText(data.path() / "run.out");

  // The level events each vendor received, as "vendor:event:index", in outbox order.
  std::vector<std::string> seen;
  std::istringstream lines(ReadText(data.path() / "analytics_outbox.jsonl"));
  for (std::string line; std::getline(lines, line);) {
    const json e = json::parse(line);
    if (e["kind"] == "progression" && e["progression"].size() == 1) {
      seen.push_back("ga:" + e["status"].get<std::string>() + ":" + e["progression"][0].get<std::string>());
    } else if (e["kind"] == "vendor") {
      const json& f = e["fields"];
      if (f.contains("eventName")) {
        const json p =
            json::parse(f.contains("values") ? f["values"].get<std::string>() : f["parameters"].get<std::string>());
        seen.push_back(e["vendor"].get<std::string>() + ":" + f["eventName"].get<std::string>() + ":" +
                       p.begin()->get<std::string>());
      } else if (f.contains("logEvent")) {
        const json p = json::parse(f["parameters"].get<std::string>());
        seen.push_back("facebook:" + f["logEvent"].get<std::string>() + ":" + std::to_string(p.begin()->get<int>()));
      }
    }
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    // Service order: AppsFlyer, Facebook, Flurry, GameAnalytics (Adjust, AppMetrica and the host
    // service send nothing to a vendor). Facebook's first event waits for its SDK, a few frames.
    if (i == 0) {
      expected.insert(expected.end(), {"appsflyer:level_started:0", "flurry:level_started:0", "ga:start:Level_0",
                                       "facebook:level_started:0"});
    } else {
      expected.insert(expected.end(), {"appsflyer:level_started:" + n, "facebook:level_started:" + n,
                                       "flurry:level_started:" + n, "ga:start:Level_" + n});
    }
    expected.insert(expected.end(), {"appsflyer:af_level_achieved:" + n, "facebook:fb_mobile_level_achieved:" + n,
                                     "flurry:level_achieved:" + n, "ga:complete:Level_" + n});
  }
  EXPECT_EQ(seen, expected);

  const std::vector<std::string> secrets = SecretsOfTheScene();
  ASSERT_GE(secrets.size(), 5u);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string text = ReadText(entry.path());
    for (const std::string& s : secrets) EXPECT_EQ(text.find(s), std::string::npos) << s << " in " << entry.path();
  }
}

}  // namespace
