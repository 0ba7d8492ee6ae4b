// The save record and its file format.
#include "game/persistence/saved_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/core/log.h"

namespace {

TEST(SaveFileFormat, KnownRecordIsWrittenByteForByte) {
  SavedData empty;
  // Empty lists are still written as members, so a fresh record has the same three members as a
  // full one.
  EXPECT_EQ(empty.Serialize(), R"({"income":0,"savedUpgrades":[],"savedStampingZones":[]})");

  SavedData d;
  d.SetIncome(-12);
  d.SaveUpgrade("Speed", 3);
  d.SaveUpgrade("Stampers", 2);
  d.SaveStampingZone("Zone \"A\"", SavedData::IndexList{4, 0, 7});
  d.SaveStampingZone("Zoë", {});
  // Entries and cell positions keep the order they were saved in: 4, 0, 7 is not sorted. A quote
  // in a name is escaped, while the non-ASCII letter goes out as its two UTF-8 bytes. The last
  // piece is an ordinary literal because a raw one would not turn \xC3\xAB into bytes.
  EXPECT_EQ(d.Serialize(),
            R"({"income":-12,"savedUpgrades":[{"name":"Speed","level":3},{"name":"Stampers","level":2}],)"
            R"("savedStampingZones":[{"name":"Zone \"A\"","stampedIndexes":[4,0,7]},)"
            "{\"name\":\"Zo\xC3\xAB\",\"stampedIndexes\":[]}]}");

  // What is written reads back to the same text.
  auto again = SavedData::Parse(d.Serialize());
  ASSERT_TRUE(again) << again.error().message;
  EXPECT_EQ(again.value().Serialize(), d.Serialize());
}

TEST(SaveFileFormat, ReaderIgnoresUnknownAndDefaultsMissingMembers) {
  // The level comes before the name here, so members are found by name and not by position.
  auto r = SavedData::Parse(R"( {"version":9,"savedUpgrades":[{"level":0,"name":"X","colour":"red"}]} )");
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_EQ(r.value().Income(), 0);
  EXPECT_EQ(r.value().GetUpgradeLevel("X"), 0);  // a level of 0 in the file stays 0
  EXPECT_TRUE(r.value().savedStampingZones().empty());
  // Writing again gives the standard form: unknown members are gone, name precedes level, and the
  // missing members appear with their defaults.
  EXPECT_EQ(r.value().Serialize(), R"({"income":0,"savedUpgrades":[{"name":"X","level":0}],"savedStampingZones":[]})");

  host::test::LogCapture log;
  // Both numbers are the outermost values a signed 32-bit integer can hold, so neither may be
  // refused as too large.
  auto extremes = SavedData::Parse(R"({"income":-2147483648,"savedUpgrades":[{"name":"A","level":2147483647}]})");
  ASSERT_TRUE(extremes) << extremes.error().message;
  EXPECT_EQ(extremes.value().Income(), INT32_MIN);
  // A level no play reaches is read as the bound, with one warning, so it cannot size the rig.
  EXPECT_EQ(extremes.value().GetUpgradeLevel("A"), SavedData::kMaxUpgradeLevel);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.upgrade_level"), 1u);
  // A level of 10000 passes unchanged and the warning count stays at one, so the bound does not
  // touch it.
  EXPECT_EQ(SavedData::Parse(R"({"savedUpgrades":[{"name":"B","level":10000}]})").value().GetUpgradeLevel("B"), 10000);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.upgrade_level"), 1u);
}

TEST(SaveFileFormat, StrictReaderRefusesBadFilesWithAClearReason) {
  struct Case {
    std::string text;
    // A part of the expected message, not the whole of it; the loop below searches for it.
    std::string reason;
  };
  // The income limits are tested one step outside the range: 2147483648 and -2147483649. The cell
  // position 4294967296 is 2^32, which cut to 32 bits would become 0 and pass as a real cell. A
  // whole value written as 2.0 is still no integer. Unlike the top-level members, which may be
  // absent, an upgrade entry must have both its name and its level. Positions in the messages
  // count from 0, so the second entry is savedUpgrades[1].
  const std::vector<Case> cases = {
      {"", "not valid JSON"},
      {"{\"income\":1", "not valid JSON"},
      {"[]", "top level is an array"},
      {"null", "top level is null"},
      {R"({"income":1} {"income":2})", "not valid JSON"},  // a second root
      {R"({"income":1,"income":2})", "\"income\" appears twice"},
      {R"({"income":1.5})", "income: expected an integer"},
      {R"({"income":"5"})", "income: expected an integer, found a string"},
      {R"({"income":2147483648})", "income: 2147483648 does not fit in 32 bits"},
      {R"({"income":-2147483649})", "does not fit in 32 bits"},
      {R"({"savedUpgrades":{}})", "savedUpgrades: expected an array"},
      {R"({"savedUpgrades":[3]})", "savedUpgrades[0]: expected an object"},
      {R"({"savedUpgrades":[{"level":1}]})", "savedUpgrades[0]: member \"name\" is missing"},
      {R"({"savedUpgrades":[{"name":"A"}]})", "savedUpgrades[0]: member \"level\" is missing"},
      {R"({"savedUpgrades":[{"name":7,"level":1}]})", "savedUpgrades[0].name: expected a string"},
      {R"({"savedUpgrades":[{"name":"A","level":1},{"name":"A","level":2}]})",
       "savedUpgrades[1].name: \"A\" appears twice"},
      {R"({"savedUpgrades":[{"name":"A","level":1e400}]})", "not valid JSON"},
      {R"({"savedStampingZones":[{"name":"Z","stampedIndexes":[1,-1]}]})",
       "savedStampingZones[0].stampedIndexes[1]: -1 is not a cell position"},
      {R"({"savedStampingZones":[{"name":"Z","stampedIndexes":[4294967296]}]})", "does not fit in 32 bits"},
      {R"({"savedStampingZones":[{"name":"Z","stampedIndexes":[2.0]}]})", "expected an integer"},
      {R"({"savedStampingZones":[{"name":"Z","stampedIndexes":null}]})", "stampedIndexes: expected an array"},
      {R"({"savedStampingZones":[{"name":"Z","stampedIndexes":[]},{"name":"Z","stampedIndexes":[]}]})",
       "\"Z\" appears twice"},
      {"{\"savedUpgrades\":[{\"name\":\"\xFF\",\"level\":1}]}", "not valid JSON"},          // invalid UTF-8
      {"{\"savedUpgrades\":[{\"name\":\"\xED\xA0\x80\",\"level\":1}]}", "not valid JSON"},  // a surrogate
  };
  for (const Case& c : cases) {
    auto r = SavedData::Parse(c.text);
    ASSERT_FALSE(r) << c.text;
    // The code is the same whether the JSON itself is broken or only a value is wrong; the message
    // tells them apart.
    EXPECT_EQ(r.error().code, "save.corrupt");
    EXPECT_NE(r.error().message.find(c.reason), std::string::npos) << c.text << " -> " << r.error().message;
  }
}

TEST(SaveFileRecord, SaveUpgradeRules) {
  SavedData d;
  EXPECT_EQ(d.GetUpgradeLevel("X"), 1);  // never saved
  d.SaveUpgrade("X", 0);                 // a new entry stores at least 1
  EXPECT_EQ(d.GetUpgradeLevel("X"), 1);
  d.SaveUpgrade("X", 0);  // an existing entry takes any level
  EXPECT_EQ(d.GetUpgradeLevel("X"), 0);
  // A new name again, so -4 is raised to 1, as checked below.
  d.SaveUpgrade("B", -4);
  d.SaveUpgrade("x", 9);  // names are case-sensitive
  // Updates the first entry in place, so X keeps its position ahead of B and the lower-case x.
  d.SaveUpgrade("X", 5);
  ASSERT_EQ(d.savedUpgrades().size(), 3U);  // one entry per name, in order of first save
  EXPECT_EQ(d.savedUpgrades()[0].name, "X");
  EXPECT_EQ(d.savedUpgrades()[0].level, 5);
  EXPECT_EQ(d.savedUpgrades()[1].name, "B");
  EXPECT_EQ(d.savedUpgrades()[1].level, 1);
  EXPECT_EQ(d.savedUpgrades()[2].name, "x");

  // The byte C3 opens a two-byte sequence and nothing follows it. The call adds no entry, and the
  // count stays at three.
  d.SaveUpgrade("\xC3", 3);  // cut-off UTF-8 could never be written: refused
  EXPECT_EQ(d.savedUpgrades().size(), 3U);
}

TEST(SaveFileRecord, ZoneListsAreHeldByValue) {
  SavedData d;
  // An unknown zone reads as an empty list and is not part of the record.
  SavedData::IndexList loose = d.GetStampedIndexes("Zone1");
  // Changes only the returned copy; if it were tied to the record, the next two checks would find
  // a new zone or the 3.
  loose.push_back(3);
  EXPECT_TRUE(d.savedStampingZones().empty());
  EXPECT_TRUE(d.GetStampedIndexes("Zone1").empty());

  // A saved list is copied: the caller's later additions reach the record only by saving again.
  SavedData::IndexList own{2};
  d.SaveStampingZone("Zone1", own);
  own.push_back(5);
  // The 5 was added to the caller's list after saving, so the record still holds only 2.
  EXPECT_EQ(d.GetStampedIndexes("Zone1"), SavedData::IndexList{2});
  EXPECT_NE(d.Serialize().find(R"("stampedIndexes":[2])"), std::string::npos);
  SavedData::IndexList read = d.GetStampedIndexes("Zone1");
  read.push_back(9);  // a copy too
  // The list now holds 2 and 5. The 9 went into a separate copy and must not show up in the text.
  d.SaveStampingZone("Zone1", own);
  EXPECT_NE(d.Serialize().find(R"("stampedIndexes":[2,5])"), std::string::npos);
  // The argument refers to the very list being replaced. Emptying the stored list before copying
  // from the argument would lose both positions.
  d.SaveStampingZone("Zone1", d.savedStampingZones()[0].stampedIndexes);  // its own list handed back
  EXPECT_EQ(d.GetStampedIndexes("Zone1"), (SavedData::IndexList{2, 5}));

  // Saving the name again replaces the list and keeps one entry; clearing forgets every zone.
  d.SaveStampingZone("Zone2", {});
  d.SaveStampingZone("Zone1", {1});
  // Zone2 was added, but Zone1 was only replaced, so there are two entries and Zone1 stays first.
  ASSERT_EQ(d.savedStampingZones().size(), 2U);
  EXPECT_EQ(d.savedStampingZones()[0].name, "Zone1");
  EXPECT_EQ(d.GetStampedIndexes("Zone1"), SavedData::IndexList{1});
  EXPECT_TRUE(d.GetStampedIndexes("Zone2").empty());
  d.SetIncome(40);
  d.SaveUpgrade("Speed", 2);
  d.ClearSavedStampingZones();
  // Clearing affects the zones alone; income and upgrades remain.
  EXPECT_EQ(d.Serialize(), R"({"income":40,"savedUpgrades":[{"name":"Speed","level":2}],"savedStampingZones":[]})");
}

TEST(SaveFileRecord, RestoringChecksIndexesAgainstTheZonesCells) {
  struct Case {
    SavedData::IndexList indexes;
    // The number of cells in the zone; valid positions run from 0 to one below it.
    std::int64_t cells;
    bool ok;
  };
  // With 4 cells, 0, 3 and 1 pass in any order, while 4 is one past the end. A zone without cells
  // accepts only an empty list. A repeated position such as 2, 2 is refused although each value is
  // in range.
  const std::vector<Case> cases = {
      {{}, 0, true}, {{0, 3, 1}, 4, true}, {{4}, 4, false}, {{0}, 0, false}, {{-1}, 4, false}, {{2, 2}, 4, false},
  };
  for (const Case& c : cases) {
    host::Status s = SavedData::CheckStampedIndexes("Zone1", c.indexes, c.cells);
    EXPECT_EQ(s.ok(), c.ok) << c.indexes.size() << " indexes over " << c.cells << " cells";
    if (!s) {
      EXPECT_EQ(s.error().code, "save.bad_index");
      // The message must name the zone, so a log reader can tell which saved list did not fit.
      EXPECT_NE(s.error().message.find("zone 'Zone1'"), std::string::npos);
    }
  }
}

}  // namespace
