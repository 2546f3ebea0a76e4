/*
 * Builds and keeps up a "level key" block for a banded triangulated surface. blockName makes the
 * block's name from the surface's model and string names, and bandCount gives the number of bands
 * from the banding range and band height. build appends one swatch and one label per band to the
 * block, creating the block if needed. rebuild clears an existing block, refills it and reports
 * whether any reference to it exists. insert runs these steps in order while the surface stays
 * open for read, and queues an insert command only for a key nobody has placed yet.
 */
#include "LevelKey.h"

#include <cmath>
#include <cwchar>
#include <vector>

#include "TELKTriangle.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbSolid.h"
#include "db/AcDbText.h"
#include "ed/AcApDocManager.h"

namespace levelkey {

namespace {

constexpr size_t kModelChars = 28;

// Uses plain ASCII ranges, so accented letters and other non-ASCII characters are never valid.
bool validInName(wchar_t c) {
  return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'_' || c == L'-' ||
         c == L'$';
}

void appendCleaned(std::wstring& out, const std::string& text) {
  // Each byte is tested separately, so a multibyte character becomes one "_" per byte; e.g. "Road
  // 1" becomes "Road_1".
  for (char c : text) out += validInName(static_cast<unsigned char>(c)) ? static_cast<wchar_t>(c) : L'_';
}

// Entity ids are copied and the space record closed before each entity is opened. An entity that
// is not a block reference fails the typed open and is skipped.
std::vector<AcDbObjectId> referencesIn(AcDbObjectId space, AcDbObjectId block) {
  std::vector<AcDbObjectId> found;
  AcDbBlockTableRecord* record = nullptr;
  if (acdbOpenObject(record, space, AcDb::kForRead) != Acad::eOk) return found;
  const std::vector<AcDbObjectId> ids = record->entityIds();
  record->close();
  for (const AcDbObjectId& id : ids) {
    AcDbBlockReference* ref = nullptr;
    if (acdbOpenObject(ref, id, AcDb::kForRead) != Acad::eOk) continue;
    if (ref->blockTableRecord() == block) found.push_back(id);
    ref->close();
  }
  return found;
}

// The block of that name, made and added to the table when missing (writable then); null on failure.
AcDbBlockTableRecord* openKeyBlock(AcDbDatabase* db, const std::wstring& name) {
  AcDbBlockTable* table = nullptr;
  if (db == nullptr || db->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return nullptr;
  AcDbBlockTableRecord* record = nullptr;
  // An existing record is opened for write here, so the caller can append to it directly.
  if (table->getAt(name.c_str(), record, AcDb::kForWrite) != Acad::eOk) {
    record = new AcDbBlockTableRecord();
    record->setName(name.c_str());
    // A record the table refused is not owned by the database, so it is deleted here rather than
    // closed.
    if (table->add(record) != Acad::eOk) {
      delete record;
      record = nullptr;
    }
  }
  // Only the table is closed; the caller must close the returned record.
  table->close();
  return record;
}

}  // namespace

std::wstring blockName(const char* model, const char* stringName) {
  std::string cut = model != nullptr ? model : "";
  // Trailing blanks are trimmed only when the name was cut. A model of 28 characters or fewer
  // keeps its trailing blanks, and these become "_".
  if (cut.size() > kModelChars) {
    cut.resize(kModelChars);
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
  }
  std::wstring name = L"TK_";
  appendCleaned(name, cut);
  name += L"_";
  appendCleaned(name, stringName != nullptr ? stringName : "");
  return name;
}

long long bandCount(double low, double high, double height) {
  if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(height) || height <= 0.0 || high <= low) return 0;
  // Example: 0..10 in bands of 3 gives q = 3.33 and 4 bands. A q of 3.0000000000000004 counts as 3
  // bands, not the 4 that ceil would give. fmin keeps the cast below the long long limit before
  // the kMaxBands cap.
  const double q = (high - low) / height;
  const double whole = std::round(q);
  // A quotient within a few ulps of a whole number is that number (the surface's own banding rule).
  const long long n = std::fabs(q - whole) <= 4.0 * 2.220446049250313e-16 * std::fmax(1.0, std::fabs(q))
                          ? static_cast<long long>(std::fmin(whole, 1e18))
                          : static_cast<long long>(std::fmin(std::ceil(q), 1e18));
  return n > kMaxBands ? kMaxBands : n;
}

Acad::ErrorStatus build(AcDbDatabase* db, const std::wstring& name, const TELKTriangle& surface) {
  double low = 0.0, high = 0.0, height = 0.0;
  surface.getLevelBandingHeightRange(low, high);
  surface.getLevelBandingBandHeight(height);
  // Fallback colours are used for bands beyond the number of entries the surface supplies.
  ArrayClass<short> colours{0};
  surface.getLevelBandingColours(colours);
  AcDbBlockTableRecord* record = openKeyBlock(db, name);
  // eInvalidInput covers both a null database and a block that could not be opened or added.
  if (record == nullptr) return Acad::eInvalidInput;
  const long long n = bandCount(low, high, height);
  // build only appends and never clears, so calling it on a filled block duplicates the key;
  // rebuild erases first. With zero bands the block is left as it was.
  for (long long i = 0; i < n; ++i) {
    // Bands stack upward 20 units apart. Band 0's swatch spans y 1..18 with its text at y 2; band
    // 1 spans 21..38.
    const double y = 18.0 + 20.0 * static_cast<double>(i);
    auto* swatch = new AcDbSolid(AcGePoint3d(0, y - 17, 0), AcGePoint3d(20, y - 17, 0), AcGePoint3d(0, y, 0),
                                 AcGePoint3d(20, y, 0));
    swatch->setDatabaseDefaults(db);
    // Fallback colours cycle through 23 values: i = 0 gives 10, i = 22 gives 230 and i = 23 gives
    // 10 again.
    const short colour = i < colours.length() ? colours[static_cast<int>(i)] : static_cast<short>((i % 23) * 10 + 10);
    swatch->setColorIndex(static_cast<Adesk::UInt16>(colour), true);
    // Once appended, the entity belongs to the block and is only closed; if appending fails it is
    // deleted.
    if (record->appendAcDbEntity(swatch) == Acad::eOk) swatch->close();
    else delete swatch;

    wchar_t label[160];
    // Example: low 100 and height 2.5 at i = 1 give "102.50 - 105.00".
    std::swprintf(label, sizeof label / sizeof label[0], L"%.2f - %.2f", low + height * static_cast<double>(i),
                  low + height * static_cast<double>(i + 1));
    auto* text = new AcDbText(AcGePoint3d(30, y - 16, 0), label, AcDbObjectId::kNull, 14.0, 0.0);
    text->setDatabaseDefaults(db);
    if (record->appendAcDbEntity(text) == Acad::eOk) text->close();
    else delete text;
  }
  record->close();
  return Acad::eOk;
}

int rebuild(AcDbDatabase* db, const std::wstring& name, const TELKTriangle& surface) {
  AcDbBlockTable* table = nullptr;
  // A null database or an unreadable block table also gives -1, so insert then tries build.
  if (db == nullptr || db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return -1;
  AcDbObjectId block;
  const bool exists = table->getAt(name.c_str(), block) == Acad::eOk;
  table->close();
  if (!exists) return -1;

  AcDbBlockTableRecord* record = nullptr;
  // Ids are copied and the record closed before each entity is opened for write and erased.
  if (acdbOpenObject(record, block, AcDb::kForRead) == Acad::eOk) {
    const std::vector<AcDbObjectId> ids = record->entityIds();
    record->close();
    for (const AcDbObjectId& id : ids) {
      AcDbEntity* e = nullptr;
      if (acdbOpenObject(e, id, AcDb::kForWrite) != Acad::eOk) continue;
      e->erase();
      e->close();
    }
  }
  build(db, name, surface);

  bool referenced = false;
  // Only model space and the paper space named by paperSpaceId are searched for references.
  for (AcDbObjectId space : {db->modelSpaceId(), db->paperSpaceId()}) {
    for (const AcDbObjectId& id : referencesIn(space, block)) {
      referenced = true;
      AcDbEntity* ref = nullptr;
      if (acdbOpenObject(ref, id, AcDb::kForWrite) == Acad::eOk) ref->close();
    }
  }
  return referenced ? 1 : 0;
}

void insert(AcApDocument* doc, AcDbObjectId id) {
  if (doc == nullptr) return;
  TELKTriangle* surface = nullptr;
  if (acdbOpenObject(surface, id, AcDb::kForRead) != Acad::eOk) return;
  if (surface->isLevelBanding()) {
    AcDbDatabase* db = doc->database();
    const std::wstring name = blockName(surface->getModel(), surface->getStringName());
    const int found = rebuild(db, name, *surface);
    // A block that is new, or has no reference yet, is placed by the user; one that cannot be made is not.
    const bool place = found == 0 || (found == -1 && build(db, name, *surface) == Acad::eOk);
    if (place) {
      // The name is quoted, and the newline ends the block-name prompt; later prompts are left to
      // the user.
      const std::wstring command = L"-insert \"" + name + L"\"\n";
      acDocManager->sendStringToExecute(doc, command.c_str(), true, false, false);
    }
  }
  // The surface stays open through rebuild and build because both read its banding through the
  // reference.
  surface->close();
}

}  // namespace levelkey
