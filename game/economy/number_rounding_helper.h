#pragma once
// NumberRoundingHelper: the compact money text of the HUD ("999", "10.1k", "2147M").
#include <cstdint>
#include <string>

class NumberRoundingHelper {
 public:
  // Below 10000 (and every negative number) the plain number; up to 999999 thousands with "k";
  // from 1000000 millions with "M". One fraction digit, truncated, only while the whole part has
  // one or two digits.
  static std::string RoundedNumberText(std::int32_t number);
};
