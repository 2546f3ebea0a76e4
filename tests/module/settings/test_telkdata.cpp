/*
 * Tests TELKData, which holds a dpf path, a project name, a sheet number, a table of model names
 * and a table of viewports, each viewport with an object id, a matrix and a flag. Model names are
 * kept in 33-byte fields and paths in 260-byte fields, cut to fit. DWG filing writes each of these
 * fields in full. The filing tests round-trip every field through DWG and DXF and read hand-built
 * records of layout versions 0 to 4. They also check that a newer version, a damaged count or a
 * wrong DXF marker leaves the object unchanged. A version 4 record also passes scale and imperial
 * to the working drawing's system variables, and writing it back uses layout 3.
 */
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "FiledItems.h"
#include "SettingsFixture.h"
#include "TELKData.h"
#include "ge/AcGeMatrix3d.h"

namespace {

using TelkData = SettingsTest;

// A known object with two models and two viewports. The first viewport's matrix translates by
// (100, -50.5) and has flag 3; the second is the identity with flag 9.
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

TEST_F(TelkData, ModelTable) {
  TELKData d;
  // getModelIndex appends a name that is not yet present and returns the index of one that is.
  EXPECT_EQ(d.getModelIndex("A"), 0);
  EXPECT_EQ(d.getModelIndex("B"), 1);
  EXPECT_EQ(d.getModelIndex("C"), 2);
  EXPECT_EQ(d.getModelIndex("B"), 1);
  // Indices out of range, whether negative or past the end, give an empty name.
  EXPECT_STREQ(d.getModelName(255), "");
  EXPECT_STREQ(d.getModelName(-1), "");
  EXPECT_STREQ(d.getModelName(3), "");
  // removeModel returns the removed index, and the later names shift down by one.
  EXPECT_EQ(d.removeModel("B"), 1);
  EXPECT_STREQ(d.getModelName(0), "A");
  EXPECT_STREQ(d.getModelName(1), "C");
  EXPECT_EQ(d.removeModel("missing"), 2);  // appended, then removed: the table is as it was
  EXPECT_EQ(d.numModels(), 2);
  d.renameModel("C", "D");
  EXPECT_STREQ(d.getModelName(1), "D");
  // appendModel does not check for an existing name.
  EXPECT_EQ(d.appendModel("A"), 2);  // duplicates allowed
}

TEST_F(TelkData, LongNamesAreCutAndMapToOneEntry) {
  TELKData d;
  std::string forty(40, 'n');
  // The name is cut to 32 characters before it is stored, and asking again with the same long name
  // finds that same entry.
  int first = d.getModelIndex(forty.c_str());
  EXPECT_EQ(std::strlen(d.getModelName(first)), 32u);
  EXPECT_EQ(d.getModelIndex(forty.c_str()), first);
  EXPECT_EQ(d.numModels(), 1);
  std::string longPath(300, 'p');
  d.setdpfName(longPath.c_str());
  // Paths are cut to 259 characters.
  EXPECT_EQ(std::strlen(d.getdpfName()), 259u);
}

TEST_F(TelkData, DpfFlagIsCaseSensitive) {
  TELKData d;
  d.setdpfName("C:\\JOB\\ROAD.DPF");
  // Only the lower-case path gives 1, so whatever isDPF checks is compared with case.
  EXPECT_EQ(d.isDPF(), 0);
  d.setdpfName("C:\\job\\road.dpf");
  EXPECT_EQ(d.isDPF(), 1);
}

TEST_F(TelkData, ViewportIndices) {
  TELKData d;
  AcDbObjectId id;
  AcGeMatrix3d m;
  unsigned char flag = 0;
  // An empty table has no index 0.
  EXPECT_EQ(d.getTELKVPort(0, id, m, flag), Acad::eInvalidIndex);
  EXPECT_EQ(d.setTELKVPort(-1, id, m, 1), Acad::eInvalidIndex);
  // Setting past the end grows the table to index + 1 entries: 4 for index 3.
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
// Lets gtest print each case by its name.
std::ostream& operator<<(std::ostream& os, const FilingCase& c) { return os << c.what; }

class TelkDataFiling : public SettingsTest, public ::testing::WithParamInterface<FilingCase> {};

TEST_P(TelkDataFiling, EveryFieldRoundTrips) {
  TELKData d = sample(), read;
  read.getModelIndex("stale");  // the table read replaces what was there
  Acad::ErrorStatus es =
      GetParam().dxf ? dxfRoundTrip(d, read, GetParam().version) : dwgRoundTrip(d, read, GetParam().version);
  ASSERT_EQ(es, Acad::eOk);
  // sameFiledItems compares what the two objects file, field by field.
  EXPECT_TRUE(zqtest::sameFiledItems(d, read));
}

// Two DWG versions, each filed through both DWG and DXF.
INSTANTIATE_TEST_SUITE_P(Filers, TelkDataFiling,
                         ::testing::Values(FilingCase{"dwg21", false, AcDb::kDHL_1014},
                                           FilingCase{"dwg27", false, AcDb::kDHL_1021},
                                           FilingCase{"dxf21", true, AcDb::kDHL_1014},
                                           FilingCase{"dxf27", true, AcDb::kDHL_1021}),
                         zqtest::caseNamesBy(&FilingCase::what));

// An older layout written item by item.
void writeOld(AcDbTapeDwgFiler& tape, Adesk::UInt16 version, int viewports) {
  // Layout: version, two 260-byte text fields, sheet number, model count and 33-byte names. From
  // version 2 a viewport count and ids follow, and from version 3 each viewport also gets a
  // 16-double matrix and a flag.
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
        // k % 5 == 0 picks 0, 5, 10 and 15, the diagonal of a 4x4 identity.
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
  // Two viewports are written, but only layouts above 1 hold them.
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
  // Version 4 appends an imperial flag and a scale after the version 3 layout, here 1 and 1250;
  // this record has no viewports.
  tape.writeUInt16(1);
  tape.writeDouble(1250);
  tape.rewind();
  TELKData d;
  ASSERT_EQ(d.dwgInFields(&tape), Acad::eOk);
  // The values go to the working drawing's system variables, which getSystemVars reaches through a
  // null database.
  ZQAcSystemVars& vars = custDatabase.getSystemVars(nullptr);
  EXPECT_EQ(vars.getImperial(), 1);
  EXPECT_EQ(vars.getScale(), 1250);
  // It is written back in the current layout.
  AcDbTapeDwgFiler out;
  d.dwgOutFields(&out);
  out.rewind();
  // Reads past the base fields to reach the version word.
  TELKData().AcDbObject::dwgInFields(&out);
  Adesk::UInt16 version = 0;
  out.readUInt16(&version);
  EXPECT_EQ(version, 3);
}

TEST_F(TelkData, NewerVersionAndDamagedRecordsChangeNothing) {
  TELKData d = sample();
  AcDbTapeDwgFiler newer;
  // Version 5 is past the newest layout the reader accepts, so the read answers eMakeMeProxy.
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
  // A count of 1,000,000 models, but only one 33-byte name follows.
  damaged.writeInt32(1000000);
  damaged.writeBytes(name, 33);
  damaged.rewind();
  EXPECT_NE(d.dwgInFields(&damaged), Acad::eOk);
  // Comparing with a fresh sample shows that neither failed read changed d.
  EXPECT_TRUE(zqtest::sameFiledItems(d, sample()));
}

TEST_F(TelkData, UnterminatedFieldsAreCut) {
  AcDbTapeDwgFiler tape;
  TELKData().AcDbObject::dwgOutFields(&tape);
  tape.writeUInt16(1);
  char full[260];
  // Every field is filled with no terminator anywhere inside it.
  std::memset(full, 'z', sizeof full);
  tape.writeBytes(full, 260);
  tape.writeBytes(full, 260);
  tape.writeInt32(0);
  tape.writeInt32(1);
  tape.writeBytes(full, 33);
  tape.rewind();
  TELKData d;
  ASSERT_EQ(d.dwgInFields(&tape), Acad::eOk);
  // The cut leaves 259 characters for the path and 32 for the name.
  EXPECT_EQ(std::strlen(d.getdpfName()), 259u);
  EXPECT_EQ(std::strlen(d.getModelName(0)), 32u);
}

TEST_F(TelkData, ReadingTwiceKeepsOneCopyOfEachName) {
  TELKData d = sample(), read;
  // Reading twice through an undo filer into the same object must replace the model table each
  // time, leaving 2 models, not 4.
  for (int pass = 0; pass < 2; ++pass) ASSERT_EQ(dwgRoundTrip(d, read, AcDb::kDHL_1021, AcDb::kUndoFiler), Acad::eOk);
  EXPECT_EQ(read.numModels(), 2);
}

TEST_F(TelkData, DxfWithoutVersionReadsAsTheEarlyLayout) {
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, AcDb::kDHL_1021);
  TELKData().AcDbObject::dxfOutFields(&filer);
  // No group 70 version follows the marker, so the reader takes the early layout: path, project,
  // sheet number, model count and names.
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
  // The same items are now read as if from an older drawing.
  filer.setDwgVersion(AcDb::kDHL_1014);  // an old drawing looks for "TELKData"
  EXPECT_EQ(read.dxfInFields(&filer), Acad::eBadDxfSequence) << "a refused record is a failure: it stays a proxy";
  // The refused read leaves the model table empty.
  EXPECT_EQ(read.numModels(), 0);
}

// When a record holds the viewport table: DWG from version 2 (count and ids; matrices and flags from 3), DXF
// from version 3. A record without the table leaves the object's table as it was.
struct ViewportCase {
  const char* name;
  bool dxf;
  Adesk::UInt16 version;
  bool filed;          // the hand-made record carries a viewport (count 1)
  int ports;           // viewports after the read (the object had 2)
  int flag;            // flag of the first
  double translation;  // its matrix entry [0][3]
};

class TelkDataViewports : public SettingsTest, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(TelkDataViewports, PresentByVersionAndFormat) {
  const ViewportCase& tc = GetParam();
  TELKData d = sample();
  Acad::ErrorStatus es;
  // Records whether the read used every filed item, so that no item is left over or read past the
  // end.
  bool consumed;
  if (tc.dxf) {
    AcDbMemoryDxfFiler f(AcDb::kFileFiler, AcDb::kDHL_1021);
    TELKData().AcDbObject::dxfOutFields(&f);
    f.writeString(100, L"ZQACData");
    f.writeInt16(70, static_cast<Adesk::Int16>(tc.version));
    f.writeString(1, L"C:\\v.dpf");
    f.writeString(1, L"V");
    f.writeInt32(90, 1);
    f.writeInt32(90, 1);
    f.writeString(1, L"M");
    if (tc.filed) {
      f.writeInt16(70, 1);
      f.writeObjectId(340, AcDbObjectId::kNull);
      // An identity matrix with entry [0][3] (k == 3) set to 8, followed by flag 7.
      for (int k = 0; k < 16; ++k) f.writeDouble(40, k == 3 ? 8.0 : (k % 5 == 0 ? 1.0 : 0.0));
      f.writeInt8(280, 7);
    }
    f.rewind();
    es = d.dxfInFields(&f);
    consumed = f.atEOF();
  } else {
    AcDbTapeDwgFiler tape;
    TELKData().AcDbObject::dwgOutFields(&tape);
    tape.writeUInt16(tc.version);
    char dpf[260] = "C:\\v.dpf", proj[260] = "V", model[33] = "M";
    tape.writeBytes(dpf, 260);
    tape.writeBytes(proj, 260);
    tape.writeInt32(1);
    tape.writeInt32(1);
    tape.writeBytes(model, 33);
    if (tc.filed) {
      tape.writeUInt8(1);
      tape.writeHardPointerId(AcDbHardPointerId());
      if (tc.version > 2) {
        for (int k = 0; k < 16; ++k) tape.writeDouble(k == 3 ? 8.0 : (k % 5 == 0 ? 1.0 : 0.0));
        tape.writeUInt8(7);
      }
    }
    tape.rewind();
    es = d.dwgInFields(&tape);
    consumed = tape.remaining() == 0;
  }
  ASSERT_EQ(es, Acad::eOk);
  EXPECT_TRUE(consumed);
  EXPECT_STREQ(d.getModelName(0), "M");
  // A record without the table keeps sample()'s two viewports, while one that carries the table
  // replaces them with its single viewport.
  ASSERT_EQ(d.vports.length(), tc.ports);
  EXPECT_EQ(d.vports.data[0].flag, tc.flag);
  EXPECT_EQ(d.vports.data[0].matrix.entry[0][3], tc.translation);
}

// In dwg_v2 the record has the count and ids but no matrix or flag, so the viewport reads with
// flag 0 and translation 0.
INSTANTIATE_TEST_SUITE_P(Records, TelkDataViewports,
                         ::testing::Values(ViewportCase{"dwg_v1_has_none", false, 1, false, 2, 3, 100},
                                           ViewportCase{"dwg_v2_has_count_and_ids", false, 2, true, 1, 0, 0},
                                           ViewportCase{"dwg_v3_has_matrices_and_flags", false, 3, true, 1, 7, 8},
                                           ViewportCase{"dxf_v2_has_none", true, 2, false, 2, 3, 100},
                                           ViewportCase{"dxf_v3_has_all", true, 3, true, 1, 7, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every byte of the fixed text fields is filed, so none may come from earlier contents of the memory.
TEST_F(TelkData, FixedFieldsAreFiledWithClearedTails) {
  // Raw storage is filled with 0xAB, so any byte the constructor or setters leave unset would show
  // in the filed fields.
  alignas(TELKData) unsigned char storage[sizeof(TELKData)];
  std::memset(storage, 0xAB, sizeof storage);
  auto* d = new (storage) TELKData("C:\\a.dpf", "P", 1);
  d->appendModel("M1");
  d->getModelIndex("M2");
  d->renameModel("M2", "M3");
  auto clearedAfterText = [](const std::vector<Adesk::UInt8>& field) {
    std::size_t n = std::strlen(reinterpret_cast<const char*>(field.data()));
    for (std::size_t k = n; k < field.size(); ++k)
      if (field[k] != 0) return false;
    return true;
  };
  for (int pass = 0; pass < 2; ++pass) {
    AcDbTapeDwgFiler tape;
    d->dwgOutFields(&tape);
    int fields = 0;
    for (const AcDbDwgItem& item : tape.items())
      if (item.tag == AcDbDwgItem::kBytes) {
        ++fields;
        EXPECT_TRUE(clearedAfterText(item.bytes)) << "field " << fields << " of pass " << pass;
      }
    // Four bytes items are filed: the dpf path, the project name and two model names.
    EXPECT_EQ(fields, 4);
    // The second pass checks that clearing the object and then writing shorter names over longer
    // ones also leaves cleared tails.
    d->empty();  // then a shorter name over a longer one
    d->setdpfName("C:\\a-much-longer-name.dpf");
    d->setdpfName("C:\\b.dpf");
    d->appendModel("A-LONG-MODEL-NAME");
    d->renameModel("A-LONG-MODEL-NAME", "S");
    d->appendModel("N");
  }
  // Placement new needs an explicit destructor call.
  d->~TELKData();

  char field[8];
  std::memset(field, 'x', sizeof field);
  // copyCut fills the rest of the field with zeros after the text, out to all 8 bytes.
  copyCut(field, sizeof field, "ab");
  EXPECT_EQ(std::string(field, sizeof field), std::string("ab\0\0\0\0\0\0", 8));
}

}  // namespace
