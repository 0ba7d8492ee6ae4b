/*
 * Checks and repairs UTF-8 text. Both public functions walk the string by the length
 * SequenceLength reports, and differ only in what a 0 means: refuse the text, or replace one byte
 * and go on.
 */
#include "host/core/utf8.h"

#include <cstddef>
#include <cstdint>

namespace host {
namespace {

// Bytes of the well-formed sequence starting at s[i], or 0 when none starts there.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) return 1;
  std::size_t extra = 0;
  std::uint32_t cp = 0;
  // C0 and C1 could only begin overlong forms of ASCII, so leaving them out here spares the
  // two-byte case a range check below.
  if (c >= 0xC2 && c <= 0xDF) {
    extra = 1;
    cp = c & 0x1FU;
  } else if (c >= 0xE0 && c <= 0xEF) {
    extra = 2;
    cp = c & 0x0FU;
  } else if (c >= 0xF0 && c <= 0xF4) {
    extra = 3;
    cp = c & 0x07U;
  } else {
    return 0;
  }
  if (i + extra >= s.size()) return 0;
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0U) != 0x80U) return 0;
    cp = (cp << 6U) | (cc & 0x3FU);
  }
  if ((extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return extra + 1;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ToValidUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = SequenceLength(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";  // U+FFFD, one per byte that starts no well-formed sequence
      // Stepping a single byte keeps a good character after a broken one: E2 82 41 gives two
      // marks, then 'A'.
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

}  // namespace host
