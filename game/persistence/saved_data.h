#pragma once
// SavedData: the save record (money, upgrade levels by name, stamped cells by zone name) and its
// file format. One JSON line, members always written in this order, arrays even when empty:
//
//   {"income":0,"savedUpgrades":[{"name":"Speed","level":2}],
//    "savedStampingZones":[{"name":"Zone1","stampedIndexes":[4,0,7]}]}
//
// Names are compared exactly (case-sensitive); lists keep insertion order and new entries are
// appended. A zone's index list is shared: the record holds the very list the zone passed in, so
// the zone's later additions are part of the next write without another call.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/result.h"

class SavedData {
 public:
  // Positions of stamped cells within a zone's cell list, in stamping order.
  using IndexList = std::vector<std::int32_t>;
  using StampedIndexes = std::shared_ptr<IndexList>;

  struct SavedUpgrade {
    // Stores the larger of 1 and `level`.
    SavedUpgrade(std::string name, std::int32_t level);
    std::string name;
    std::int32_t level;
  };

  struct SavedStampingZone {
    // Stores the given list itself, not a copy (a null list becomes a new empty one).
    SavedStampingZone(std::string name, StampedIndexes stampedIndexes);
    std::string name;
    StampedIndexes stampedIndexes;
  };

  std::int32_t Income() const { return income_; }
  void SetIncome(std::int32_t income) { income_ = income; }

  // Updates the entry of that name (any level, no lower bound) or appends SavedUpgrade(name, level).
  void SaveUpgrade(std::string_view name, std::int32_t level);
  // The level of the entry of that name; 1 when there is none.
  std::int32_t GetUpgradeLevel(std::string_view name) const;

  // Points the entry of that name at `stampedIndexes`, or appends a new entry holding it.
  void SaveStampingZone(std::string_view name, StampedIndexes stampedIndexes);
  // The entry's own list (shared with the record), or a new empty list that is not stored.
  StampedIndexes GetStampedIndexes(std::string_view name) const;
  void ClearSavedStampingZones() { savedStampingZones_.clear(); }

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
