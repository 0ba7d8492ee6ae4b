/*
 * Builds one table of key names and numeric codes on first use, and finds a key's name by scanning
 * that shared table.
 */
#include "host/input/key_code.h"

#include <string>
#include <vector>

namespace host {
namespace {

std::vector<std::pair<std::string, int>> BuildNames() {
  std::vector<std::pair<std::string, int>> n = {
      {"None", 0},          {"Backspace", 8},  {"Tab", 9},      {"Return", 13},      {"Escape", 27},
      {"Space", 32},        {"Quote", 39},     {"Comma", 44},   {"Minus", 45},       {"Period", 46},
      {"Slash", 47},        {"Semicolon", 59}, {"Equals", 61},  {"LeftBracket", 91}, {"Backslash", 92},
      {"RightBracket", 93}, {"BackQuote", 96}, {"Delete", 127},
  };
  for (int d = 0; d <= 9; ++d) n.emplace_back("Alpha" + std::to_string(d), 48 + d);
  // Letters carry uppercase names but lowercase character codes: 'C' gets 97 + 2 = 99.
  for (char c = 'A'; c <= 'Z'; ++c) n.emplace_back(std::string(1, c), 97 + (c - 'A'));
  const char* special[] = {"UpArrow", "DownArrow", "LeftArrow", "RightArrow", "Home",
                           "End",     "PageUp",    "PageDown",  "Insert"};
  int code = static_cast<int>(KeyCode::UpArrow);
  // The counter runs on through the next two lists, so F1 is UpArrow + 9 and LeftShift is UpArrow
  // + 21. Reordering a list or the enumerators alone would misname keys.
  for (const char* s : special) n.emplace_back(s, code++);
  for (int f = 1; f <= 12; ++f) n.emplace_back("F" + std::to_string(f), code++);
  const char* mods[] = {"LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "Back"};
  for (const char* s : mods) n.emplace_back(s, code++);
  return n;
}

}  // namespace

const std::vector<std::pair<std::string, int>>& EnumNames<KeyCode>::Get() {
  static const auto names = BuildNames();
  return names;
}

std::string_view KeyName(KeyCode key) {
  // The table does list None, yet it gives an empty name here, as an unknown code does.
  if (key == KeyCode::None) return {};
  for (const auto& [name, value] : EnumNames<KeyCode>::Get()) {
    // The view outlives this call because it points into the static table.
    if (value == static_cast<int>(key)) return name;
  }
  return {};
}

}  // namespace host
