#pragma once
// AudioClip: a sound as PCM samples, read from a WAV file under the content folder.
//
//   content/audio/stamp.clip.json   {"asset": "AudioClip", "file": "audio/stamp.wav"}
//
// The content loader reads the samples when it loads the asset; a file that cannot be read or
// parsed fails that load (bad content). Clips made in code with a `file` read it on
// EnsureLoaded, which logs a failure once ("audio.clip_invalid: ...") and leaves the clip
// silent. WAV: PCM 8, 16, 24 or 32 bit integers or 32-bit floats, 1 or 2 channels, any rate.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "host/content/asset.h"
#include "host/content/type_registry.h"
#include "host/core/result.h"

namespace host {

class AudioClip : public Asset {
 public:
  std::string file;  // content path of the WAV file

  // Samples interleaved by channel, -1..1.
  const std::vector<float>& samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // samples per second per channel
  // Sample frames (one sample per channel each).
  std::int64_t frameCount() const { return channels_ > 0 ? static_cast<std::int64_t>(samples_.size()) / channels_ : 0; }
  // Seconds.
  double length() const { return frequency_ > 0 ? static_cast<double>(frameCount()) / frequency_ : 0.0; }
  bool loaded() const { return state_ == State::Loaded; }

  // Reads `file` from `content` unless already read or failed; false when it has no samples.
  bool EnsureLoaded(const ContentSource& content);
  Status OnLoaded(const ContentSource& content) override;

  // A clip from WAV bytes; `name` stands for the file in messages ("audio.wav_invalid: name: ...").
  static Result<std::shared_ptr<AudioClip>> FromWav(std::span<const std::uint8_t> bytes, const std::string& name);
  // A clip from samples made in code (interleaved, `channels` 1 or 2).
  static std::shared_ptr<AudioClip> FromSamples(std::vector<float> samples, int channels, int frequency);

  static void Describe(TypeBuilder<AudioClip>& t) { t.Field("file", &AudioClip::file); }

 private:
  enum class State { Unread, Loaded, Failed };
  Status ReadFile(const ContentSource& content);
  State state_ = State::Unread;
  std::vector<float> samples_;
  int channels_ = 0;
  int frequency_ = 0;
};

// Writes 16-bit PCM WAV bytes (tools that generate sounds; tests).
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int channels, int frequency);

}  // namespace host
