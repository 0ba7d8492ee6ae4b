/*
 * Keeps input events as a line-based text recording and turns that text back into events. During a
 * run, InputRecorder collects each frame's events in an InputRecording, and Save writes its ToText
 * form. For a replay, Load reads a file, FromText checks it line by line, and FillSource hands the
 * entries to a scripted source. ToText and FromText must change together: whatever one writes, the
 * other has to accept. Parse errors carry a line number, and the first one ends the reading.
 */
#include "host/input/input_recorder.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "host/storage/atomic_file.h"

namespace host {
namespace {

// FromText compares the two words separately and does not use this constant, so a new version
// number has to be changed there too.
constexpr std::string_view kMagic = "stamp-input 1";
// Bounds that keep a hand-edited or damaged file from asking for absurd state.
constexpr std::int64_t kMaxFrame = std::int64_t{1} << 40;
constexpr float kMaxCoordinate = 1.0e6f;
// Wheel notches of one event: SDL reports a handful; a few thousand is already absurd.
constexpr float kMaxScrollNotches = 1.0e4f;
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// The returned views point into line's text and are valid only as long as it is. Counting '\r' as
// a blank lets files with Windows line ends parse the same way.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

#if !defined(__cpp_lib_to_chars)
// A float in the decimal forms std::from_chars reads (optional '-', digits, '.', exponent), for
// standard libraries whose from_chars reads integers only (libc++ 13, the WebAssembly build).
template <class T>
bool ParseDecimalFloat(std::string_view s, T& out) {
  if (s.empty() || s.size() > 64 || s.front() == '+') return false;
  // strtof and strtod also take leading blanks, hex, "inf" and "nan"; this filter keeps such forms
  // out before they are called.
  for (char c : s) {
    if ((c < '0' || c > '9') && c != '-' && c != '+' && c != '.' && c != 'e' && c != 'E') return false;
  }
  // The C functions need a terminating zero, which a view into the middle of a line does not have.
  const std::string text(s);
  char* end = nullptr;
  // Cleared because a successful conversion leaves errno alone, and an old ERANGE would make the
  // check below refuse a good number.
  errno = 0;
  const T value =
      std::is_same_v<T, float> ? std::strtof(text.c_str(), &end) : static_cast<T>(std::strtod(text.c_str(), &end));
  if (end != text.c_str() + text.size() || errno == ERANGE) return false;
  out = value;
  return true;
}
#endif

// Succeeds only if the whole word is the number: "12" passes, while "12x" and an empty word fail.
// Out-of-range values fail as well, so callers need only check their own limits.
template <class T>
bool ParseNumber(std::string_view s, T& out) {
#if !defined(__cpp_lib_to_chars)
  if constexpr (std::is_floating_point_v<T>) {
    return ParseDecimalFloat(s, out);
  } else
#endif
  {
    const char* end = s.data() + s.size();
    auto r = std::from_chars(s.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
  }
}

bool ParseCoordinate(std::string_view s, float& out) {
  // from_chars can read "inf" and "nan" as floats, hence the isfinite test before the limit.
  return ParseNumber(s, out) && std::isfinite(out) && std::fabs(out) <= kMaxCoordinate;
}

bool ParseNotches(std::string_view s, float& out) {
  return ParseNumber(s, out) && std::isfinite(out) && std::fabs(out) <= kMaxScrollNotches;
}

Error Invalid(std::size_t line, std::string_view what) {
  return Error{"input.replay_invalid", fmt::format("input.replay_invalid: line {}: {}", line, what)};
}

}  // namespace

std::string InputRecording::ToText() const {
  std::string s;
  s += fmt::format("{}\n", kMagic);
  // No screen line when the size is unknown: the reader refuses "screen 0 0".
  if (screenWidth > 0 && screenHeight > 0) s += fmt::format("screen {} {}\n", screenWidth, screenHeight);
  // 17 significant digits bring a double back exactly, so a replay given the same --frame-dt does
  // not trigger the mismatch warning.
  s += fmt::format("frame-dt {:.17g}\n", frameDt);
  // "none" is kept apart from 0, because 0 is a seed like any other.
  s += seed ? fmt::format("seed {}\n", *seed) : std::string("seed none\n");
  for (const Entry& e : entries) {
    switch (e.event.kind) {
      case InputEvent::Kind::PointerDown:
      case InputEvent::Kind::PointerMove:
      case InputEvent::Kind::PointerUp: {
        const char* word = e.event.kind == InputEvent::Kind::PointerDown ? "down"
                           : e.event.kind == InputEvent::Kind::PointerUp ? "up"
                                                                         : "move";
        // 9 significant digits round-trip every float exactly.
        s += fmt::format("{} {} {:.9g} {:.9g}\n", e.frame, word, e.event.position.x, e.event.position.y);
        break;
      }
      case InputEvent::Kind::Scroll:
        s += fmt::format("{} scroll {:.9g} {:.9g} {:.9g} {:.9g}\n", e.frame, e.event.position.x, e.event.position.y,
                         e.event.scroll.x, e.event.scroll.y);
        break;
      case InputEvent::Kind::KeyDown:
      case InputEvent::Kind::KeyUp:
        s += fmt::format("{} {} {}\n", e.frame, e.event.kind == InputEvent::Kind::KeyDown ? "keydown" : "keyup",
                         static_cast<int>(e.event.key));
        break;
    }
  }
  // Written last, so a missing end line shows that the file was cut short. The count also keeps
  // idle frames after the last event, which have no line of their own.
  s += fmt::format("end {}\n", frames);
  return s;
}

Result<InputRecording> InputRecording::FromText(std::string_view text) {
  InputRecording r;
  std::size_t lineNo = 0;
  std::size_t pos = 0;
  bool sawMagic = false;
  bool sawEnd = false;
  // Starts below 0 so that frame 0 passes the order check; several events may share a frame, but
  // the number may not go back.
  std::int64_t lastFrame = -1;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    const std::string_view line = text.substr(pos, nl - pos);
    // Skips the newline. When the last line has none, nl is the text size and pos ends one past
    // it, which stops the loop.
    pos = nl + 1;
    ++lineNo;
    const auto w = Words(line);
    if (w.empty()) continue;
    // The first line that is not blank must be the magic line; anything else is refused before its
    // content is interpreted.
    if (!sawMagic) {
      if (w.size() != 2 || w[0] != "stamp-input") return Invalid(lineNo, "not an input recording");
      if (w[1] != "1") return Invalid(lineNo, fmt::format("unsupported version {}", w[1]));
      sawMagic = true;
      continue;
    }
    if (sawEnd) return Invalid(lineNo, "text after 'end'");
    // The screen, frame-dt and seed lines may come in any order, even between events, and a
    // repeated one replaces the earlier value. One that is absent leaves the field at its default.
    if (w[0] == "screen") {
      if (w.size() != 3 || !ParseNumber(w[1], r.screenWidth) || !ParseNumber(w[2], r.screenHeight) ||
          r.screenWidth <= 0 || r.screenHeight <= 0 || r.screenWidth > 100000 || r.screenHeight > 100000) {
        return Invalid(lineNo, "expected 'screen <width> <height>'");
      }
      continue;
    }
    if (w[0] == "frame-dt") {
      if (w.size() != 2 || !ParseNumber(w[1], r.frameDt) || !std::isfinite(r.frameDt) || r.frameDt < 0) {
        return Invalid(lineNo, "expected 'frame-dt <seconds>'");
      }
      continue;
    }
    if (w[0] == "seed") {
      std::uint64_t seed = 0;
      if (w.size() == 2 && w[1] == "none") {
        r.seed.reset();
      } else if (w.size() == 2 && ParseNumber(w[1], seed)) {
        r.seed = seed;
      } else {
        return Invalid(lineNo, "expected 'seed <n>' or 'seed none'");
      }
      continue;
    }
    if (w[0] == "end") {
      if (w.size() != 2 || !ParseNumber(w[1], r.frames) || r.frames < 0 || r.frames > kMaxFrame) {
        return Invalid(lineNo, "expected 'end <frames>'");
      }
      sawEnd = true;
      continue;
    }
    Entry e{};
    // Every keyword has been handled by now, so the first word must be a frame number; a misspelt
    // keyword ends up here as an unknown line.
    if (!ParseNumber(w[0], e.frame) || e.frame < 0 || e.frame > kMaxFrame) {
      return Invalid(lineNo, fmt::format("unknown line '{}'", w[0]));
    }
    if (e.frame < lastFrame) return Invalid(lineNo, "frames out of order");
    lastFrame = e.frame;
    if (w.size() < 2) return Invalid(lineNo, "missing event kind");
    if (w[1] == "down" || w[1] == "move" || w[1] == "up") {
      Vector2 p;
      if (w.size() != 4 || !ParseCoordinate(w[2], p.x) || !ParseCoordinate(w[3], p.y)) {
        return Invalid(lineNo, "expected '<frame> down|move|up <x> <y>'");
      }
      e.event = w[1] == "down" ? InputEvent::Down(p) : w[1] == "up" ? InputEvent::Up(p) : InputEvent::Move(p);
    } else if (w[1] == "scroll") {
      Vector2 p;
      Vector2 notches;
      if (w.size() != 6 || !ParseCoordinate(w[2], p.x) || !ParseCoordinate(w[3], p.y) ||
          !ParseNotches(w[4], notches.x) || !ParseNotches(w[5], notches.y)) {
        return Invalid(lineNo, "expected '<frame> scroll <x> <y> <notches x> <notches y>' (notches within 10^4)");
      }
      e.event = InputEvent::Wheel(p, notches);
    } else if (w[1] == "keydown" || w[1] == "keyup") {
      int code = 0;
      // The same range that Input::Apply accepts: it would silently skip a code outside it,
      // whereas here the file is refused.
      if (w.size() != 3 || !ParseNumber(w[2], code) || code <= 0 || code >= kKeyCodeCount) {
        return Invalid(lineNo, "expected '<frame> keydown|keyup <code>' with a known key code");
      }
      const auto key = static_cast<KeyCode>(code);
      e.event = w[1] == "keydown" ? InputEvent::KeyPress(key) : InputEvent::KeyRelease(key);
    } else {
      return Invalid(lineNo, fmt::format("unknown event '{}'", w[1]));
    }
    r.entries.push_back(e);
  }
  if (!sawMagic) return Invalid(lineNo, "empty file, not an input recording");
  if (!sawEnd) return Invalid(lineNo, "the recording ends without 'end' (cut short?)");
  return r;
}

Result<InputRecording> InputRecording::Load(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  // A failed size query is not reported here: for a missing file the open below fails and gives
  // the "unreadable" error instead.
  if (!ec && size > kMaxFileBytes) {
    return Error{"input.replay_invalid", fmt::format("input.replay_invalid: {}: file too large", file.string())};
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    return Error{"input.replay_unreadable", fmt::format("input.replay_unreadable: {}: cannot open", file.string())};
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  auto r = FromText(ss.str());
  // FromText knows only line numbers, so the file name is put in front while the error code stays
  // the same.
  if (!r) return Error{r.error().code, file.string() + ": " + r.error().message};
  return r;
}

void InputRecording::FillSource(ScriptedInputSource& source) const {
  for (const Entry& e : entries) source.Add(e.frame, e.event);
}

InputRecorder::InputRecorder(int screenWidth, int screenHeight, double frameDt, std::optional<std::uint64_t> seed) {
  recording_.screenWidth = screenWidth;
  recording_.screenHeight = screenHeight;
  recording_.frameDt = frameDt;
  recording_.seed = seed;
}

void InputRecorder::Record(std::int64_t frame, const std::vector<InputEvent>& events) {
  // Events are appended in the order they were applied, and frames must arrive in rising order, or
  // FromText would refuse the saved file.
  for (const InputEvent& e : events) recording_.entries.push_back({frame, e});
  // Input calls this for frames without events too, so the count covers them: after frame 9 it is
  // 10.
  recording_.frames = frame + 1;
}

Status InputRecorder::Save(const std::filesystem::path& file) const {
  return WriteFileAtomic(file, recording_.ToText());
}

}  // namespace host
