/*
 * Decides by linear search whether a tag passes an include and an exclude list.
 */
#include "framework/utils/tag_filter.h"

#include <algorithm>

namespace Orvane {

bool IsTagAdmitted(std::string_view tag, const std::vector<std::string>& include,
                   const std::vector<std::string>& exclude) {
  const auto listed = [tag](const std::vector<std::string>& list) {
    return std::any_of(list.begin(), list.end(), [tag](const std::string& t) { return t == tag; });
  };
  // Without the emptiness check, an empty include list would refuse every tag.
  if (!include.empty() && !listed(include)) return false;
  if (!exclude.empty() && listed(exclude)) return false;
  return true;
}

}  // namespace Orvane
