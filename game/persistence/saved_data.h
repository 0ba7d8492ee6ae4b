#pragma once
// SavedData: the save record (money, upgrade levels by name, stamped cells by zone name) and its
// file format. One JSON line, members always written in this order, arrays even when empty:
//
//   {"income":0,"savedUpgrades":[{"name":"Speed","level":2}],
//    "savedStampingZones":[{"name":"Zone1","stampedIndexes":[4,0,7]}]}
//
// Names are compared exactly (case-sensitive); lists keep insertion order and new entries are
// appended. A zone's index list is held by value: the record keeps a copy of what the zone handed
// in, and the zone's later stamps reach it only through the next SaveStampingZone.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

class SavedData {
 public:
  // Positions of stamped cells within a zone's cell list, in stamping order.
  using IndexList = std::vector<std::int32_t>;
  // The highest upgrade level a record may hold; a higher one reads as this, with a warning.
  static constexpr std::int32_t kMaxUpgradeLevel = 10000;

  struct SavedUpgrade {
    // Stores the larger of 1 and `level`.
    SavedUpgrade(std::string name, std::int32_t level);
    std::string name;
    std::int32_t level;
  };

  struct SavedStampingZone {
    SavedStampingZone(std::string name, IndexList stampedIndexes);
    std::string name;
    IndexList stampedIndexes;
  };

  std::int32_t Income() const { return income_; }
  void SetIncome(std::int32_t income) { income_ = income; }

  // Updates the entry of that name (any level, no lower bound) or appends SavedUpgrade(name, level).
  void SaveUpgrade(std::string_view name, std::int32_t level);
  // The level of the entry of that name; 1 when there is none.
  std::int32_t GetUpgradeLevel(std::string_view name) const;

  // Replaces the list of the entry of that name by a copy of `stampedIndexes`, or appends a new
  // entry holding a copy. Zones call it at every stamp: the entry's storage grows geometrically, so
  // a call costs one copy of the list and seldom an allocation.
  void SaveStampingZone(std::string_view name, const IndexList& stampedIndexes);
  // A copy of the entry's list; empty when there is no entry of that name.
  IndexList GetStampedIndexes(std::string_view name) const;
  void ClearSavedStampingZones() { savedStampingZones_.clear(); }
  // Removes the entry of that name, if there is one; the others keep their order.
  void RemoveStampingZone(std::string_view name);

  const std::vector<SavedUpgrade>& savedUpgrades() const { return savedUpgrades_; }
  const std::vector<SavedStampingZone>& savedStampingZones() const { return savedStampingZones_; }

  // The record in the file format (one line, no spaces). Names are valid UTF-8 (the operations
  // above refuse others), so this cannot fail.
  std::string Serialize() const;

  // Reads the file format strictly: the text must be exactly one JSON object of valid UTF-8, with
  // no repeated member names; income, levels and indexes are integers within 32 bits, indexes
  // are not negative, and no upgrade or zone name appears twice. Unknown members are ignored and
  // missing ones keep their initial values. Fails with "save.corrupt" naming what is wrong.
  static host::Result<SavedData> Parse(std::string_view text);

  // Whether `indexes` can be restored onto a zone of `cellCount` cells: every index within
  // 0..cellCount-1 and none twice. Fails with "save.bad_index" naming the zone and the index, so
  // the zone ends its restoration instead of touching a cell it does not have. Does not log.
  static host::Status CheckStampedIndexes(std::string_view zoneName, const IndexList& indexes, std::int64_t cellCount);

 private:
  std::int32_t income_ = 0;
  std::vector<SavedUpgrade> savedUpgrades_;
  std::vector<SavedStampingZone> savedStampingZones_;
};
