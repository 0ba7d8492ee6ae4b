/*
 * Keeps a tree of volume groups as a flat list in which a group names its parent, and turns it
 * into gain factors. CheckGroups judges a whole list, and both the JSON reader and AddGroup pass
 * through it before a list replaces the current one, so lookups can count on unique names, known
 * parents and chains that end. FindGroup turns a name into an index, ParentOf climbs one level,
 * and GroupGain multiplies the levels on the way up. SetFloat and GetFloat reach a group's volume
 * through its exposed name instead.
 */
#include "host/audio/audio_mixer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "host/core/log.h"

namespace host {
namespace {

// Names, parents, cycles and exposed names of a whole list; empty when sound.
std::string CheckGroups(const std::vector<AudioMixerGroupSettings>& groups) {
  std::unordered_set<std::string> names;
  std::unordered_set<std::string> exposed;
  for (const auto& g : groups) {
    if (g.name.empty()) return "a group without a name";
    if (!names.insert(g.name).second) return fmt::format("two groups named \"{}\"", g.name);
    // An empty exposed name means the group exposes nothing, so it may occur many times.
    if (!g.exposed.empty() && !exposed.insert(g.exposed).second) {
      return fmt::format("two groups expose \"{}\"", g.exposed);
    }
    // Both limits are allowed values. NaN needs the isfinite test, because it would slip past both
    // comparisons.
    if (!std::isfinite(g.volume) || g.volume < AudioMixer::kMinDecibels || g.volume > AudioMixer::kMaxDecibels) {
      return fmt::format("group \"{}\": volume {} dB outside {}..{}", g.name, g.volume, AudioMixer::kMinDecibels,
                         AudioMixer::kMaxDecibels);
    }
  }
  // A separate pass, because a group may come before its parent in the list.
  for (const auto& g : groups) {
    if (!g.parent.empty() && names.count(g.parent) == 0) {
      return fmt::format("group \"{}\": unknown parent \"{}\"", g.name, g.parent);
    }
  }
  for (const auto& g : groups) {
    std::string at = g.parent;
    for (std::size_t steps = 0; !at.empty(); ++steps) {
      // Meeting g again proves a loop through g. The step bound ends walks that run into a loop g
      // is not part of: with A under B, and B and C under one another, the walk from A goes B, C,
      // B, C and stops when steps reaches 4, above the 3 groups.
      if (steps > groups.size() || at == g.name) return fmt::format("group \"{}\" is its own ancestor", g.name);
      // The pass above has shown that every non-empty parent exists, so find_if cannot return end
      // here.
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& o) { return o.name == at; });
      at = it->parent;
    }
  }
  return {};
}

}  // namespace

Status FieldTraits<AudioMixerGroupList>::Read(AudioMixerGroupList& v, const nlohmann::json& j, ReadContext&) {
  if (!j.is_array()) return field_detail::Fail("expected a list of groups, found " + field_detail::JsonKind(j));
  // Filled apart from v, so a failed read leaves the caller's list as it was.
  AudioMixerGroupList out;
  for (std::size_t i = 0; i < j.size(); ++i) {
    const auto& e = j[i];
    const std::string at = "group " + std::to_string(i) + ": ";
    if (!e.is_object()) return field_detail::Fail(at + "expected an object, found " + field_detail::JsonKind(e));
    AudioMixerGroupSettings g;
    for (const auto& [key, value] : e.items()) {
      if (key == "name" || key == "parent" || key == "exposed") {
        if (!value.is_string()) return field_detail::Fail(at + "'" + key + "' must be a string");
        (key == "name" ? g.name : key == "parent" ? g.parent : g.exposed) = value.get<std::string>();
      } else if (key == "volume") {
        if (!value.is_number()) return field_detail::Fail(at + "'volume' must be a number (decibels)");
        g.volume = value.get<float>();
      } else {
        return field_detail::Fail(at + "unknown key '" + key + "'");
      }
    }
    out.items.push_back(std::move(g));
  }
  if (std::string problem = CheckGroups(out.items); !problem.empty()) return field_detail::Fail(problem);
  v = std::move(out);
  return Status::Ok();
}

nlohmann::json FieldTraits<AudioMixerGroupList>::Write(const AudioMixerGroupList& v) {
  nlohmann::json a = nlohmann::json::array();
  for (const auto& g : v.items) {
    nlohmann::json o = {{"name", g.name}, {"volume", g.volume}};
    if (!g.parent.empty()) o["parent"] = g.parent;
    if (!g.exposed.empty()) o["exposed"] = g.exposed;
    a.push_back(std::move(o));
  }
  return a;
}

Status FieldTraits<AudioMixerGroup>::Read(AudioMixerGroup& v, const nlohmann::json& j, ReadContext& ctx) {
  if (j.is_null()) {
    v = {};
    return Status::Ok();
  }
  if (!j.is_object() || !j.contains("mixer")) {
    return field_detail::Fail("expected {\"mixer\": path, \"group\": name}, found " + field_detail::JsonKind(j));
  }
  for (const auto& [key, value] : j.items()) {
    if (key != "mixer" && key != "group") return field_detail::Fail("unknown key '" + key + "'");
  }
  std::shared_ptr<AudioMixer> mixer;
  if (Status s = FieldTraits<std::shared_ptr<AudioMixer>>::Read(mixer, j["mixer"], ctx); !s) return s;
  std::string group;
  // Without a "group" key the mixer's first group is taken. If the mixer has no groups, the name
  // stays empty and the lookup below refuses it.
  if (j.contains("group")) {
    if (!j["group"].is_string()) return field_detail::Fail("'group' must be a string");
    group = j["group"].get<std::string>();
  } else if (mixer && !mixer->groups.items.empty()) {
    group = mixer->groups.items.front().name;
  }
  if (mixer && mixer->FindGroup(group) < 0) {
    return field_detail::Fail(fmt::format("mixer \"{}\" has no group \"{}\"", mixer->contentPath(), group));
  }
  v.mixer = std::move(mixer);
  v.group = std::move(group);
  return Status::Ok();
}

nlohmann::json FieldTraits<AudioMixerGroup>::Write(const AudioMixerGroup& v) {
  if (!v.mixer) return nullptr;
  return {{"mixer", v.mixer->contentPath()}, {"group", v.group}};
}

float AudioMixer::DecibelsToGain(float decibels) {
  // The negated comparison sends NaN to silence along with kMinDecibels itself. Between the
  // limits, -6 dB gives 10^(-6/20), about 0.5.
  if (!(decibels > kMinDecibels)) return 0.0f;
  return std::pow(10.0f, std::min(decibels, kMaxDecibels) / 20.0f);
}

int AudioMixer::FindGroup(std::string_view name) const {
  for (std::size_t i = 0; i < groups.items.size(); ++i) {
    if (groups.items[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

// The index must be valid. A top-level group has an empty parent name, which CheckGroups lets no
// group carry, so the result is -1 and GroupGain's walk ends.
int AudioMixer::ParentOf(int group) const { return FindGroup(groups.items[static_cast<std::size_t>(group)].parent); }

// Gains multiply, so decibels add up: a group at -6 dB inside another at -6 dB gets about 0.25, or
// -12 dB. An index of -1 skips the loop and gives 1.
float AudioMixer::GroupGain(int group) const {
  float gain = 1.0f;
  // Bounded walk: the rules keep the chain acyclic, the bound keeps a broken list harmless.
  for (std::size_t steps = 0;
       group >= 0 && group < static_cast<int>(groups.items.size()) && steps <= groups.items.size(); ++steps) {
    gain *= DecibelsToGain(groups.items[static_cast<std::size_t>(group)].volume);
    group = ParentOf(group);
  }
  return gain;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  if (!std::isfinite(decibels)) {
    Log::Warning("audio.mixer_parameter: {}: \"{}\" set to a value that is not a number", contentPath(), name);
    return false;
  }
  for (auto& g : groups.items) {
    if (!g.exposed.empty() && g.exposed == name) {
      // Out-of-range values are pulled to the nearest limit here, while the JSON reader refuses
      // them.
      g.volume = std::clamp(decibels, kMinDecibels, kMaxDecibels);
      return true;
    }
  }
  Log::Warning("audio.mixer_parameter: {}: no exposed parameter \"{}\"", contentPath(), name);
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  for (const auto& g : groups.items) {
    if (!g.exposed.empty() && g.exposed == name) {
      decibels = g.volume;
      return true;
    }
  }
  return false;
}

bool AudioMixer::AddGroup(AudioMixerGroupSettings group) {
  // Checked on a copy, so a refused group leaves the mixer unchanged. Its parent has to be in the
  // list already, which means adding parents before children.
  auto next = groups.items;
  next.push_back(std::move(group));
  if (std::string problem = CheckGroups(next); !problem.empty()) {
    Log::Warning("audio.mixer_group: {}: {}", contentPath(), problem);
    return false;
  }
  groups.items = std::move(next);
  return true;
}

}  // namespace host
