#include <cstring>

#include "CaseNames.h"
#include "SettingsFixture.h"
#include "TELKUndo.h"
#include "ZQAcDpfData.h"
#include "ZQAcSystemVars.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbUndoManager.h"

namespace {

std::vector<unsigned short> ids(const ZQAcSystemVars& vars) {
  std::vector<unsigned short> out;
  for (int i = 0; i < vars.table.length(); ++i) out.push_back(vars.table.data[i].id);
  return out;
}

using SystemVars = SettingsTest;

TEST_F(SystemVars, TableStaysSortedAndReplaces) {
  ZQAcSystemVars vars;
  for (unsigned short id : {4, 1, 0x2001, 2}) {
    varval v{id, double(id)};
    vars.setVariable(v);
  }
  EXPECT_EQ(ids(vars), (std::vector<unsigned short>{1, 2, 4, 0x2001}));
  vars.setScale(500);
  EXPECT_EQ(ids(vars), (std::vector<unsigned short>{1, 2, 4, 0x2001}));
  EXPECT_EQ(vars.getScale(), 500);
}

TEST_F(SystemVars, AccessorsAndTheImperialBits) {
  ZQAcSystemVars vars;
  EXPECT_EQ(vars.getImperial(), 0);
  EXPECT_EQ(vars.getScale(), 0.0);
  double w = -1, h = -1;
  vars.getPageWidthHeight(w, h);
  EXPECT_EQ(w, -1);  // untouched when absent
  vars.setImperial(1);
  vars.setPageWidthHeight(420, 297);
  vars.setPaperScale(2);
  EXPECT_EQ(vars.getImperial(), 1);
  Adesk::UInt64 bits = 0;
  std::memcpy(&bits, &vars.getVariable(ZQAcSystemVars::kImperial)->value, sizeof bits);
  EXPECT_EQ(bits >> 32, 0u);
  vars.getPageWidthHeight(w, h);
  EXPECT_EQ(w, 420);
  EXPECT_EQ(h, 297);
  EXPECT_EQ(vars.getPaperScale(), 2);
}

class SystemVarsFiling : public SettingsTest, public ::testing::WithParamInterface<AcDb::AcDbDwgVersion> {};

TEST_P(SystemVarsFiling, RoundTripsThroughDwgAndDxf) {
  ZQAcSystemVars vars, fromDwg, fromDxf;
  vars.setScale(250);
  vars.setImperial(1);
  vars.setPageWidthHeight(841, 594);
  ASSERT_EQ(dwgRoundTrip(vars, fromDwg, GetParam()), Acad::eOk);
  ASSERT_EQ(dxfRoundTrip(vars, fromDxf, GetParam()), Acad::eOk);
  for (const ZQAcSystemVars* read : {&fromDwg, &fromDxf}) {
    EXPECT_EQ(ids(*read), ids(vars));
    EXPECT_EQ(read->getScale(), 250);
    EXPECT_EQ(read->getImperial(), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, SystemVarsFiling, ::testing::Values(AcDb::kDHL_1014, AcDb::kDHL_1021),
                         zqtest::caseNamesBy([](AcDb::AcDbDwgVersion v) { return "v" + std::to_string(v); }));

TEST_F(SystemVars, NewerVersionAnswersMakeMeProxyAndShortRecordChangesNothing) {
  AcDbTapeDwgFiler tape;
  ZQAcSystemVars().AcDbObject::dwgOutFields(&tape);
  tape.writeUInt16(2);
  tape.rewind();
  ZQAcSystemVars vars;
  EXPECT_EQ(vars.dwgInFields(&tape), Acad::eMakeMeProxy);

  AcDbTapeDwgFiler shortTape;
  ZQAcSystemVars().AcDbObject::dwgOutFields(&shortTape);
  shortTape.writeUInt16(1);
  shortTape.writeUInt16(3);  // three pairs announced, one present
  shortTape.writeUInt16(1);
  shortTape.writeDouble(5);
  shortTape.rewind();
  vars.setScale(9);
  EXPECT_NE(vars.dwgInFields(&shortTape), Acad::eOk);
  EXPECT_EQ(vars.getScale(), 9);
}

TEST_F(SystemVars, DpfDataKeepsItsBytesInDwgOnly) {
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
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(got, nullptr);
}

TEST_F(SystemVars, DpfDataWithALengthBeyondTheRecordFails) {
  AcDbTapeDwgFiler tape;
  ZQAcDpfData().AcDbObject::dwgOutFields(&tape);
  tape.writeUInt16(1);
  tape.writeUInt32(0xFFFFFFF0u);
  tape.writeBytes("abc", 3);
  tape.rewind();
  ZQAcDpfData data;
  EXPECT_NE(data.dwgInFields(&tape), Acad::eOk);
  unsigned long n = 1;
  unsigned char* got = nullptr;
  data.getData(n, got);
  EXPECT_EQ(n, 0u);
}

TEST_F(SystemVars, UndoMarkerAnswersTheRecordedValueOnce) {
  TELKUndo marker;
  TELKUndo::UndoIt = 7;
  AcDbTapeDwgFiler undo(AcDb::kUndoFiler);
  marker.dwgOutFields(&undo);
  undo.rewind();
  TELKUndo::UndoIt = 1;
  ASSERT_EQ(marker.dwgInFields(&undo), Acad::eOk);
  EXPECT_EQ(marker.isUndone(), 7);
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

  db_->undoManager().beginGroup();
  TELKUndo::UndoIt = 42;
  TELKUndo* open = nullptr;
  ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
  open->setUndo();
  open->close();
  db_->undoManager().endGroup();
  TELKUndo::UndoIt = 1;
  ASSERT_EQ(db_->undoManager().undo(1), 1);
  ASSERT_EQ(acdbOpenObject(open, id, AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(open->isUndone(), 42);
  EXPECT_EQ(open->isUndone(), 0);
  open->close();
}

}  // namespace
