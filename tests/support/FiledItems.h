#pragma once
// Test support: two objects compared by the items they file, so a copy or a round trip is checked on every
// field the class files, a field added later included, without restating the class's layout.
//
// Both objects are filed through one DWG filer (the file filer by default: the whole layout) and the two
// tapes compared item by item: the tag and the value as the golden tapes write them (addresses only as set
// or null), ids by the rule given (equal by default). The first difference is reported with its index and
// both items.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbObject.h"

namespace zqtest {

struct FiledItemsRules {
  AcDb::FilerType filer = AcDb::kFileFiler;
  AcDb::AcDbDwgVersion version = AcDb::kDHL_CURRENT;
  // Leaves out the common part the host's base class files (owner, reactors, extension dictionary and, for
  // an entity, its layer, colour, linetype ...): for an object of a drawing compared with one of none.
  bool afterHostBase = false;
  // When two ids count as the same; null: when they are equal.
  std::function<bool(const AcDbObjectId&, const AcDbObjectId&)> sameIds;
  // An item the comparison allows to differ (index into the compared items), for a stated reason.
  std::function<bool(std::size_t index, const AcDbDwgItem& a, const AcDbDwgItem& b)> mayDiffer;
};

// The rules for an object of a drawing against one of none: the host base's common part left out.
inline FiledItemsRules withoutHostBase() {
  FiledItemsRules rules;
  rules.afterHostBase = true;
  return rules;
}

// Ids of two drawings: the same when both are null, or lead to symbol-table records of one name, or to other
// objects of one class.
bool sameRecordNames(const AcDbObjectId& a, const AcDbObjectId& b);

// "" when a and b file the same items under rules; otherwise the first difference (or why one could not be
// filed).
std::string firstFiledDifference(const AcDbObject& a, const AcDbObject& b, const FiledItemsRules& rules = {});

inline ::testing::AssertionResult sameFiledItems(const AcDbObject& a, const AcDbObject& b,
                                                 const FiledItemsRules& rules = {}) {
  const std::string why = firstFiledDifference(a, b, rules);
  if (why.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << why;
}

}  // namespace zqtest
