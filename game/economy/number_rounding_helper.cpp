#include "game/economy/number_rounding_helper.h"

namespace {

// Whole part of number / unit, with its first fraction digit while the whole part is below 100.
std::string Compact(std::int32_t number, std::int32_t unit, const char* suffix) {
  const std::int32_t whole = number / unit;
  const std::int32_t rest = number % unit;
  std::string text = std::to_string(whole);
  if (whole < 100 && rest >= unit / 10) text += "." + std::to_string(rest / (unit / 10));
  return text + suffix;
}

}  // namespace

std::string NumberRoundingHelper::RoundedNumberText(std::int32_t number) {
  if (number < 10000) return std::to_string(number);
  if (number <= 999999) return Compact(number, 1000, "k");
  return Compact(number, 1000000, "M");
}
