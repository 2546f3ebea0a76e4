/*
 * Compares two database objects by filing each one into a tape and walking the two tapes item by
 * item. file() builds the tape; when the host base is to be left out, it also files that base part
 * alone to learn how many leading items to skip. firstFiledDifference() compares the remaining
 * items by tag and printed text, judging ids by the caller's rule or by value and bits, and
 * reports the first mismatch or a difference in length. sameRecordNames() is a ready-made id rule
 * that opens both objects and compares their names.
 */
#include "FiledItems.h"

#include "GoldenText.h"
#include "db/AcDbEntity.h"
#include "db/AcDbSymbolTable.h"
#include "rx/AcRxClass.h"

namespace zqtest {

namespace {

struct Filed {
  std::vector<AcDbDwgItem> items;
  std::size_t first = 0;  // the first compared item
  std::string error;
};

Filed file(const AcDbObject& obj, const FiledItemsRules& rules, const char* side) {
  Filed out;
  AcDbTapeDwgFiler tape(rules.filer, rules.version);
  if (Acad::ErrorStatus es = obj.dwgOutFields(&tape); es != Acad::eOk) {
    out.error = std::string(side) + " files with status " + std::to_string(static_cast<int>(es));
    return out;
  }
  out.items = tape.items();
  if (rules.afterHostBase) {
    AcDbTapeDwgFiler base(rules.filer, rules.version);
    // The qualified calls skip virtual dispatch so only the base part is filed; e.g. if the base
    // files 12 items and the full tape has 20, 8 are compared.
    if (const AcDbEntity* e = AcDbEntity::cast(&obj)) e->AcDbEntity::dwgOutFields(&base);
    else obj.AcDbObject::dwgOutFields(&base);
    out.first = base.items().size();
  }
  return out;
}

std::string itemText(const AcDbDwgItem& it) {
  // Uses the golden tape format so the comparison and the reported text agree; the trailing
  // newline is dropped for one-line messages.
  std::string s = golden::tapeText(std::vector<AcDbDwgItem>{it});
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string recordName(const AcDbObjectId& id, bool& isRecord) {
  isRecord = false;
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return "<unopenable>";
  std::string name;
  if (auto* rec = AcDbSymbolTableRecord::cast(obj)) {
    isRecord = true;
    for (wchar_t c : rec->nameText()) name += static_cast<char>(c);
  } else {
    // An object that is not a symbol-table record compares by its class name.
    for (const ACHAR* c = obj->isA()->name(); *c; ++c) name += static_cast<char>(*c);
  }
  obj->close();
  return name;
}

bool sameItem(const AcDbDwgItem& a, const AcDbDwgItem& b, const FiledItemsRules& rules) {
  if (a.tag != b.tag) return false;
  if (AcDbDwgItem::isId(a.tag) && rules.sameIds) return rules.sameIds(a.id, b.id);
  if (AcDbDwgItem::isId(a.tag)) return a.id == b.id && a.bits == b.bits;
  return itemText(a) == itemText(b);
}

}  // namespace

bool sameRecordNames(const AcDbObjectId& a, const AcDbObjectId& b) {
  // Two nulls count as the same and a null against a non-null as different; neither id is opened.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  bool ra = false, rb = false;
  const std::string na = recordName(a, ra), nb = recordName(b, rb);
  // A record and a non-record never match, even when their names agree.
  return ra == rb && na == nb;
}

std::string firstFiledDifference(const AcDbObject& a, const AcDbObject& b, const FiledItemsRules& rules) {
  const Filed fa = file(a, rules, "the first object");
  const Filed fb = file(b, rules, "the second object");
  // When both objects fail to file, the first object's error is the one reported.
  if (!fa.error.empty() || !fb.error.empty()) return fa.error.empty() ? fb.error : fa.error;
  // min keeps the count at zero if the base part reports more items than the whole tape.
  const std::size_t na = fa.items.size() - std::min(fa.first, fa.items.size());
  const std::size_t nb = fb.items.size() - std::min(fb.first, fb.items.size());
  for (std::size_t i = 0; i < na || i < nb; ++i) {
    // The index counts from after the skipped base part, and mayDiffer receives that same relative
    // index.
    const std::string at = "filed item " + std::to_string(i) + (fa.first ? " after the host base part" : "");
    if (i >= na) return at + ": the first object ends, the second has " + itemText(fb.items[fb.first + i]);
    if (i >= nb) return at + ": the second object ends, the first has " + itemText(fa.items[fa.first + i]);
    const AcDbDwgItem& x = fa.items[fa.first + i];
    const AcDbDwgItem& y = fb.items[fb.first + i];
    if (sameItem(x, y, rules) || (rules.mayDiffer && rules.mayDiffer(i, x, y))) continue;
    return at + ": " + itemText(x) + " against " + itemText(y);
  }
  return "";
}

}  // namespace zqtest
