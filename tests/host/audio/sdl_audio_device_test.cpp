// The SDL device plays what we mixed: SDL's disk driver writes the played samples to a file.
#include "host_backends/sdl_audio_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "common/test_world.h"
#include "host/audio/audio_source.h"

namespace host::sdl {
namespace {

// Both tests choose SDL's audio backend through environment variables, which must be set before
// Open. The first pumps one clip through an AudioSystem into the disk driver, waits for the queue
// to drain, then compares the written file with the clip; the second names a missing driver and
// expects null plus one warning.
TEST(AudioSdlDevice, TheDiskDriverReceivesExactlyTheMixedSamples) {
  const auto file = std::filesystem::temp_directory_path() / ("sdl_disk_" + std::to_string(::getpid()) + ".raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  std::vector<float> clipSamples;
  // The ramp runs from 0.001 to 0.256 and has no zero in it, so the first nonzero value played
  // must be sample 0.
  for (int i = 0; i < 256; ++i) clipSamples.push_back(0.001f * static_cast<float>(i + 1));
  {
    auto device = SdlAudioDevice::Open();
    ASSERT_NE(device, nullptr);
    AudioSystem sys(device->sampleRate());
    test::TestWorld w;
    w.world.SetService<AudioSystem>(&sys);
    auto* src = w.Make<AudioSource>("Speaker");
    src->PlayOneShot(AudioClip::FromSamples(clipSamples, 1, device->sampleRate()), 1.0f);
    device->Pump(sys, 1.0 / 60.0);
    EXPECT_GT(sys.framesMixed(), 256);
    // Waits at most 200 * 10 ms, two seconds, so a stalled device fails the check below instead of
    // hanging the run.
    for (int i = 0; i < 200 && device->queuedFrames() > 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(device->queuedFrames(), 0);
  }
  // Read only after the block above has destroyed the device, once nothing writes to the file any
  // more.
  std::ifstream in(file, std::ios::binary);
  std::vector<float> played;
  float f = 0;
  while (in.read(reinterpret_cast<char*>(&f), sizeof f)) played.push_back(f);
  std::filesystem::remove(file);
  // Somewhere after any leading silence: our mono clip on both channels, sample for sample.
  auto first = std::find_if(played.begin(), played.end(), [](float s) { return s != 0.0f; });
  // 256 mono frames on two interleaved channels make 512 floats; frame i sits at 2 * i and 2 * i +
  // 1.
  ASSERT_GE(played.end() - first, 512);
  for (std::size_t i = 0; i < clipSamples.size(); ++i) {
    ASSERT_EQ(first[static_cast<std::ptrdiff_t>(2 * i)], clipSamples[i]) << i;
    ASSERT_EQ(first[static_cast<std::ptrdiff_t>(2 * i + 1)], clipSamples[i]) << i;
  }
  EXPECT_EQ(first[512], 0.0f);
}

TEST(AudioSdlDevice, NoDeviceMeansNullAndOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  test::LogCapture log;
  EXPECT_EQ(SdlAudioDevice::Open(), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "audio.no_device"), 1u);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace host::sdl
