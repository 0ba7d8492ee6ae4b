#pragma once
// A headless world with an audio system and a haptics stand-in as services, and clips whose
// samples are one constant level, so a single mixed sample tells which clips play and how loud.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/test_world.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_system.h"
#include "host/services/haptics.h"

namespace game_audio_test {

class AudioFixture : public ::testing::Test {
 protected:
  AudioFixture() {
    w.world.SetService<host::AudioSystem>(&audio);
    w.world.SetService<host::Haptics>(&haptics);
  }

  // A mono clip of `seconds` at 48 kHz whose every sample is `level`.
  static std::shared_ptr<host::AudioClip> Level(float level, double seconds = 0.25) {
    const auto n = static_cast<std::size_t>(seconds * host::AudioSystem::kDefaultSampleRate);
    return host::AudioClip::FromSamples(std::vector<float>(n, level), 1, host::AudioSystem::kDefaultSampleRate);
  }

  // The left channel of the next mixed sample frame: the sum of every voice playing now.
  float MixOne() {
    float frame[2] = {0, 0};
    audio.Mix(frame);
    return frame[0];
  }

  host::AudioSystem audio;  // services outlive the world
  host::LoggingHaptics haptics;
  host::test::TestWorld w;
};

}  // namespace game_audio_test
