#pragma once
// AudioSystem: the voices that play and the mixing of them, in our own code, on the main thread.
// A world service; audio sources reach it in Awake. Every frame the app's audio device pulls
// mixed samples with Mix (the SDL device keeps its queue a little ahead of playback; the null
// device pulls a frame's worth and drops them), which also advances every voice, so one-shots
// end and isPlaying turns false in headless runs as in windowed ones.
//
// Output: interleaved stereo floats at sampleRate(). A voice's gain is its volume, times the
// one-shot's volume scale, times the linear gain of its mixer group chain; clips at another rate
// are resampled linearly. Mixed samples are clamped to -1..1.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_mixer.h"

namespace host {

class AudioSource;

class AudioSystem {
 public:
  static constexpr int kDefaultSampleRate = 48000;
  static constexpr int kChannels = 2;

  explicit AudioSystem(int sampleRate = kDefaultSampleRate)
      : sampleRate_(sampleRate > 0 ? sampleRate : kDefaultSampleRate) {}

  int sampleRate() const { return sampleRate_; }

  // A voice of `owner`: the source's main clip (`main`: restarts it, one per source) or a
  // one-shot (never cuts another voice). The source's volume, loop flag and output group are
  // read at every mix. Returns false when the clip has no samples.
  bool Start(AudioSource& owner, std::shared_ptr<AudioClip> clip, bool main, float volumeScale);
  // Stops the owner's main voice, or every voice of it.
  void Stop(const AudioSource& owner, bool mainOnly);
  bool IsPlaying(const AudioSource& owner, bool mainOnly) const;
  // Voices playing now.
  std::size_t voiceCount() const { return voices_.size(); }

  // Mixes the next out.size() / 2 stereo frames into `out` (overwriting it) and advances voices.
  void Mix(std::span<float> out);
  // Advances voices by `frames` without producing samples (a device that is not listening).
  void Skip(std::int64_t frames);
  // Sample frames mixed or skipped since creation.
  std::int64_t framesMixed() const { return framesMixed_; }

 private:
  struct Voice {
    AudioSource* owner;
    std::shared_ptr<AudioClip> clip;
    double position = 0;  // sample frames into the clip, fractional when resampling
    float volumeScale = 1.0f;
    bool main = false;
  };
  void Advance(std::span<float> out, std::int64_t frames);

  int sampleRate_;
  std::vector<Voice> voices_;
  std::int64_t framesMixed_ = 0;
};

// Where mixed samples go: a sound device, or nowhere. Called once per frame by the audio module.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual int sampleRate() const = 0;
  // Pulls what the device needs after `realSeconds` of wall time.
  virtual void Pump(AudioSystem& system, double realSeconds) = 0;
  // The app went to the background (or came back): playback holds, voices do not advance.
  virtual void SetPaused(bool /*paused*/) {}
};

// Headless: mixes a frame's worth of samples and drops them, so voices keep real time.
class NullAudioDevice : public AudioDevice {
 public:
  int sampleRate() const override { return AudioSystem::kDefaultSampleRate; }
  void Pump(AudioSystem& system, double realSeconds) override;

 private:
  double carry_ = 0;  // fraction of a sample frame left from the last pump
  std::vector<float> scratch_;
};

}  // namespace host
