#include <cstring>
#include <string>

#include "CaseNames.h"
#include "SettingsFixture.h"
#include "TELKData.h"
#include "ge/AcGeMatrix3d.h"

namespace {

using TelkData = SettingsTest;

TELKData sample() {
  TELKData d("C:\\jobs\\road.dpf", "Bypass", 12);
  d.getModelIndex("EXISTING");
  d.getModelIndex("DESIGN");
  AcGeMatrix3d m;
  m.entry[0][3] = 100;
  m.entry[1][3] = -50.5;
  d.setTELKVPort(0, AcDbObjectId::kNull, m, 3);
  d.setTELKVPort(1, AcDbObjectId::kNull, AcGeMatrix3d(), 9);
  return d;
}

void expectSame(const TELKData& a, const TELKData& b) {
  EXPECT_STREQ(a.dpfName, b.dpfName);
  EXPECT_STREQ(a.projName, b.projName);
  EXPECT_EQ(a.sheetNumber, b.sheetNumber);
  EXPECT_EQ(a.isDpf, b.isDpf);
  ASSERT_EQ(a.modelNames.length(), b.modelNames.length());
  for (int i = 0; i < a.modelNames.length(); ++i) EXPECT_STREQ(a.modelNames.data[i], b.modelNames.data[i]);
  ASSERT_EQ(a.vports.length(), b.vports.length());
  for (int i = 0; i < a.vports.length(); ++i) {
    EXPECT_EQ(a.vports.data[i].flag, b.vports.data[i].flag);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(a.vports.data[i].matrix.entry[r][c], b.vports.data[i].matrix.entry[r][c]);
  }
}

TEST_F(TelkData, ModelTable) {
  TELKData d;
  EXPECT_EQ(d.getModelIndex("A"), 0);
  EXPECT_EQ(d.getModelIndex("B"), 1);
  EXPECT_EQ(d.getModelIndex("C"), 2);
  EXPECT_EQ(d.getModelIndex("B"), 1);
  EXPECT_STREQ(d.getModelName(255), "");
  EXPECT_STREQ(d.getModelName(-1), "");
  EXPECT_STREQ(d.getModelName(3), "");
  EXPECT_EQ(d.removeModel("B"), 1);
  EXPECT_STREQ(d.getModelName(0), "A");
  EXPECT_STREQ(d.getModelName(1), "C");
  EXPECT_EQ(d.removeModel("missing"), 2);  // appended, then removed: the table is as it was
  EXPECT_EQ(d.numModels(), 2);
  d.renameModel("C", "D");
  EXPECT_STREQ(d.getModelName(1), "D");
  EXPECT_EQ(d.appendModel("A"), 2);  // duplicates allowed
}

TEST_F(TelkData, LongNamesAreCutAndMapToOneEntry) {
  TELKData d;
  std::string forty(40, 'n');
  int first = d.getModelIndex(forty.c_str());
  EXPECT_EQ(std::strlen(d.getModelName(first)), 32u);
  EXPECT_EQ(d.getModelIndex(forty.c_str()), first);
  EXPECT_EQ(d.numModels(), 1);
  std::string longPath(300, 'p');
  d.setdpfName(longPath.c_str());
  EXPECT_EQ(std::strlen(d.getdpfName()), 259u);
}

TEST_F(TelkData, DpfFlagIsCaseSensitive) {
  TELKData d;
  d.setdpfName("C:\\JOB\\ROAD.DPF");
  EXPECT_EQ(d.isDPF(), 0);
  d.setdpfName("C:\\job\\road.dpf");
  EXPECT_EQ(d.isDPF(), 1);
}

TEST_F(TelkData, ViewportIndices) {
  TELKData d;
  AcDbObjectId id;
  AcGeMatrix3d m;
  unsigned char flag = 0;
  EXPECT_EQ(d.getTELKVPort(0, id, m, flag), Acad::eInvalidIndex);
  EXPECT_EQ(d.setTELKVPort(-1, id, m, 1), Acad::eInvalidIndex);
  EXPECT_EQ(d.setTELKVPort(3, id, m, 5), Acad::eOk);
  EXPECT_EQ(d.vports.length(), 4);
  EXPECT_EQ(d.getTELKVPort(3, id, m, flag), Acad::eOk);
  EXPECT_EQ(flag, 5);
}

struct FilingCase {
  const char* what;
  bool dxf;
  AcDb::AcDbDwgVersion version;
};
std::ostream& operator<<(std::ostream& os, const FilingCase& c) { return os << c.what; }

class TelkDataFiling : public SettingsTest, public ::testing::WithParamInterface<FilingCase> {};

TEST_P(TelkDataFiling, EveryFieldRoundTrips) {
  TELKData d = sample(), read;
  read.getModelIndex("stale");  // the table read replaces what was there
  Acad::ErrorStatus es = GetParam().dxf ? dxfRoundTrip(d, read, GetParam().version)
                                        : dwgRoundTrip(d, read, GetParam().version);
  ASSERT_EQ(es, Acad::eOk);
  expectSame(d, read);
}

INSTANTIATE_TEST_SUITE_P(Filers, TelkDataFiling,
                         ::testing::Values(FilingCase{"dwg21", false, AcDb::kDHL_1014},
                                           FilingCase{"dwg27", false, AcDb::kDHL_1021},
                                           FilingCase{"dxf21", true, AcDb::kDHL_1014},
                                           FilingCase{"dxf27", true, AcDb::kDHL_1021}),
                         zqtest::caseNamesBy(&FilingCase::what));

// An older layout written item by item.
void writeOld(AcDbTapeDwgFiler& tape, Adesk::UInt16 version, int viewports) {
  TELKData().AcDbObject::dwgOutFields(&tape);
  tape.writeUInt16(version);
  char dpf[260] = "C:\\old\\job.dpf", proj[260] = "Old";
  tape.writeBytes(dpf, 260);
  tape.writeBytes(proj, 260);
  tape.writeInt32(4);
  tape.writeInt32(2);
  char a[33] = "GROUND", b[33] = "ROAD";
  tape.writeBytes(a, 33);
  tape.writeBytes(b, 33);
  if (version > 1) {
    tape.writeUInt8(static_cast<Adesk::UInt8>(viewports));
    for (int i = 0; i < viewports; ++i) {
      tape.writeHardPointerId(AcDbHardPointerId());
      if (version > 2) {
        for (int k = 0; k < 16; ++k) tape.writeDouble(k % 5 == 0 ? 1.0 : 0.0);
        tape.writeUInt8(7);
      }
    }
  }
}

class TelkDataOldLayouts : public SettingsTest, public ::testing::WithParamInterface<int> {};

TEST_P(TelkDataOldLayouts, Read) {
  const int version = GetParam();
  AcDbTapeDwgFiler tape;
  writeOld(tape, static_cast<Adesk::UInt16>(version), 2);
  tape.rewind();
  TELKData d;
  ASSERT_EQ(d.dwgInFields(&tape), Acad::eOk);
  EXPECT_STREQ(d.getdpfName(), "C:\\old\\job.dpf");
  EXPECT_EQ(d.isDPF(), 1);
  EXPECT_EQ(d.getSheetNumber(), 4);
  EXPECT_STREQ(d.getModelName(1), "ROAD");
  EXPECT_EQ(d.vports.length(), version > 1 ? 2 : 0);
  if (version > 2) {
    EXPECT_EQ(d.vports.data[1].flag, 7);
  }
}

INSTANTIATE_TEST_SUITE_P(Versions, TelkDataOldLayouts, ::testing::Values(0, 1, 2, 3),
                         zqtest::caseNamesBy([](int v) { return "v" + std::to_string(v); }));

TEST_F(TelkData, VersionFourHandsScaleAndImperialToTheWorkingDrawing) {
  AcDbTapeDwgFiler tape;
  writeOld(tape, 4, 0);
  tape.writeUInt16(1);
  tape.writeDouble(1250);
  tape.rewind();
  TELKData d;
  ASSERT_EQ(d.dwgInFields(&tape), Acad::eOk);
  ZQAcSystemVars& vars = custDatabase.getSystemVars(nullptr);
  EXPECT_EQ(vars.getImperial(), 1);
  EXPECT_EQ(vars.getScale(), 1250);
  // It is written back in the current layout.
  AcDbTapeDwgFiler out;
  d.dwgOutFields(&out);
  out.rewind();
  TELKData().AcDbObject::dwgInFields(&out);
  Adesk::UInt16 version = 0;
  out.readUInt16(&version);
  EXPECT_EQ(version, 3);
}

TEST_F(TelkData, NewerVersionAndDamagedRecordsChangeNothing) {
  TELKData d = sample();
  AcDbTapeDwgFiler newer;
  writeOld(newer, 5, 0);
  newer.rewind();
  EXPECT_EQ(d.dwgInFields(&newer), Acad::eMakeMeProxy);

  // A model count larger than the record holds.
  AcDbTapeDwgFiler damaged;
  TELKData().AcDbObject::dwgOutFields(&damaged);
  damaged.writeUInt16(3);
  char name[260] = "x";
  damaged.writeBytes(name, 260);
  damaged.writeBytes(name, 260);
  damaged.writeInt32(1);
  damaged.writeInt32(1000000);
  damaged.writeBytes(name, 33);
  damaged.rewind();
  EXPECT_NE(d.dwgInFields(&damaged), Acad::eOk);
  expectSame(d, sample());
}

TEST_F(TelkData, UnterminatedFieldsAreCut) {
  AcDbTapeDwgFiler tape;
  TELKData().AcDbObject::dwgOutFields(&tape);
  tape.writeUInt16(1);
  char full[260];
  std::memset(full, 'z', sizeof full);
  tape.writeBytes(full, 260);
  tape.writeBytes(full, 260);
  tape.writeInt32(0);
  tape.writeInt32(1);
  tape.writeBytes(full, 33);
  tape.rewind();
  TELKData d;
  ASSERT_EQ(d.dwgInFields(&tape), Acad::eOk);
  EXPECT_EQ(std::strlen(d.getdpfName()), 259u);
  EXPECT_EQ(std::strlen(d.getModelName(0)), 32u);
}

TEST_F(TelkData, ReadingTwiceKeepsOneCopyOfEachName) {
  TELKData d = sample(), read;
  for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(dwgRoundTrip(d, read, AcDb::kDHL_1021, AcDb::kUndoFiler), Acad::eOk);
  EXPECT_EQ(read.numModels(), 2);
}

TEST_F(TelkData, DxfWithoutVersionReadsAsTheEarlyLayout) {
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_1021);
  TELKData().AcDbObject::dxfOutFields(&filer);
  filer.writeString(100, L"ZQACData");
  filer.writeString(1, L"C:\\a.dpf");
  filer.writeString(1, L"Proj");
  filer.writeInt32(90, 2);
  filer.writeInt32(90, 1);
  filer.writeString(1, L"M1");
  filer.rewind();
  TELKData d;
  ASSERT_EQ(d.dxfInFields(&filer), Acad::eOk);
  EXPECT_STREQ(d.getdpfName(), "C:\\a.dpf");
  EXPECT_STREQ(d.getProjName(), "Proj");
  EXPECT_STREQ(d.getModelName(0), "M1");
}

TEST_F(TelkData, DxfNeedsTheMarkerOfItsVersion) {
  TELKData d = sample(), read;
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_1021);
  d.dxfOutFields(&filer);
  filer.rewind();
  filer.setDwgVersion(AcDb::kDHL_1014);  // an old drawing looks for "TELKData"
  read.dxfInFields(&filer);
  EXPECT_EQ(read.numModels(), 0);
}

}  // namespace
