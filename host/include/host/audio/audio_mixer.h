#pragma once
// AudioMixer: groups that sources play into, each with a volume in decibels and a parent group,
// and exposed parameters that set a group's volume by name from game code.
//
//   content/audio/game.mixer.json
//   {"asset": "AudioMixer", "groups": [
//      {"name": "Master"},
//      {"name": "BGM", "parent": "Master", "volume": 0, "exposed": "BGM_Volume"}, ...]}
//
// A voice's gain is the product of its group's and every ancestor's linear gain. Levels are
// clamped to kMinDecibels..kMaxDecibels; at kMinDecibels a group is silent (gain exactly 0).
// Groups are checked when the file loads: unique names, a known parent, no cycle, unique
// exposed names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/content/asset.h"
#include "host/content/field.h"
#include "host/content/type_registry.h"

namespace host {

struct AudioMixerGroupSettings {
  std::string name;
  std::string parent;   // empty: a top-level group
  float volume = 0.0f;  // decibels
  std::string exposed;  // name of the exposed parameter that sets `volume`; empty: none
};

// The list of groups, checked as a whole when read.
struct AudioMixerGroupList {
  std::vector<AudioMixerGroupSettings> items;
};

template <>
struct FieldTraits<AudioMixerGroupList> {
  static std::string Name() { return "list of mixer groups"; }
  static Status Read(AudioMixerGroupList& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AudioMixerGroupList& v);
  static void Copy(AudioMixerGroupList& d, const AudioMixerGroupList& s, const RemapTable&) { d = s; }
};

class AudioMixer : public Asset {
 public:
  static constexpr float kMinDecibels = -80.0f;
  static constexpr float kMaxDecibels = 20.0f;

  AudioMixerGroupList groups;

  // Sets an exposed parameter (decibels, clamped); false with a warning for an unknown name or a
  // value that is not a number.
  bool SetFloat(std::string_view name, float decibels);
  // Reads an exposed parameter into `decibels`; false (and `decibels` untouched) when unknown.
  bool GetFloat(std::string_view name, float& decibels) const;
  // The group's index by name, or -1.
  int FindGroup(std::string_view name) const;
  // Linear gain of the group and all its ancestors (0 when any is at kMinDecibels); 1 for -1.
  float GroupGain(int group) const;

  // Adds a group in code (tests, tools); false with a warning when it breaks the rules above.
  bool AddGroup(AudioMixerGroupSettings group);

  // 10^(dB/20), and exactly 0 at or below kMinDecibels.
  static float DecibelsToGain(float decibels);

  static void Describe(TypeBuilder<AudioMixer>& t) { t.Field("groups", &AudioMixer::groups); }

 private:
  int ParentOf(int group) const;
};

// A group of one mixer, as an audio source's output names it: {"mixer": "audio/x.json",
// "group": "FX"} in content. No mixer: the source plays at unit gain.
struct AudioMixerGroup {
  std::shared_ptr<AudioMixer> mixer;
  std::string group;

  explicit operator bool() const { return mixer != nullptr; }
};

template <>
struct FieldTraits<AudioMixerGroup> {
  static std::string Name() { return "mixer group"; }
  static Status Read(AudioMixerGroup& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const AudioMixerGroup& v);
  static void Copy(AudioMixerGroup& d, const AudioMixerGroup& s, const RemapTable&) { d = s; }
};

}  // namespace host
