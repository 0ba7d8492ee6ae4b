/*
 * Mixes playing voices into interleaved float output. Start adds a voice, Advance moves all voices
 * forward, adds their samples and removes finished ones, and Mix and Skip are its two entrances,
 * with and without output. A voice points at its AudioSource and reads volume, pitch, loop and
 * mixer group from it in every block, so changes are heard in the next block and the source must
 * stop its voices before it goes away. NullAudioDevice drives the same path and drops the result.
 */
#include "host/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "host/audio/audio_source.h"

namespace host {

bool AudioSystem::Start(AudioSource& owner, std::shared_ptr<AudioClip> clip, bool main, float volumeScale) {
  if (!clip || clip->frameCount() == 0) return false;
  // A source has at most one main voice, so a new one replaces the old; one-shots keep sounding.
  if (main) Stop(owner, true);
  Voice v;
  v.owner = &owner;
  v.clip = std::move(clip);
  v.main = main;
  v.volumeScale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  voices_.push_back(std::move(v));
  return true;
}

void AudioSystem::Stop(const AudioSource& owner, bool mainOnly) {
  std::erase_if(voices_, [&](const Voice& v) { return v.owner == &owner && (v.main || !mainOnly); });
}

bool AudioSystem::IsPlaying(const AudioSource& owner, bool mainOnly) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [&](const Voice& v) { return v.owner == &owner && (v.main || !mainOnly); });
}

void AudioSystem::Mix(std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  Advance(out, static_cast<std::int64_t>(out.size() / kChannels));
  // Clamped after all voices are summed, since several voices together can exceed full scale.
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
}

void AudioSystem::Skip(std::int64_t frames) { Advance({}, frames); }

void AudioSystem::Advance(std::span<float> out, std::int64_t frames) {
  if (frames <= 0) return;
  framesMixed_ += frames;
  for (Voice& v : voices_) {
    const AudioClip& clip = *v.clip;
    const AudioSource& src = *v.owner;
    const std::int64_t clipFrames = clip.frameCount();
    const float pitch =
        std::isnan(src.pitch) ? 1.0f : std::clamp(src.pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch);
    // Clip frames per output frame: a 24000 Hz clip on a 48000 Hz output at pitch 1 moves 0.5
    // frames at a time.
    const double step = static_cast<double>(clip.frequency()) / sampleRate_ * static_cast<double>(pitch);
    const bool loop = v.main && src.loop;
    if (out.empty()) {
      v.position += step * static_cast<double>(frames);
      if (loop) v.position = std::fmod(v.position, static_cast<double>(clipFrames));
      continue;
    }
    float gain = src.mute ? 0.0f : std::clamp(src.volume, 0.0f, 1.0f) * v.volumeScale;
    const AudioMixerGroup& group = src.outputAudioMixerGroup;
    if (group.mixer) gain *= group.mixer->GroupGain(group.mixer->FindGroup(group.group));
    const float* s = clip.samples().data();
    const int ch = clip.channels();
    auto at = [&](std::int64_t frame, int c) -> float {
      // Interpolation asks for one frame past the last. A loop wraps it to frame 0, so the seam is
      // smooth; otherwise the clip runs out into silence.
      if (frame >= clipFrames) {
        if (!loop) return 0.0f;
        frame %= clipFrames;
      }
      return s[frame * ch + (ch == 2 ? c : 0)];
    };
    for (std::int64_t f = 0; f < frames; ++f) {
      if (v.position >= static_cast<double>(clipFrames)) {
        if (!loop) break;
        v.position = std::fmod(v.position, static_cast<double>(clipFrames));
      }
      const auto i = static_cast<std::int64_t>(v.position);
      const auto t = static_cast<float>(v.position - static_cast<double>(i));
      for (int c = 0; c < kChannels; ++c) {
        // t is exactly 0 when the clip has the output's rate, so samples pass unchanged.
        const float a = at(i, c);
        // Linear interpolation: at position 2.25, with 0.4 in frame 2 and 0.8 in frame 3, the
        // value is 0.4 + 0.4 * 0.25 = 0.5.
        const float value = t == 0.0f ? a : a + (at(i + 1, c) - a) * t;
        out[static_cast<std::size_t>(f * kChannels + c)] += value * gain;
      }
      v.position += step;
    }
  }
  // A looping main voice may stand past the end here; the next block wraps it.
  std::erase_if(voices_, [](const Voice& v) {
    return v.position >= static_cast<double>(v.clip->frameCount()) && !(v.main && v.owner->loop);
  });
}

void NullAudioDevice::Pump(AudioSystem& system, double realSeconds) {
  if (!(realSeconds > 0)) return;
  // At most one second is mixed per call, and the fraction of a frame is carried over. At 48000 Hz
  // a step of 1/90 s wants 533.33 frames: 533 are mixed and 0.33 waits for the next call.
  const double want = std::min(realSeconds, 1.0) * system.sampleRate() + carry_;
  const auto frames = static_cast<std::int64_t>(want);
  carry_ = want - static_cast<double>(frames);
  // Mixed for real and dropped, so headless runs cost what windowed ones do.
  constexpr std::int64_t kChunk = 4096;
  scratch_.resize(static_cast<std::size_t>(kChunk * AudioSystem::kChannels));
  for (std::int64_t done = 0; done < frames; done += kChunk) {
    const std::int64_t n = std::min(kChunk, frames - done);
    system.Mix(std::span<float>(scratch_.data(), static_cast<std::size_t>(n * AudioSystem::kChannels)));
  }
}

}  // namespace host
