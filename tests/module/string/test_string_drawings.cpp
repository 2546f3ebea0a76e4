// Strings in whole drawings: saved and read in both formats of the container and of DXF, undone, copied,
// deep-cloned and wblock-cloned; drawings holding the legacy names; records of a newer version.
#include <gtest/gtest.h>

#include <cstring>

#include "CaseNames.h"
#include "FiledItems.h"
#include "StringFixture.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbProxy.h"
#include "db/AcDbUndoManager.h"
#include "db/AcDbXrecord.h"
#include "db/clone/AcDbIdMapping.h"
#include "db/files/DrawingFiles.h"

namespace {

// Collects the ids in the model-space record's iteration order. The iterator is deleted and the
// record closed before returning.
std::vector<AcDbObjectId> modelSpaceEntities(AcDbDatabase* db) {
  std::vector<AcDbObjectId> ids;
  AcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  AcDbBlockTableRecordIterator* it = nullptr;
  ms->newIterator(it);
  for (; !it->done(); it->step()) {
    AcDbObjectId id;
    it->getEntityId(id);
    ids.push_back(id);
  }
  delete it;
  ms->close();
  return ids;
}

// A failed read is a non-fatal failure that answers an empty string, carrying the reason in the
// message.
std::string slurp(const std::string& path) {
  std::string bytes, why;
  EXPECT_TRUE(AcDbDrawingFiles::readAll(path, bytes, why)) << why;
  return bytes;
}
void spit(const std::string& path, const std::string& bytes) {
  std::string why;
  ASSERT_TRUE(AcDbDrawingFiles::writeAtomically(path, bytes, why)) << why;
}

// The container's checksum (CRC-32 of everything before the last eight bytes).
void resealContainer(std::string& bytes) {
  Adesk::UInt32 table[256];
  for (Adesk::UInt32 i = 0; i < 256; ++i) {
    Adesk::UInt32 c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  Adesk::UInt32 c = 0xFFFFFFFFu;
  const std::size_t n = bytes.size() - 8;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ static_cast<Adesk::UInt8>(bytes[i])) & 0xff] ^ (c >> 8);
  c ^= 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) bytes[n + i] = static_cast<char>((c >> (8 * i)) & 0xff);
}

// The items after the entity's common part that a string of a drawing shares with a reference copy of it
// outside (ids of another drawing by the names of the records they lead to).
zqtest::FiledItemsRules afterTripRules(bool sameDrawing) {
  zqtest::FiledItemsRules rules = zqtest::withoutHostBase();
  if (!sameDrawing) rules.sameIds = zqtest::sameRecordNames;
  return rules;
}

// Answers false when the id cannot be opened, and also when it leads to anything other than an
// Xrecord.
bool leadsToXrecord(const AcDbObjectId& id) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk) return false;
  const bool xrecord = AcDbXrecord::cast(obj) != nullptr;
  obj->close();
  return xrecord;
}

// The search resumes after the inserted text, so a replacement that itself contains from is never
// replaced again. The count is the number of replacements: 0 when from does not occur.
int replaceAll(std::string& s, const std::string& from, const std::string& to) {
  int n = 0;
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()), ++n)
    s.replace(at, from.size(), to);
  return n;
}

enum class Trip { kSdwg, kDxf, kUndo, kCopy, kDeepCloneOtherDrawing, kWblock };
struct TripCase {
  const char* name;
  Trip trip;
  AcDb::AcDbDwgVersion version;
};

class StringRoundTrips : public StringTest, public ::testing::WithParamInterface<TripCase> {};

// The reference copy is taken before release, because once appended the original belongs to the
// drawing and is closed. sameDrawing turns false for every trip whose result lives in another
// drawing, which switches the comparison rules below.
TEST_P(StringRoundTrips, EveryFeatureSurvives) {
  const TripCase& c = GetParam();
  auto original = makeFullString(refs_);
  const TELKString reference(*original);
  AcDbObjectId id = addToModelSpace(db_.get(), original.release());
  std::unique_ptr<AcDbDatabase> other;
  AcDbObjectId resultId;
  bool sameDrawing = true;

  switch (c.trip) {
    case Trip::kSdwg:
    case Trip::kDxf: {
      const std::string path = stringTestOutput() + "/trip_" + c.name + (c.trip == Trip::kDxf ? ".dxf" : ".sdwg");
      // The DXF is written with 16 decimal places, so doubles come back exactly enough for the
      // item comparison.
      Acad::ErrorStatus es = c.trip == Trip::kDxf ? db_->dxfOut(wideOf(path).c_str(), 16, c.version)
                                                  : db_->saveAs(wideOf(path).c_str(), c.version);
      ASSERT_EQ(es, Acad::eOk) << db_->lastFileError();
      // An empty database without a document, for the saved file to be read into.
      other = std::make_unique<AcDbDatabase>(false, true);
      es = c.trip == Trip::kDxf ? other->dxfIn(wideOf(path).c_str()) : other->readDwgFile(wideOf(path).c_str());
      ASSERT_EQ(es, Acad::eOk) << other->lastFileError();
      auto ids = modelSpaceEntities(other.get());
      // The fixture's model space holds only this string, so exactly one entity must come back.
      ASSERT_EQ(ids.size(), 1u);
      resultId = ids[0];
      sameDrawing = false;
      break;
    }
    case Trip::kUndo: {
      TELKString* str = nullptr;
      // The edit is wrapped in its own undo group so that one undo step takes back exactly this
      // edit and restores the string's filed state.
      db_->undoManager().beginGroup(L"EDIT");
      ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
      str->empty();
      str->appendPoint(AcGePoint3d(1, 1, 1));
      str->close();
      db_->undoManager().endGroup();
      ASSERT_EQ(db_->undoManager().undo(), 1);
      resultId = id;
      break;
    }
    case Trip::kCopy: {
      AcDbIdMapping map;
      AcDbObjectIdArray ids;
      ids.append(id);
      // Cloning into the same model space makes a second string with a new id; the id map then
      // gives that new id for the source id.
      ASSERT_EQ(db_->deepCloneObjects(ids, db_->modelSpaceId(), map), Acad::eOk);
      AcDbIdPair pair(id, AcDbObjectId(), false);
      ASSERT_TRUE(map.compute(pair));
      resultId = pair.value();
      EXPECT_NE(resultId, id);
      break;
    }
    case Trip::kDeepCloneOtherDrawing: {
      // The default constructor builds a drawing of its own for the paste target.
      other = std::make_unique<AcDbDatabase>();
      AcDbIdMapping map;
      AcDbObjectIdArray ids;
      ids.append(id);
      ASSERT_EQ(db_->deepCloneObjects(ids, other->modelSpaceId(), map), Acad::eOk);
      AcDbIdPair pair(id, AcDbObjectId(), false);
      ASSERT_TRUE(map.compute(pair));
      resultId = pair.value();
      sameDrawing = false;
      break;
    }
    case Trip::kWblock: {
      AcDbDatabase* out = nullptr;
      AcDbObjectIdArray ids;
      ids.append(id);
      // wblock writes only this entity into a new database, which other then owns so that it is
      // deleted at the end of the test.
      ASSERT_EQ(db_->wblock(out, ids, AcGePoint3d()), Acad::eOk);
      other.reset(out);
      auto found = modelSpaceEntities(other.get());
      ASSERT_EQ(found.size(), 1u);
      resultId = found[0];
      sameDrawing = false;
      break;
    }
  }

  TELKString* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, resultId, AcDb::kForRead), Acad::eOk);
  zqtest::FiledItemsRules rules = afterTripRules(sameDrawing);
  // Lets a pair of items that differ still count as equal for the two cases explained inside.
  rules.mayDiffer = [&](std::size_t index, const AcDbDwgItem& a, const AcDbDwgItem& b) {
    // UNDO marks the string modified since the suite last read it: the TELKBase part's state word.
    constexpr std::size_t kStateWord = 4;  // after its version, model, drawing object and name
    if (c.trip == Trip::kUndo) return index == kStateWord;
    // The hatch style's stand-in (an Xrecord of the fixture's own dictionary) stays in the first drawing.
    return !sameDrawing && AcDbDwgItem::isId(a.tag) && b.id.isNull() && leadsToXrecord(a.id);
  };
  // The comparison covers every filed item after the entity part, under the rules chosen above.
  EXPECT_TRUE(zqtest::sameFiledItems(reference, *back, rules));
  EXPECT_EQ(back->currentStyle, back->styles.length()) << "a read leaves currentStyle at the segment count";
  EXPECT_EQ(back->featureType(), 16u);
  back->close();
}

// Two container versions and two DXF versions go through files; undo, copy, paste and wblock stay
// in memory at the current version.
INSTANTIATE_TEST_SUITE_P(Trips, StringRoundTrips,
                         ::testing::Values(TripCase{"sdwg21", Trip::kSdwg, AcDb::kDHL_1014},
                                           TripCase{"sdwg27", Trip::kSdwg, AcDb::kDHL_1021},
                                           TripCase{"dxf21", Trip::kDxf, AcDb::kDHL_1014},
                                           TripCase{"dxf27", Trip::kDxf, AcDb::kDHL_1021},
                                           TripCase{"undo", Trip::kUndo, AcDb::kDHL_CURRENT},
                                           TripCase{"copy", Trip::kCopy, AcDb::kDHL_CURRENT},
                                           TripCase{"paste", Trip::kDeepCloneOtherDrawing, AcDb::kDHL_CURRENT},
                                           TripCase{"wblock", Trip::kWblock, AcDb::kDHL_CURRENT}),
                         zqtest::caseNames);

class StringDrawings : public StringTest {};

// Each case saves the string, swaps its current names for the legacy ones in the file's bytes and
// reads it back. The record must open as the string under its current class, and saving it again
// must write only the current names.
TEST_F(StringDrawings, LegacyNamesOpenAsTheStringAndSaveUnderTheCurrentNames) {
  auto original = makeFullString(refs_);
  const TELKString reference(*original);
  addToModelSpace(db_.get(), original.release());
  struct Case {
    bool dxf;
    AcDb::AcDbDwgVersion version;
  };
  // The container is tried at the old and new versions; DXF only at the old one.
  for (Case c : {Case{false, AcDb::kDHL_1014}, Case{false, AcDb::kDHL_1021}, Case{true, AcDb::kDHL_1014}}) {
    const std::string stem = stringTestOutput() + "/legacy_" + std::to_string(c.version);
    const std::string first = stem + (c.dxf ? ".dxf" : ".sdwg"), again = stem + "_again" + (c.dxf ? ".dxf" : ".sdwg");
    ASSERT_EQ(c.dxf ? db_->dxfOut(wideOf(first).c_str(), 16, c.version) : db_->saveAs(wideOf(first).c_str(), c.version),
              Acad::eOk);
    std::string bytes = slurp(first);
    // Both files hold these ASCII names as their bytes (the container's texts are UTF-8).
    auto enc = [](const std::wstring& s) { return std::string(s.begin(), s.end()); };
    // Each replacement must find at least one occurrence; otherwise the file would not hold the
    // legacy names the test is about.
    ASSERT_GT(replaceAll(bytes, enc(L"ZQACSTRING"), enc(L"TELKSTRING")), 0);
    ASSERT_GT(replaceAll(bytes, enc(L"ZQACString"), enc(L"TELKString")), 0);
    ASSERT_GT(replaceAll(bytes, enc(L"ZQACCUST|"), enc(L"TELKCUST|")), 0);
    // Only the container carries a checksum; the DXF text is written back as edited.
    if (!c.dxf) resealContainer(bytes);
    spit(first, bytes);

    AcDbDatabase back(false, true);
    ASSERT_EQ(c.dxf ? back.dxfIn(wideOf(first).c_str()) : back.readDwgFile(wideOf(first).c_str()), Acad::eOk)
        << back.lastFileError();
    auto ids = modelSpaceEntities(&back);
    ASSERT_EQ(ids.size(), 1u);
    TELKString* str = nullptr;
    ASSERT_EQ(acdbOpenObject(str, ids[0], AcDb::kForRead), Acad::eOk) << "a legacy record opens as the string";
    EXPECT_TRUE(zqtest::sameFiledItems(reference, *str, afterTripRules(false)));
    EXPECT_EQ(str->currentStyle, str->styles.length());
    // Though the file named it by the legacy class, the object is of the current class.
    EXPECT_STREQ(str->isA()->name(), L"ZQACString");
    str->close();
    ASSERT_EQ(c.dxf ? back.dxfOut(wideOf(again).c_str(), 16, c.version) : back.saveAs(wideOf(again).c_str(), c.version),
              Acad::eOk);
    const std::string saved = slurp(again);
    EXPECT_NE(saved.find(enc(L"ZQACSTRING")), std::string::npos);
    // Saving again must write no legacy name at all.
    EXPECT_EQ(saved.find(enc(L"TELKSTRING")), std::string::npos) << "saved under the current names";
  }
}

// The block of each symbol group of the first string in model space, by name ("" for a null id).
std::vector<std::wstring> symbolBlockNames(AcDbDatabase* db) {
  std::vector<std::wstring> names;
  for (AcDbObjectId id : modelSpaceEntities(db)) {
    TELKString* str = nullptr;
    if (acdbOpenObject(str, id, AcDb::kForRead) != Acad::eOk) continue;
    for (int k = 0; k < str->symbols.length(); ++k) {
      AcDbBlockTableRecord* block = nullptr;
      AcString name;
      if (acdbOpenObject(block, str->symbols.data[k].blockId, AcDb::kForRead) == Acad::eOk) {
        block->getName(name);
        block->close();
      }
      names.push_back(name.str());
    }
    str->close();
    break;
  }
  return names;
}

// Strings at TELKBase version 2 and below name their symbol blocks; read from the container, whose block
// table is set up after its objects, the names must still find their blocks, as they do from DXF.
TEST_F(StringDrawings, NamedSymbolBlocksOfOldRecordsAreFoundInTheContainerAsInDxf) {
  for (const char* stem : {"string-base0", "string-base2"}) {
    const std::string frozen = std::string(ZQ_SOURCE_DIR) + "/tests/data/frozen/" + stem;
    AcDbDatabase fromDxf(false, true), fromSdwg(false, true);
    ASSERT_EQ(fromDxf.dxfIn(wideOf(frozen + ".dxf").c_str()), Acad::eOk) << fromDxf.lastFileError();
    ASSERT_EQ(fromSdwg.readDwgFile(wideOf(frozen + ".sdwg").c_str()), Acad::eOk) << fromSdwg.lastFileError();
    const std::vector<std::wstring> expected = symbolBlockNames(&fromDxf);
    ASSERT_FALSE(expected.empty()) << stem;
    for (const std::wstring& name : expected) EXPECT_FALSE(name.empty()) << stem;
    EXPECT_EQ(symbolBlockNames(&fromSdwg), expected) << stem;
  }
}

TEST_F(StringDrawings, NewerRecordStaysAProxyAndIsWrittenBackUnchanged) {
  auto original = makeFullString(refs_);
  original->setFeatureType(0x5A5A5A5A);  // marks where TELKBase's part ends in the record
  addToModelSpace(db_.get(), original.release());
  const std::string first = stringTestOutput() + "/newer.sdwg", again = stringTestOutput() + "/newer_again.sdwg";
  ASSERT_EQ(db_->saveAs(wideOf(first).c_str()), Acad::eOk);
  std::string bytes = slurp(first);
  // A non-negative integer item as the container stores it: its tag and the varint of twice its value.
  auto item = [](char tag, Adesk::UInt64 value) {
    std::string s(1, tag);
    AcDbTapeBytes::putVarint(s, value << 1);
    return s;
  };
  const std::string feature = item(AcDbDwgItem::k32, 0x5A5A5A5A);
  // The feature type's marker value makes the pattern occur exactly once. Raising the string's own
  // version from 1 to 2 makes the record newer than the reader, as in the filing test that does
  // the same on a tape.
  ASSERT_EQ(replaceAll(bytes, feature + item(AcDbDwgItem::k16, 1), feature + item(AcDbDwgItem::k16, 2)), 1);
  resealContainer(bytes);
  spit(first, bytes);

  AcDbDatabase back(false, true);
  ASSERT_EQ(back.readDwgFile(wideOf(first).c_str()), Acad::eOk) << back.lastFileError();
  auto ids = modelSpaceEntities(&back);
  ASSERT_EQ(ids.size(), 1u);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, ids[0], AcDb::kForRead), Acad::eOk);
  // The unreadable record stays in the drawing as a proxy that keeps the string's class name.
  EXPECT_TRUE(obj->isAProxy());
  ASSERT_NE(acdbProxyData(obj), nullptr);
  EXPECT_EQ(acdbProxyData(obj)->info->className, L"ZQACString");
  obj->close();
  ASSERT_EQ(back.saveAs(wideOf(again).c_str()), Acad::eOk);
  // Saving the proxy must write the edited file back byte for byte, checksum included.
  EXPECT_EQ(slurp(again), bytes);
}

}  // namespace
