#pragma once
// UTF-8 validity, for text that goes into files the game writes (preferences, the save file, the log).
#include <string>
#include <string_view>

namespace host {

// RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF, no cut-off sequence.
bool IsValidUtf8(std::string_view text);

// `text` with every byte that starts no well-formed sequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

}  // namespace host
