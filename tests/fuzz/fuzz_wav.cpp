// Feeds arbitrary bytes to the WAV reader. What it accepts must be a sound the mixer can play
// (1 or 2 channels, a whole number of frames, samples in -1..1, a sane rate), and writing it back
// as 16-bit PCM must read again to the same shape and, within one quantisation step, the same
// samples.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "host/audio/audio_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parsed = host::AudioClip::FromWav(std::span<const std::uint8_t>(data, size), "fuzz.wav");
  if (!parsed) {
    if (parsed.error().code != "audio.wav_invalid" || parsed.error().message.empty()) std::abort();
    return 0;
  }
  const host::AudioClip& clip = *parsed.value();
  if (!clip.loaded() || (clip.channels() != 1 && clip.channels() != 2)) std::abort();
  if (clip.frequency() < 1000 || clip.frequency() > 384000) std::abort();
  if (clip.samples().size() % static_cast<std::size_t>(clip.channels()) != 0) std::abort();
  if (clip.samples().size() > size) std::abort();  // every sample takes at least one byte of input
  for (float s : clip.samples()) {
    if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  }

  const auto encoded = host::EncodeWav16(clip.samples(), clip.channels(), clip.frequency());
  auto again = host::AudioClip::FromWav(encoded, "fuzz-again.wav");
  if (!again) std::abort();
  const host::AudioClip& copy = *again.value();
  if (copy.channels() != clip.channels() || copy.frequency() != clip.frequency() ||
      copy.frameCount() != clip.frameCount()) {
    std::abort();
  }
  for (std::size_t i = 0; i < clip.samples().size(); ++i) {
    if (std::fabs(copy.samples()[i] - clip.samples()[i]) > 2.0f / 32768.0f) std::abort();
  }
  return 0;
}
