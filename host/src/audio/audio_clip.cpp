/*
 * Decodes WAV data into float samples, builds clips from samples in memory, and encodes samples as
 * 16-bit WAV. FromWav walks the chunks with a bounds-checked reader, validates the format and
 * converts each sample to the range -1 to 1. A clip that names a file is filled by ReadFile,
 * through OnLoaded or EnsureLoaded, and its state records the outcome. After a failure OnLoaded
 * tries again, while EnsureLoaded does not.
 */
#include "host/audio/audio_clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/core/bit_cast.h"
#include "host/core/log.h"
#include "host/content/content_source.h"

namespace host {
namespace {

// The little-endian 32-bit value at `p` (four readable bytes).
std::uint32_t LoadU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before the shift; as an int, a top byte of 0x80 or more would
  // be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Little-endian readers over a bounds-checked view: every read checks what is left first.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> b) : b_(b) {}
  std::size_t left() const { return b_.size() - pos_; }
  std::size_t pos() const { return pos_; }
  bool Skip(std::size_t n) {
    if (n > left()) return false;
    pos_ += n;
    return true;
  }
  bool U16(std::uint16_t& v) {
    if (left() < 2) return false;
    v = static_cast<std::uint16_t>(b_[pos_] | (b_[pos_ + 1] << 8));
    pos_ += 2;
    return true;
  }
  bool U32(std::uint32_t& v) {
    if (left() < 4) return false;
    v = LoadU32(b_.data() + pos_);
    pos_ += 4;
    return true;
  }
  // The fifth character holds the terminator, so callers can compare the tag with strcmp.
  bool Tag(char (&t)[5]) {
    if (left() < 4) return false;
    std::memcpy(t, b_.data() + pos_, 4);
    t[4] = 0;
    pos_ += 4;
    return true;
  }

 private:
  std::span<const std::uint8_t> b_;
  // Never passes b_.size(), because each read tests left() before advancing. Otherwise the
  // subtraction in left() would wrap to a huge number.
  std::size_t pos_ = 0;
};

Error Bad(const std::string& name, std::string_view what) {
  return Error{"audio.wav_invalid", fmt::format("audio.wav_invalid: {}: {}", name, what)};
}

float DecodeSample(const std::uint8_t* p, int bits, bool isFloat) {
  if (isFloat) {
    const float f = host::bit_cast<float>(LoadU32(p));
    // NaN would pass through clamp unchanged, so anything not finite becomes silence.
    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
  }
  switch (bits) {
    case 8:
      // 8-bit samples are unsigned with silence at 128: 0 becomes -1 and 255 becomes 127/128.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<std::int16_t>(p[0] | (p[1] << 8))) / 32768.0f;
    case 24: {
      std::int32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
      // Extends the sign from 24 bits: 0xFFFFFF is 16777215, and subtracting 16777216 gives -1.
      if ((v & 0x800000) != 0) v -= 0x1000000;
      return static_cast<float>(v) / 8388608.0f;
    }
    // FromWav admits only 8, 16, 24 and 32 bits, so this case is 32-bit integer PCM.
    default:
      return static_cast<float>(static_cast<double>(static_cast<std::int32_t>(LoadU32(p))) / 2147483648.0);
  }
}

}  // namespace

Result<std::shared_ptr<AudioClip>> AudioClip::FromWav(std::span<const std::uint8_t> bytes, const std::string& name) {
  ByteReader r(bytes);
  char tag[5];
  std::uint32_t riffSize = 0;
  if (!r.Tag(tag) || std::strcmp(tag, "RIFF") != 0) return Bad(name, "not a RIFF file");
  // The RIFF size is read only to step over it; the limits come from the actual number of bytes.
  if (!r.U32(riffSize) || !r.Tag(tag) || std::strcmp(tag, "WAVE") != 0) return Bad(name, "not a WAVE file");

  bool haveFormat = false;
  std::uint16_t format = 0;
  std::uint16_t channels = 0;
  std::uint32_t rate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bits = 0;
  std::span<const std::uint8_t> data;
  bool haveData = false;
  // A chunk header takes 8 bytes, a tag and a size. The walk ends at the first data chunk, so
  // whatever follows it is ignored.
  while (r.left() >= 8 && !haveData) {
    std::uint32_t size = 0;
    if (!r.Tag(tag) || !r.U32(size)) break;
    // Guarantees that start + size lies inside bytes, which the subspan and the skip below depend
    // on.
    if (size > r.left()) return Bad(name, fmt::format("chunk '{}' runs past the end of the file", tag));
    const std::size_t start = r.pos();
    if (std::strcmp(tag, "fmt ") == 0) {
      // The fields read next take 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes, and the chunk is known to fit,
      // so those reads cannot fail and their result is ignored.
      if (size < 16) return Bad(name, "format chunk too short");
      std::uint32_t byteRate = 0;
      (void)(r.U16(format) && r.U16(channels) && r.U32(rate) && r.U32(byteRate) && r.U16(blockAlign) && r.U16(bits));
      if (format == 0xFFFE) {
        // Extensible: the real format is the first two bytes of the sub-format GUID.
        std::uint16_t extSize = 0;
        std::uint16_t validBits = 0;
        std::uint32_t mask = 0;
        // 40 bytes are the 16 already read, 2 + 2 + 4 for the fields stepped over here, and the
        // 16-byte GUID. The last read replaces 0xFFFE in format, so the encoding check below sees
        // the real one.
        if (size < 40 || !r.U16(extSize) || !r.U16(validBits) || !r.U32(mask) || !r.U16(format)) {
          return Bad(name, "extensible format chunk too short");
        }
      }
      haveFormat = true;
    } else if (std::strcmp(tag, "data") == 0) {
      if (!haveFormat) return Bad(name, "data chunk before the format chunk");
      data = bytes.subspan(start, size);
      haveData = true;
    }
    // Starts again from the front and skips to the chunk's end, so the next header is found
    // however much of this chunk was read.
    r = ByteReader(bytes);
    (void)r.Skip(start + size);
    // A chunk of 5 bytes occupies 6. A missing pad byte at the end of the file is tolerated, as
    // the failed skip is ignored.
    if ((size & 1U) != 0) (void)r.Skip(1);  // chunks are padded to even sizes
  }
  if (!haveFormat) return Bad(name, "no format chunk");
  if (!haveData) return Bad(name, "no data chunk");
  const bool isFloat = format == 3;
  if (format != 1 && format != 3) return Bad(name, fmt::format("unsupported encoding {} (PCM or float only)", format));
  if (channels < 1 || channels > 2) return Bad(name, fmt::format("{} channels (1 or 2 supported)", channels));
  if (rate < 1000 || rate > 384000) return Bad(name, fmt::format("sample rate {} out of range", rate));
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
    return Bad(name, fmt::format("{} bits per sample not supported", bits));
  }
  const std::size_t bytesPerSample = bits / 8U;
  // 16-bit stereo needs 2 * 2 = 4. With at least one channel and 8 bits, this also keeps
  // blockAlign above zero for the division below.
  if (blockAlign != bytesPerSample * channels) return Bad(name, "block size does not match channels and bits");

  auto clip = std::make_shared<AudioClip>();
  const std::size_t frames = data.size() / blockAlign;  // a trailing partial frame is dropped
  clip->samples_.resize(frames * channels);
  for (std::size_t i = 0; i < clip->samples_.size(); ++i) {
    clip->samples_[i] = DecodeSample(data.data() + i * bytesPerSample, bits, isFloat);
  }
  clip->channels_ = channels;
  clip->frequency_ = static_cast<int>(rate);
  clip->state_ = State::Loaded;
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> samples, int channels, int frequency) {
  auto clip = std::make_shared<AudioClip>();
  // Any count other than 2 is treated as mono, and a frequency of zero or less becomes 48000.
  clip->channels_ = channels == 2 ? 2 : 1;
  clip->frequency_ = frequency > 0 ? frequency : 48000;
  // Integer division drops an incomplete last frame: 5 stereo samples become 5 / 2 * 2 = 4.
  samples.resize(samples.size() / static_cast<std::size_t>(clip->channels_) *
                 static_cast<std::size_t>(clip->channels_));
  clip->samples_ = std::move(samples);
  clip->state_ = State::Loaded;
  return clip;
}

Status AudioClip::ReadFile(const ContentSource& content) {
  // Set first, so each early return below leaves the clip marked as failed.
  state_ = State::Failed;
  const Result<std::string> bytes = content.Read(file);
  if (!bytes && bytes.error().code == "resources.bad_path") {
    return Status::Fail("audio.clip_invalid",
                        fmt::format("field 'file': \"{}\" must be a relative path inside the content folder", file));
  }
  if (!bytes) {
    return Status::Fail("audio.clip_invalid",
                        fmt::format("field 'file': cannot read \"{}\" ({})", file, bytes.error().message));
  }
  const std::string& b = bytes.value();
  auto parsed = FromWav(std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()), file);
  if (!parsed) return Status::Fail("audio.clip_invalid", "field 'file': " + parsed.error().message);
  AudioClip& p = *parsed.value();
  samples_ = std::move(p.samples_);
  channels_ = p.channels_;
  frequency_ = p.frequency_;
  state_ = State::Loaded;
  return Status::Ok();
}

Status AudioClip::OnLoaded(const ContentSource& content) {
  // Clips built from samples are already loaded and need no file.
  if (state_ == State::Loaded) return Status::Ok();
  return ReadFile(content);
}

// Reads only from the Unread state, so a broken file is logged once and not on every call. A
// loaded clip without samples also gives false.
bool AudioClip::EnsureLoaded(const ContentSource& content) {
  if (state_ == State::Unread) {
    if (Status s = ReadFile(content); !s) {
      Log::Error("audio.clip_invalid: {}: {}", contentPath().empty() ? file : contentPath(), s.error().message);
    }
  }
  return state_ == State::Loaded && !samples_.empty();
}

std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int channels, int frequency) {
  std::vector<std::uint8_t> out;
  auto u16 = [&](std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFFU));
    out.push_back(static_cast<std::uint8_t>((v >> 8U) & 0xFFU));
  };
  // Low half first, and u16 puts the low byte first, which makes the output little-endian:
  // 0x12345678 is stored as 78 56 34 12.
  auto u32 = [&](std::uint32_t v) {
    u16(v & 0xFFFFU);
    u16(v >> 16U);
  };
  auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
  const auto ch = static_cast<std::uint32_t>(channels);
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF");
  // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk, 8 for
  // the data header, then the samples.
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(1);
  u16(ch);
  u32(static_cast<std::uint32_t>(frequency));
  // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
  u32(static_cast<std::uint32_t>(frequency) * ch * 2);
  u16(ch * 2);
  u16(16);
  tag("data");
  u32(dataBytes);
  for (float s : samples) {
    const float c = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps +1 within 16 bits, where 32768 would not fit. DecodeSample divides by
    // 32768, so full scale reads back slightly below 1.
    const auto v = static_cast<std::int16_t>(std::lround(c * 32767.0f));
    u16(static_cast<std::uint16_t>(v));
  }
  return out;
}

}  // namespace host
