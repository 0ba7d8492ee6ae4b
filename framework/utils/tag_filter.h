#pragma once
// TagFilter: the admission rule the trigger and contact relays share. An include list that is not
// empty admits only its tags; an exclude list refuses its tags; a tag in both is refused. Tags
// compare as exact, case-sensitive strings.
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

// Whether an object tagged `tag` gets through `include` (empty: every tag) and `exclude` (empty:
// none refused).
bool IsTagAdmitted(std::string_view tag, const std::vector<std::string>& include,
                   const std::vector<std::string>& exclude);

}  // namespace Orvane
