// WAV files are outside input: good ones decode exactly, bad ones fail with a clear error and are
// never read out of bounds (the sanitizer build checks every prefix of a valid file).
#include "host/audio/audio_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/audio/audio_mixer.h"
#include "host/audio/audio_module.h"
#include "host/audio/audio_source.h"
#include "host/content/content_loader.h"

namespace host {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds small WAV files in memory, or writes them to a temporary content folder, and checks what
// the decoder and the content loader make of them. The byte helpers fill a header at fixed
// offsets, and the tests damage one field at a time to reach a particular error. The later tests
// go through ContentLoader, so clips, mixers and scenes are read from JSON, and one loaded source
// is mixed to show that clip, volume and group gain work together. Failures are matched by message
// fragments, so rewording an error means changing the tables here too.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low half first, since WAV numbers are little-endian: 0x11223344 is stored as 44 33 22 11. The
// buffer must already reach at + 4, because nothing here grows it.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}

// A canonical 44-byte header followed by `data`, with the given format fields.
Bytes Wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data) {
  Bytes b(44, 0);
  std::memcpy(b.data(), "RIFF", 4);
  // The RIFF size leaves out its own 8-byte chunk header, so a 44-byte header counts as 36 plus
  // the data.
  Put32(b, 4, static_cast<std::uint32_t>(36 + data.size()));
  std::memcpy(b.data() + 8, "WAVEfmt ", 8);
  Put32(b, 16, 16);
  Put16(b, 20, format);
  Put16(b, 22, channels);
  Put32(b, 24, rate);
  // Bytes per second, then bytes per frame below: 16-bit stereo at 44100 gives 176400 and 4.
  Put32(b, 28, rate * channels * bits / 8);
  Put16(b, 32, static_cast<std::uint16_t>(channels * bits / 8));
  Put16(b, 34, bits);
  std::memcpy(b.data() + 36, "data", 4);
  Put32(b, 40, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(AudioWav, DecodesEveryEncodingWeRead) {
  struct Case {
    const char* name;
    Bytes file;
    int channels;
    std::vector<float> samples;
  };
  float half = 0.5f;
  Bytes f32(4);
  // Copies the float's own bytes, which matches the file's order on a little-endian host.
  std::memcpy(f32.data(), &half, 4);
  // Expected values are the stored integer over its full scale. 8-bit is unsigned around 128, so
  // 255 gives 127/128; the 24-bit bytes form 0xC00000, which is -4194304 / 8388608 = -0.5. In the
  // last case 0x4000 gives 0.5 and the leftover byte 0x12 is half a sample, so it must vanish.
  const std::vector<Case> cases = {
      {"8-bit", Wav(1, 1, 8000, 8, {0, 128, 255}), 1, {-1.0f, 0.0f, 127.0f / 128.0f}},
      {"16-bit stereo", Wav(1, 2, 44100, 16, {0x00, 0x80, 0xFF, 0x7F}), 2, {-1.0f, 32767.0f / 32768.0f}},
      {"24-bit", Wav(1, 1, 48000, 24, {0x00, 0x00, 0xC0}), 1, {-0.5f}},
      {"32-bit", Wav(1, 1, 48000, 32, {0x00, 0x00, 0x00, 0x40}), 1, {0.5f}},
      {"float", Wav(3, 1, 48000, 32, f32), 1, {0.5f}},
      {"odd byte dropped", Wav(1, 1, 48000, 16, {0x00, 0x40, 0x12}), 1, {0.5f}},
  };
  for (const auto& c : cases) {
    auto r = AudioClip::FromWav(c.file, c.name);
    ASSERT_TRUE(r) << c.name << ": " << r.error().message;
    EXPECT_EQ(r.value()->channels(), c.channels) << c.name;
    // Exact comparison works because the divisors are powers of two, so the quotients are
    // representable as floats.
    EXPECT_EQ(r.value()->samples(), c.samples) << c.name;
  }
  // Our own writer round-trips through the reader.
  const std::vector<float> tone = {0.0f, 0.25f, -0.25f, 0.75f};
  auto r = AudioClip::FromWav(EncodeWav16(tone, 2, 22050), "tone");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.value()->frequency(), 22050);
  EXPECT_EQ(r.value()->frameCount(), 2);
  // Writing rounds to 16 bits, so a sample may come back up to about one step away.
  for (std::size_t i = 0; i < tone.size(); ++i) EXPECT_NEAR(r.value()->samples()[i], tone[i], 1.0 / 32767);
}

TEST(AudioWav, BadFilesFailWithAClearError) {
  const Bytes good = Wav(1, 1, 48000, 16, {1, 2, 3, 4});
  // Returns a copy of the good file with one header field overwritten, so the cases stay
  // independent. wide selects a 32-bit field; otherwise only the low 16 bits of v are written.
  auto with = [&](std::size_t at, std::uint32_t v, bool wide) {
    Bytes b = good;
    if (wide)
      Put32(b, at, v);
    else
      Put16(b, at, static_cast<std::uint16_t>(v));
    return b;
  };
  Bytes fmtAfterData = good;
  std::memcpy(fmtAfterData.data() + 12, "data", 4);  // a "data" chunk where the format belongs
  // Only the format tag changes; the chunk keeps its 16 bytes, which leaves no room for the
  // extension that tag calls for.
  Bytes extensibleShort = with(20, 0xFFFE, false);
  Bytes noData = good;
  // Renaming the data chunk leaves its size valid, so the reader has to step over an unknown chunk
  // and then find nothing to play.
  std::memcpy(noData.data() + 36, "LIST", 4);
  struct Case {
    const char* name;
    Bytes file;
    const char* fragment;
  };
  // The file is 48 bytes long, so a data size of 1000 plainly overruns it. The huge size
  // 0xFFFFFFF0 is there for the arithmetic: added to the chunk's start at 20 in 32 bits it would
  // wrap to 4 and look as if it fitted.
  const std::vector<Case> cases = {
      {"empty", {}, "not a RIFF file"},
      {"text", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a RIFF file"},
      {"not wave",
       [&] {
         Bytes b = good;
         std::memcpy(b.data() + 8, "AVI ", 4);
         return b;
       }(),
       "not a WAVE file"},
      {"chunk past end", with(40, 1000, true), "chunk 'data' runs past the end"},
      {"huge chunk", with(16, 0xFFFFFFF0u, true), "chunk 'fmt ' runs past the end"},
      {"short format", with(16, 8, true), "format chunk too short"},
      {"data before format", fmtAfterData, "data chunk before the format chunk"},
      {"no data", noData, "no data chunk"},
      {"compressed", with(20, 2, false), "unsupported encoding 2"},
      {"three channels", with(22, 3, false), "3 channels"},
      {"no channels", with(22, 0, false), "0 channels"},
      {"rate zero", with(24, 0, true), "sample rate 0"},
      {"12 bits", with(34, 12, false), "12 bits"},
      {"block size lies", with(32, 7, false), "block size"},
      {"extensible short", extensibleShort, "extensible format chunk too short"},
  };
  for (const auto& c : cases) {
    auto r = AudioClip::FromWav(c.file, "bad.wav");
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error().code, "audio.wav_invalid");
    EXPECT_NE(r.error().message.find("bad.wav: "), std::string::npos) << c.name;
    EXPECT_NE(r.error().message.find(c.fragment), std::string::npos) << c.name << ": " << r.error().message;
  }
  // Every prefix of a valid file either parses or fails; none reads past its end.
  const Bytes stereo = EncodeWav16(std::vector<float>(64, 0.5f), 2, 48000);
  // Includes length 0 and the full length; only the full length may succeed, since a cut file no
  // longer holds what its headers promise.
  for (std::size_t n = 0; n <= stereo.size(); ++n) {
    auto r = AudioClip::FromWav(std::span<const std::uint8_t>(stereo.data(), n), "prefix");
    EXPECT_EQ(r.ok(), n == stereo.size()) << n;
  }
}

class AudioContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // Scenes and assets name types by string, so these must be registered before a loader reads
    // them.
    RegisterAudioTypes();
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("audio_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "audio");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Binary mode keeps WAV bytes unchanged. The parent folder must exist already, as a failed open
  // is not reported here.
  void Write(const std::string& path, const std::string& text) { std::ofstream(dir / path, std::ios::binary) << text; }
  std::filesystem::path dir;
};

TEST_F(AudioContent, TheGameMixerHasItsGroupsAndExposedVolumes) {
  test::TestWorld w;
  // Reads the game's real content rather than the temporary folder, so renaming a group, an
  // exposed volume or a clip there breaks this test.
  FolderContentSource folder(STAMP_SOURCE_CONTENT_DIR);
  ContentLoader loader(w.world, folder);
  auto mixer = loader.Load<AudioMixer>("audio/game.mixer.json");
  ASSERT_TRUE(mixer) << mixer.error().message;
  for (const char* g : {"Master", "BGM", "FX", "IMP"}) EXPECT_GE(mixer.value()->FindGroup(g), 0) << g;
  for (const char* p : {"BGM_Volume", "FX_Volume", "IMP_Volume"}) {
    // Starts at a value other than the expected 0, so a GetFloat that returned true without
    // writing would be caught.
    float db = -1;
    EXPECT_TRUE(mixer.value()->GetFloat(p, db)) << p;
    EXPECT_EQ(db, 0.0f);
  }
  for (const char* clip : {"audio/click.clip.json", "audio/chime.clip.json", "audio/music_loop.clip.json"}) {
    auto c = loader.Load<AudioClip>(clip);
    ASSERT_TRUE(c) << c.error().message;
    EXPECT_GT(c.value()->length(), 0.05) << clip;
  }
}

TEST_F(AudioContent, ASourceInASceneNamesItsClipAndGroupAndBadFilesFailTheLoad) {
  const Bytes wav = EncodeWav16({0.5f, 0.5f}, 1, 48000);
  // Built from iterators because the WAV contains zero bytes, at which a C string would stop.
  Write("audio/beep.wav", std::string(wav.begin(), wav.end()));
  Write("audio/beep.json", R"({"asset": "AudioClip", "file": "audio/beep.wav"})");
  Write(
      "audio/m.json",
      R"({"asset": "AudioMixer", "groups": [{"name": "Master"}, {"name": "FX", "parent": "Master", "volume": -6, "exposed": "FX_Volume"}]})");
  Write("ok.json", R"({"scene": "S", "objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
      "clip": "audio/beep.json", "playOnAwake": false, "volume": 0.5,
      "outputAudioMixerGroup": {"mixer": "audio/m.json", "group": "FX"}}]}]})");
  // Declared before the world so that it is destroyed after it; sources may still reach the
  // service while the world is torn down.
  AudioSystem sys;  // outlives the world, as services do
  test::TestWorld w;
  w.world.SetService<AudioSystem>(&sys);
  FolderContentSource folder(dir);
  ContentLoader loader(w.world, folder);
  auto roots = loader.LoadScene("ok.json");
  ASSERT_TRUE(roots) << roots.error().message;
  auto* src = roots.value()[0]->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  ASSERT_TRUE(src->clip && src->clip->loaded());
  EXPECT_EQ(src->outputAudioMixerGroup.group, "FX");
  src->Play();
  // Two floats hold one stereo frame, which is enough because both clip samples are 0.5.
  std::vector<float> out(2);
  sys.Mix(out);
  // Clip sample times source volume times group gain: 0.5 * 0.5 * about 0.501 is about 0.125.
  // Master adds nothing, as it sets no volume of its own.
  EXPECT_NEAR(out[0], 0.5f * 0.5f * AudioMixer::DecibelsToGain(-6.0f), 1e-4f);

  struct Case {
    const char* name;
    std::string asset;
    const char* fragment;
  };
  // The "not a wav" case points at the scene file written above, so the file is found and the
  // failure comes from decoding. Mixer mistakes such as a cycle or a volume of 40 must fail the
  // load, not wait for the first mix.
  const std::vector<Case> cases = {
      {"missing wav", R"({"asset": "AudioClip", "file": "audio/none.wav"})", "field 'file': cannot read"},
      {"escaping path", R"({"asset": "AudioClip", "file": "../secret.wav"})", "inside the content folder"},
      {"not a wav", R"({"asset": "AudioClip", "file": "ok.json"})", "not a RIFF file"},
      {"same group twice", R"({"asset": "AudioMixer", "groups": [{"name": "A"}, {"name": "A"}]})", "two groups named"},
      {"unknown parent", R"({"asset": "AudioMixer", "groups": [{"name": "A", "parent": "B"}]})", "unknown parent"},
      {"cycle", R"({"asset": "AudioMixer", "groups": [{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}]})",
       "its own ancestor"},
      {"exposed twice",
       R"({"asset": "AudioMixer", "groups": [{"name": "A", "exposed": "V"}, {"name": "B", "exposed": "V"}]})",
       "two groups expose"},
      {"loud", R"({"asset": "AudioMixer", "groups": [{"name": "A", "volume": 40}]})", "outside"},
      {"typo", R"({"asset": "AudioMixer", "groups": [{"name": "A", "volum": 0}]})", "unknown key 'volum'"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Each case has its own file name, so finding the path in the message proves that the error
    // names the asset being loaded.
    const std::string path = "audio/bad" + std::to_string(i) + ".json";
    Write(path, cases[i].asset);
    auto r = loader.LoadAsset(path);
    ASSERT_FALSE(r) << cases[i].name;
    EXPECT_NE(r.error().message.find(path), std::string::npos) << r.error().message;
    EXPECT_NE(r.error().message.find(cases[i].fragment), std::string::npos)
        << cases[i].name << ": " << r.error().message;
  }
  Write("nogroup.json", R"({"scene": "S", "objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
      "outputAudioMixerGroup": {"mixer": "audio/m.json", "group": "Voices"}}]}]})");
  // The mixer itself is valid here; only the scene's reference is wrong, so the error has to name
  // the field, the mixer and the absent group.
  auto bad = loader.LoadScene("nogroup.json");
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().message.find("field 'outputAudioMixerGroup': mixer \"audio/m.json\" has no group \"Voices\""),
            std::string::npos)
      << bad.error().message;
}

}  // namespace
}  // namespace host
