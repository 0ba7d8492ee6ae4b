// UTF-8 validity and repair, and the log lines that quote outside bytes.
#include <gtest/gtest.h>

#include <string>

#include "common/test_world.h"
#include "host/core/log.h"
#include "host/core/utf8.h"

namespace {

using host::IsValidUtf8;
using host::ToValidUtf8;

// Holds validation and repair to one table: text is valid exactly when repair leaves it unchanged,
// and repaired text is valid. Repair puts in one replacement per bad byte, so a cut-off E2 82
// becomes two, unlike Font::NextCodepoint, which yields one. The second test expects the same
// repair in captured log lines.
TEST(Utf8, ValidityAndRepairAgree) {
  const std::string kReplacement = "\xEF\xBF\xBD";
  // The stray_continuation literal is split because a hex escape takes in every hex digit that
  // follows, and b is one.
  const struct {
    const char* name;
    std::string text;
    std::string repaired;  // equal to text when it is valid
  } cases[] = {
      {"ascii", "plain", "plain"},
      {"two_three_four_bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"cut_off_at_the_end", "ab\xE2\x82", "ab" + kReplacement + kReplacement},
      {"stray_continuation", "a\x80" "b", "a" + kReplacement + "b"},
      {"overlong_slash", "\xC0\xAF", kReplacement + kReplacement},
      {"surrogate", "\xED\xA0\x80", kReplacement + kReplacement + kReplacement},
      {"beyond_u10ffff", "\xF4\x90\x80\x80", kReplacement + kReplacement + kReplacement + kReplacement},
      {"ff_byte", "x\xFFy", "x" + kReplacement + "y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsValidUtf8(c.text), c.text == c.repaired);
    EXPECT_EQ(ToValidUtf8(c.text), c.repaired);
    EXPECT_TRUE(IsValidUtf8(ToValidUtf8(c.text)));
  }
}

TEST(Utf8, LogLinesQuotingCutOffCharactersStayValid) {
  host::test::LogCapture log;
  host::Log::Warning("save.name: unknown zone \"{}\"", std::string("Zone\xE2\x82"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(IsValidUtf8(log.lines()[0].text));
  // Two cut-off bytes become two replacements, and the closing quote after them survives.
  EXPECT_EQ(log.lines()[0].text, "save.name: unknown zone \"Zone\xEF\xBF\xBD\xEF\xBF\xBD\"");
}

}  // namespace
