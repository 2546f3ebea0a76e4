/*
 * Tests ZQAcSystemVars, a table of id/value pairs kept sorted by id with typed accessors for
 * scale, imperial, page size and paper scale. It also tests the table's DWG and DXF filing,
 * including how reads answer a newer version, a short record or a wrong class marker. ZQAcDpfData
 * is a byte block that keeps its bytes only through DWG filing and refuses damaged lengths before
 * changing anything. TELKUndo's static UndoIt is recorded only by undo filers and is answered once
 * by isUndone after an undo read. Hand-built tapes start with the base AcDbObject fields so that
 * the class's own reader sees just its layout.
 */
#include <cstring>
#include <vector>

#include "CaseNames.h"
#include "DrawingRoundTrip.h"
#include "SettingsFixture.h"
#include "TELKUndo.h"
#include "ZQAcDpfData.h"
#include "ZQAcSystemVars.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbUndoManager.h"
#include "db/files/DwgContainer.h"

namespace {

// Lists the table's ids in stored order, so a comparison checks both which ids are present and
// their order.
std::vector<unsigned short> ids(const ZQAcSystemVars& vars) {
  std::vector<unsigned short> out;
  for (int i = 0; i < vars.table.length(); ++i) out.push_back(vars.table.data[i].id);
  return out;
}

using SystemVars = SettingsTest;

TEST_F(SystemVars, TableStaysSortedAndReplaces) {
  ZQAcSystemVars vars;
  // The ids are inserted out of order, and the table must hold them as 1, 2, 4, 0x2001.
  for (unsigned short id : {4, 1, 0x2001, 2}) {
    varval v{id, double(id)};
    vars.setVariable(v);
  }
  EXPECT_EQ(ids(vars), (std::vector<unsigned short>{1, 2, 4, 0x2001}));
  // The scale's id is among these, since the id list does not change: setting it replaces the
  // existing entry instead of adding one.
  vars.setScale(500);
  EXPECT_EQ(ids(vars), (std::vector<unsigned short>{1, 2, 4, 0x2001}));
  EXPECT_EQ(vars.getScale(), 500);
}

TEST_F(SystemVars, AccessorsAndTheImperialBits) {
  ZQAcSystemVars vars;
  EXPECT_EQ(vars.getImperial(), 0);
  EXPECT_EQ(vars.getScale(), 0.0);
  // The -1 sentinels show that getPageWidthHeight leaves its outputs alone when no page entry
  // exists.
  double w = -1, h = -1;
  vars.getPageWidthHeight(w, h);
  EXPECT_EQ(w, -1);  // untouched when absent
  vars.setImperial(1);
  vars.setPageWidthHeight(420, 297);
  vars.setPaperScale(2);
  EXPECT_EQ(vars.getImperial(), 1);
  Adesk::UInt64 bits = 0;
  // The stored double is reinterpreted as its raw 64 bits, and the imperial value of 1 must leave
  // the high 32 bits zero.
  std::memcpy(&bits, &vars.getVariable(ZQAcSystemVars::kImperial)->value, sizeof bits);
  EXPECT_EQ(bits >> 32, 0u);
  vars.getPageWidthHeight(w, h);
  EXPECT_EQ(w, 420);
  EXPECT_EQ(h, 297);
  EXPECT_EQ(vars.getPaperScale(), 2);
}

// Runs the round trip once for each DWG version given in the instantiation below.
class SystemVarsFiling : public SettingsTest, public ::testing::WithParamInterface<AcDb::AcDbDwgVersion> {};

TEST_P(SystemVarsFiling, RoundTripsThroughDwgAndDxf) {
  ZQAcSystemVars vars, fromDwg, fromDxf;
  vars.setScale(250);
  vars.setImperial(1);
  vars.setPageWidthHeight(841, 594);
  // Each round trip files vars out and reads them into a fresh object at the given version.
  ASSERT_EQ(dwgRoundTrip(vars, fromDwg, GetParam()), Acad::eOk);
  ASSERT_EQ(dxfRoundTrip(vars, fromDxf, GetParam()), Acad::eOk);
  for (const ZQAcSystemVars* read : {&fromDwg, &fromDxf}) {
    EXPECT_EQ(ids(*read), ids(vars));
    EXPECT_EQ(read->getScale(), 250);
    EXPECT_EQ(read->getImperial(), 1);
  }
}

// Each case is named "v" followed by the numeric version.
INSTANTIATE_TEST_SUITE_P(Versions, SystemVarsFiling, ::testing::Values(AcDb::kDHL_1014, AcDb::kDHL_1021),
                         zqtest::caseNamesBy([](AcDb::AcDbDwgVersion v) { return "v" + std::to_string(v); }));

TEST_F(SystemVars, NewerVersionAnswersMakeMeProxyAndShortRecordChangesNothing) {
  AcDbTapeDwgFiler tape;
  // Writes only the base-class fields, so whatever follows on the tape is read as the class's own
  // record.
  ZQAcSystemVars().AcDbObject::dwgOutFields(&tape);
  // The class version comes first, and 2 is answered with eMakeMeProxy.
  tape.writeUInt16(2);
  tape.rewind();
  ZQAcSystemVars vars;
  EXPECT_EQ(vars.dwgInFields(&tape), Acad::eMakeMeProxy);

  AcDbTapeDwgFiler shortTape;
  ZQAcSystemVars().AcDbObject::dwgOutFields(&shortTape);
  // Version 1 layout: a pair count followed by id/value pairs.
  shortTape.writeUInt16(1);
  shortTape.writeUInt16(3);  // three pairs announced, one present
  shortTape.writeUInt16(1);
  shortTape.writeDouble(5);
  shortTape.rewind();
  vars.setScale(9);
  // The read fails when the pairs run out, and the scale set before it stays 9, so nothing from
  // the partial record is applied.
  EXPECT_NE(vars.dwgInFields(&shortTape), Acad::eOk);
  EXPECT_EQ(vars.getScale(), 9);
}

// A DXF record whose marker is not the class's carries none of its data: the read fails (the object stays a
// proxy) and changes nothing.
TEST_F(SystemVars, ADxfRecordWithoutItsMarkerFailsAndChangesNothing) {
  ZQAcSystemVars written;
  written.setScale(250);
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_1021);
  ASSERT_EQ(written.dxfOutFields(&filer), Acad::eOk);
  int renamed = 0;
  for (AcDbDxfValue& v : filer.items()) {
    // The class marker is the group 100 string holding the class name, and exactly one such item
    // must be renamed.
    if (v.code != 100 || v.s != L"ZQAcSystemVars") continue;
    v.s = L"Other";
    ++renamed;
  }
  ASSERT_EQ(renamed, 1);
  filer.rewind();
  ZQAcSystemVars vars;
  vars.setScale(9);
  // With the marker missing, the read is refused as a bad sequence.
  EXPECT_EQ(vars.dxfInFields(&filer), Acad::eBadDxfSequence);
  EXPECT_EQ(vars.getScale(), 9);
}

TEST_F(SystemVars, DpfDataKeepsItsBytesInDwgOnly) {
  // The bytes include 0 and 255, so neither a terminator nor a sign can be relied on to carry
  // them.
  unsigned char bytes[] = {1, 2, 3, 0, 255};
  ZQAcDpfData data, fromDwg, fromDxf;
  data.setData(sizeof bytes, bytes);
  ASSERT_EQ(dwgRoundTrip(data, fromDwg, AcDb::kDHL_1021), Acad::eOk);
  ASSERT_EQ(dxfRoundTrip(data, fromDxf, AcDb::kDHL_1021), Acad::eOk);
  unsigned long n = 0;
  unsigned char* got = nullptr;
  fromDwg.getData(n, got);
  ASSERT_EQ(n, sizeof bytes);
  EXPECT_EQ(std::memcmp(got, bytes, n), 0);
  fromDxf.getData(n, got);
  // DXF carries no bytes, so the copy read back is empty with a null pointer.
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(got, nullptr);
}

TEST_F(SystemVars, DpfDataWithALengthBeyondTheRecordFails) {
  AcDbTapeDwgFiler tape;
  ZQAcDpfData().AcDbObject::dwgOutFields(&tape);
  tape.writeUInt16(1);
  // The length is far beyond the three bytes that follow.
  tape.writeUInt32(0xFFFFFFF0u);
  tape.writeBytes("abc", 3);
  tape.rewind();
  ZQAcDpfData data;
  EXPECT_NE(data.dwgInFields(&tape), Acad::eOk);
  // n starts at 1, so a 0 afterwards shows that getData reported an empty block.
  unsigned long n = 1;
  unsigned char* got = nullptr;
  data.getData(n, got);
  EXPECT_EQ(n, 0u);
}

// A block is filed as one bytes item and read back as that one item, whatever its size.
TEST_F(SystemVars, DpfDataOver64KiBReadsBackThroughTheFileFilerAndTheContainer) {
  // At 200 KiB the block is larger than any 16-bit length can describe.
  std::vector<unsigned char> bytes(200 * 1024);
  // Each byte depends on its index, so shifted or repeated chunks would not compare equal.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 7 + (i >> 9));
  auto expectBytes = [&](const ZQAcDpfData& got) {
    unsigned long n = 0;
    unsigned char* p = nullptr;
    got.getData(n, p);
    ASSERT_EQ(n, bytes.size());
    EXPECT_EQ(std::memcmp(p, bytes.data(), n), 0);
  };
  ZQAcDpfData data, fromTape;
  data.setData(bytes.size(), bytes.data());
  ASSERT_EQ(dwgRoundTrip(data, fromTape, AcDb::kDHL_CURRENT), Acad::eOk);
  expectBytes(fromTape);

  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  // The object goes into the drawing's named objects dictionary, which is then saved and reloaded
  // through the kSdwg container format.
  auto* filed = new ZQAcDpfData;
  filed->setData(bytes.size(), bytes.data());
  AcDbObjectId id;
  ASSERT_EQ(nod->setAt(L"DPFTEST", filed, id), Acad::eOk);
  filed->close();
  nod->close();
  const zqtest::RoundTrip trip = zqtest::roundTrip(db_.get(), zqtest::DrawingFormat::kSdwg, AcDb::kDHL_CURRENT);
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  AcDbDatabase& back = *trip.back;
  ASSERT_EQ(back.getNamedObjectsDictionary(nod), Acad::eOk);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(nod->getAt(L"DPFTEST", obj, AcDb::kForRead), Acad::eOk);
  nod->close();
  // cast gives null when the entry came back as a proxy instead of as the class.
  ZQAcDpfData* read = ZQAcDpfData::cast(obj);
  ASSERT_NE(read, nullptr) << "read as the class, not kept as a proxy";
  expectBytes(*read);
  obj->close();
}

// A filed length that is not the length of the bytes item that follows (or with no item left) fails the
// read before anything is allocated for it, and leaves the object as it was.
TEST_F(SystemVars, DpfDataWithADamagedLengthFailsAndChangesNothing) {
  struct Case {
    const char* name;
    Adesk::UInt32 length;
    int itemBytes;  // -1: no bytes item follows
  };
  // A length longer than the item, a shorter one, a huge one, and one with no bytes item after it.
  for (const Case& c : {Case{"longer", 300 * 1024, 200 * 1024}, Case{"shorter", 3, 5}, Case{"huge", 0xFFFFFFF0u, 3},
                        Case{"no item", 70000, -1}}) {
    SCOPED_TRACE(c.name);
    AcDbTapeDwgFiler tape;
    ZQAcDpfData().AcDbObject::dwgOutFields(&tape);
    tape.writeUInt16(1);
    tape.writeUInt32(c.length);
    if (c.itemBytes >= 0) tape.writeBytes(std::vector<unsigned char>(c.itemBytes, 9).data(), c.itemBytes);
    tape.rewind();
    unsigned char mine[] = {4, 5, 6};
    ZQAcDpfData data;
    // Existing bytes that must survive every failed read.
    data.setData(sizeof mine, mine);
    EXPECT_NE(data.dwgInFields(&tape), Acad::eOk);
    unsigned long n = 0;
    unsigned char* got = nullptr;
    data.getData(n, got);
    ASSERT_EQ(n, sizeof mine);
    EXPECT_EQ(std::memcmp(got, mine, n), 0);
  }
}

TEST_F(SystemVars, UndoMarkerAnswersTheRecordedValueOnce) {
  TELKUndo marker;
  // Only the undo filer records UndoIt. Changing it to 1 before the read shows that the read gives
  // back the recorded 7, not the current value.
  TELKUndo::UndoIt = 7;
  AcDbTapeDwgFiler undo(AcDb::kUndoFiler);
  marker.dwgOutFields(&undo);
  undo.rewind();
  TELKUndo::UndoIt = 1;
  ASSERT_EQ(marker.dwgInFields(&undo), Acad::eOk);
  EXPECT_EQ(marker.isUndone(), 7);
  // The recorded value is handed out once, after which isUndone answers 0.
  EXPECT_EQ(marker.isUndone(), 0);
  // Other filers carry no value.
  AcDbTapeDwgFiler file(AcDb::kFileFiler);
  marker.dwgOutFields(&file);
  file.rewind();
  ASSERT_EQ(marker.dwgInFields(&file), Acad::eOk);
  EXPECT_EQ(marker.isUndone(), 0);
}

TEST_F(SystemVars, UndoMarkerThroughTheDrawingsUndo) {
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db_->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* marker = new TELKUndo();
  AcDbObjectId id;
  ASSERT_EQ(nod->setAt(L"Marker", marker, id), Acad::eOk);
  marker->close();
  nod->close();

  // setUndo inside an undo group records UndoIt as 42, and undoing the group reads the marker back
  // through the undo filer.
  db_->undoManager().beginGroup();
  TELKUndo::UndoIt = 42;
  TELKUndo* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
  open->setUndo();
  open->close();
  db_->undoManager().endGroup();
  // Reset before the undo, so a 42 afterwards can only come from the recording.
  TELKUndo::UndoIt = 1;
  ASSERT_EQ(db_->undoManager().undo(1), 1);
  ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(open->isUndone(), 42);
  EXPECT_EQ(open->isUndone(), 0);
  open->close();
}

}  // namespace
