// The DWG records of the data and style objects: round trips through the filer types, older versions
// written by hand, newer and damaged records that change nothing, and the fuzz seeds.
#include <cstdlib>
#include <cstring>
#include <string>

#include "CaseNames.h"
#include "FuzzSeeds.h"
#include "XSecFixture.h"
#include "db/files/DwgContainer.h"

using namespace xsectest;

namespace {

struct FilerCase {
  std::string name;
  AcDb::FilerType type;
};

class XSecRecords : public XSecTest, public ::testing::WithParamInterface<FilerCase> {};

// Writes a full sample through a MemoryDwgFiler of the parameter's type, rewinds, and reads it
// into a second object. Chainage 99 is set on the second object before the read, and the chainage
// count of 2 afterwards shows the read replaces existing state rather than merging with it.
TEST_P(XSecRecords, TheDataObjectComesBackWhole) {
  TELKXSecData d;
  makeSample(d);
  d.setSectionModel("SECTIONS");
  d.setRefModel("ROAD");
  d.setRefString("CL01");
  d.setDeflection(20.0, 0.125);
  MemoryDwgFiler tape(GetParam().type);
  ASSERT_EQ(d.dwgOutFields(&tape), Acad::eOk);
  // Without the rewind the read would start at the end of what was just written.
  tape.rewind();
  TELKXSecData back;
  back.setChainage(99.0);  // replaced by the record
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  EXPECT_STREQ(back.getSectionModel(), "SECTIONS");
  EXPECT_STREQ(back.getRefModel(), "ROAD");
  EXPECT_STREQ(back.getRefString(), "CL01");
  ASSERT_EQ(back.getModels().length(), 2);
  EXPECT_STREQ(back.getModels()[1].name, "DESIGN");
  EXPECT_STREQ(back.getModels()[1].text, "Design surface");
  EXPECT_EQ(back.getModels()[1].prefix, 'D');
  ASSERT_EQ(back.getChainages().length(), 2);
  EXPECT_EQ(back.getDeflection(20.0), 0.125);
  const auto& pts = (*back.getChainage(20.0))[1];
  ASSERT_EQ(pts.length(), 3);
  EXPECT_EQ(pts[2].point, AcGePoint3d(5, 20, 11));
  EXPECT_EQ(pts[2].offset, 5.0);
  EXPECT_STREQ(pts[2].label, "CL");
}

TEST_P(XSecRecords, TheStyleComesBackWhole) {
  TELKXSectionStyle s;
  s.addStyle('E', 3, db_->linetypeTableId(), 2.5);
  s.addStyle('D', 0, AcDbObjectId(), 1.0);
  ArrayClass<TELKXSectionStyle::line> lines = s.getAllStyles();
  lines.data[1].flag = 1;
  s.setAllStyles(lines);
  s.setDrawChainage(1);
  MemoryDwgFiler tape(GetParam().type);
  ASSERT_EQ(s.dwgOutFields(&tape), Acad::eOk);
  tape.rewind();
  TELKXSectionStyle back;
  back.addStyle('X', 1, AcDbObjectId(), 1);
  ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
  ASSERT_EQ(back.getAllStyles().length(), 2);
  EXPECT_EQ(back.getAllStyles()[0].linetype, db_->linetypeTableId());
  EXPECT_EQ(back.getAllStyles()[0].scale, 2.5);
  EXPECT_EQ(back.getAllStyles()[0].colour, 3);
  EXPECT_EQ(back.getAllStyles()[1].flag, 1);
  EXPECT_EQ(back.getAllStyles()[1].prefix, 'D');
  EXPECT_EQ(back.getDrawChainage(), 1);
}

// Each round trip above runs once for each of the four filer types listed here.
INSTANTIATE_TEST_SUITE_P(Filers, XSecRecords,
                         ::testing::Values(FilerCase{"File", AcDb::kFileFiler}, FilerCase{"Undo", AcDb::kUndoFiler},
                                           FilerCase{"Copy", AcDb::kCopyFiler},
                                           FilerCase{"DeepClone", AcDb::kDeepCloneFiler}),
                         zqtest::caseNames);

// ---- the data object's older, newer and damaged records ----

// A data record of the given version by hand: one model and one chainage of one point, fields filled with
// their full width (no terminator) where the layout allows it.
void writeDataRecord(AcDbDwgFiler& f, Adesk::UInt16 version, Adesk::UInt32 modelCount = 1) {
  // Layout by version: the version comes first. From version 2 come three fixed-width names (32,
  // 32 and 4 bytes). Then the model count, each model's text (129 bytes in v1, 128 later), name
  // (33 in v1, 32 later) and prefix byte. Then one chainage with its value, a deflection from v3,
  // and one model list holding one point.
  f.writeUInt16(version);
  // 200 filler bytes, so any field width written below, up to 129, has bytes to slice from.
  const std::string x(200, 'x');
  if (version >= 2) {
    f.writeBytes(x.data(), 32);
    f.writeBytes("REFERENCE-MODEL-NAME-IS-LONGER!!", 32);
    f.writeBytes("STR1", 4);
  }
  f.writeUInt32(modelCount);
  // At most one model is written whatever modelCount says, so a large count declares models the
  // record does not hold.
  for (Adesk::UInt32 i = 0; i < modelCount && i < 1; ++i) {
    f.writeBytes(x.data(), version == 1 ? 129 : 128);
    f.writeBytes(x.data(), version == 1 ? 33 : 32);
    f.writeBytes("E", 1);
  }
  f.writeUInt32(1);
  f.writeDouble(10.0);
  if (version >= 3) f.writeDouble(0.5);
  // One model list at this chainage and one point in it, matching the [0][0] the reads check.
  f.writeUInt32(1);
  f.writeUInt32(1);
  f.writePoint3d(AcGePoint3d(1, 2, 3));
  f.writeDouble(0.0);
  f.writeBytes("LBL9", 4);
}

// Only the AcDbObject part is filed from base, so the hand-written record follows as the class's
// own fields. In v1 there are no name fields and "KEPT" survives. From v2 the 32 unterminated
// bytes come back as a 32-character string. The wider v1 model fields still come back cut to 128
// and 32. Deflection reads 0 before v3.
TEST_F(XSecTest, OlderDataRecordsReadTheirLayouts) {
  struct Case {
    std::string name;
    Adesk::UInt16 version;
  };
  for (const Case& c : {Case{"v1", 1}, Case{"v2", 2}, Case{"v3", 3}}) {
    SCOPED_TRACE(c.name);
    TELKXSecData base;
    MemoryDwgFiler tape;
    ASSERT_EQ(base.AcDbObject::dwgOutFields(&tape), Acad::eOk);
    writeDataRecord(tape, c.version);
    tape.rewind();
    TELKXSecData back;
    back.setSectionModel("KEPT");
    ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
    if (c.version == 1) EXPECT_STREQ(back.getSectionModel(), "KEPT") << "version 1 leaves the names";
    else EXPECT_EQ(std::strlen(back.getSectionModel()), 32u);
    if (c.version >= 2) {
      EXPECT_STREQ(back.getRefString(), "STR1");
    }
    ASSERT_EQ(back.getModels().length(), 1);
    EXPECT_EQ(std::strlen(back.getModels()[0].text), 128u) << "terminated in every version";
    EXPECT_EQ(std::strlen(back.getModels()[0].name), 32u);
    EXPECT_EQ(back.getModels()[0].prefix, 'E');
    EXPECT_EQ(back.getDeflection(10.0), c.version >= 3 ? 0.5 : 0.0);
    const auto& p = (*back.getChainage(10.0))[0][0];
    EXPECT_EQ(p.point, AcGePoint3d(1, 2, 3));
    EXPECT_STREQ(p.label, "LBL9");
  }
}

// Version 4 answers eMakeMeProxy, and a million models against a record holding one answers
// eFilerError. Both leave the object's prior names, models and chainages in place, so the reader
// must fail before replacing anything.
TEST_F(XSecTest, NewerOrDamagedDataRecordsChangeNothing) {
  struct Case {
    std::string name;
    Adesk::UInt16 version;
    Adesk::UInt32 modelCount;
    Acad::ErrorStatus expected;
  };
  for (const Case& c :
       {Case{"Version4", 4, 1, Acad::eMakeMeProxy}, Case{"CountBeyondTheRecord", 3, 1000000, Acad::eFilerError}}) {
    SCOPED_TRACE(c.name);
    TELKXSecData base;
    MemoryDwgFiler tape;
    ASSERT_EQ(base.AcDbObject::dwgOutFields(&tape), Acad::eOk);
    writeDataRecord(tape, c.version, c.modelCount);
    tape.rewind();
    TELKXSecData back;
    makeSample(back);
    back.setSectionModel("KEPT");
    EXPECT_EQ(back.dwgInFields(&tape), c.expected);
    EXPECT_STREQ(back.getSectionModel(), "KEPT");
    EXPECT_EQ(back.getModels().length(), 2);
    EXPECT_EQ(back.getChainages().length(), 2);
  }
}

// The reader starts as a copy of d. After the undo-filer read the section is still at graphics
// index 0 at chainage 20. After the file-filer read it is not found there.
TEST_F(XSecTest, AnUndoRecordKeepsTheRegistrationsOfItsChainages) {
  TELKXSecData d;
  makeSample(d);
  const AcDbObjectId section = db_->layerTableId();
  d.addObjectId(20.0, section);
  for (AcDb::FilerType type : {AcDb::kUndoFiler, AcDb::kFileFiler}) {
    MemoryDwgFiler tape(type);
    ASSERT_EQ(d.dwgOutFields(&tape), Acad::eOk);
    tape.rewind();
    TELKXSecData back(d);
    ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
    EXPECT_EQ(back.graphicsIndex(20.0, section), type == AcDb::kUndoFiler ? 0 : -1);
  }
}

// ---- the style's older, newer and damaged records ----

void writeStyleRecord(AcDbDwgFiler& f, Adesk::UInt16 version, Adesk::UInt16 count, const AcDbObjectId& lt) {
  // Writes the version, then the count, then at most two lines: colour 4+i, a hard pointer to the
  // linetype, scale 3.0 from v3, prefix, and a flag true for the second line. A draw-chainage bool
  // follows from v2. A count above 2 declares lines that are not written.
  f.writeUInt16(version);
  f.writeUInt16(count);
  for (int i = 0; i < 2 && i < count; ++i) {
    f.writeUInt16(static_cast<Adesk::UInt16>(4 + i));
    f.writeHardPointerId(AcDbHardPointerId(lt));
    if (version >= 3) f.writeDouble(3.0);
    f.writeInt8(i == 0 ? 'E' : 'D');
    f.writeBool(i == 1);
  }
  if (version >= 2) f.writeBool(true);
}

// v1 and v2 lines read back with scale 1.0 since their records carry none. drawChainage stays 0 in
// v1. Failing cases must leave the reader's own 'K' line as its only line.
TEST_F(XSecTest, StyleRecordsOfEachVersion) {
  struct Case {
    std::string name;
    Adesk::UInt16 version, count;
    Acad::ErrorStatus expected;
    double scale;
    int drawChainage;
  };
  const Case cases[] = {
      {"v1", 1, 2, Acad::eOk, 1.0, 0},
      {"v2", 2, 2, Acad::eOk, 1.0, 1},
      {"v3", 3, 2, Acad::eOk, 3.0, 1},
      {"Version4", 4, 2, Acad::eMakeMeProxy, 0, 0},
      {"CountBeyondTheRecord", 3, 60000, Acad::eFilerError, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TELKXSectionStyle base;
    MemoryDwgFiler tape;
    ASSERT_EQ(base.AcDbObject::dwgOutFields(&tape), Acad::eOk);
    writeStyleRecord(tape, c.version, c.count, db_->linetypeTableId());
    tape.rewind();
    TELKXSectionStyle back;
    back.addStyle('K', 9, AcDbObjectId(), 7.0);
    EXPECT_EQ(back.dwgInFields(&tape), c.expected);
    if (c.expected != Acad::eOk) {
      ASSERT_EQ(back.getAllStyles().length(), 1);
      EXPECT_EQ(back.getAllStyles()[0].prefix, 'K') << "nothing of the record is taken";
      continue;
    }
    ASSERT_EQ(back.getAllStyles().length(), 2);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(back.getAllStyles()[i].scale, c.scale);
      EXPECT_EQ(back.getAllStyles()[i].colour, 4 + i);
      EXPECT_EQ(back.getAllStyles()[i].linetype, db_->linetypeTableId());
    }
    EXPECT_EQ(back.getAllStyles()[1].flag, 1);
    EXPECT_EQ(back.getDrawChainage(), c.drawChainage);
  }
}

// ---- fuzz seeds ----

// Objects that file a damaged record to the file filer: a newer version, or a count beyond the record.
class DamagedData : public TELKXSecData {
 public:
  explicit DamagedData(bool newer) : newer_(newer) {}
  // Only the file filer gets the damaged record; undo, copy and deep-clone filing stay the normal
  // ones. newer_ chooses version 4, otherwise version 3 with a million models.
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    if (f->filerType() != AcDb::kFileFiler) return TELKXSecData::dwgOutFields(f);
    AcDbObject::dwgOutFields(f);
    writeDataRecord(*f, newer_ ? 4 : 3, newer_ ? 1 : 1000000);
    return f->filerStatus();
  }
  // Reporting the base class makes the object filed under the real class's name, so reading the
  // drawing back runs the real reader on the damaged record.
  AcRxClass* isA() const override { return TELKXSecData::desc(); }

 private:
  bool newer_;
};

class DamagedStyle : public TELKXSectionStyle {
 public:
  explicit DamagedStyle(bool newer) : newer_(newer) {}
  // Same split as DamagedData: version 4 with two lines, or version 3 declaring 60000 lines,
  // written only to the file filer.
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* f) const override {
    if (f->filerType() != AcDb::kFileFiler) return TELKXSectionStyle::dwgOutFields(f);
    AcDbObject::dwgOutFields(f);
    writeStyleRecord(*f, newer_ ? 4 : 3, newer_ ? 2 : 60000, AcDbObjectId());
    return f->filerStatus();
  }
  AcRxClass* isA() const override { return TELKXSectionStyle::desc(); }

 private:
  bool newer_;
};

struct SeedCase {
  std::string name;  // file stem under fuzz/corpus/<format>/
  bool damaged;
};

class XSecSeeds : public XSecTest, public ::testing::WithParamInterface<SeedCase> {
 protected:
  // Adds RUN0 and RUN1 of both classes. In the damaged case RUN0 gets the newer version and RUN1
  // the oversized count. Each object is closed once the drawing holds it.
  void fill() {
    for (int k = 0; k < 2; ++k) {
      const std::string n = "RUN" + std::to_string(k);
      TELKXSecData* d = GetParam().damaged ? new DamagedData(k == 0) : new TELKXSecData;
      if (!GetParam().damaged) {
        makeSample(*d);
        d->setSectionModel("SECTIONS");
        d->setDeflection(20.0, 0.5);
      }
      ASSERT_EQ(TELKXSecData::addData(d, n.c_str(), db_.get()), Acad::eOk);
      d->close();
      TELKXSectionStyle* s = GetParam().damaged ? new DamagedStyle(k == 0) : new TELKXSectionStyle;
      if (!GetParam().damaged) {
        s->addStyle('E', 3, AcDbObjectId(), 1.0);
        s->addStyle('D', 1, AcDbObjectId(), 2.0);
        s->setDrawChainage(1);
      }
      ASSERT_EQ(TELKXSectionStyle::addStyle(s, n.c_str(), db_.get()), Acad::eOk);
      s->close();
    }
  }
};

// Seeds are written only when regeneration is asked for; otherwise the test is skipped.
TEST_P(XSecSeeds, WriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  fill();
  std::string why;
  ASSERT_TRUE(zqtest::writeSeeds(db_.get(), GetParam().name, AcDb::kDHL_CURRENT, why)) << why;
}

// Reads the stored seed into a fresh database and opens the four objects. The undamaged seed must
// give four objects of the real classes with their contents. The damaged one must give four
// proxies and none of the classes.
TEST_P(XSecSeeds, ReadIntoTheClassesOrStayProxies) {
  const std::string bytes = zqtest::readSeed("sdwg/" + GetParam().name + ".sdwg");
  ASSERT_FALSE(bytes.empty());
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
  int read = 0, proxies = 0;
  for (int k = 0; k < 2; ++k) {
    const std::string n = "RUN" + std::to_string(k);
    for (const AcDbObjectId& id :
         {TELKXSecData::getDataId(n.c_str(), &db), TELKXSectionStyle::getStyleId(n.c_str(), &db)}) {
      AcDbObject* o = nullptr;
      ASSERT_EQ(acdbOpenAcDbObject(o, id, AcDb::kForRead), Acad::eOk);
      if (o->isAProxy()) ++proxies;
      if (auto* d = TELKXSecData::cast(o)) {
        ++read;
        EXPECT_EQ(d->getChainages().length(), 2);
        EXPECT_EQ(d->getDeflection(20.0), 0.5);
      }
      if (auto* s = TELKXSectionStyle::cast(o)) {
        ++read;
        EXPECT_EQ(s->getAllStyles().length(), 2);
      }
      o->close();
    }
  }
  EXPECT_EQ(read, GetParam().damaged ? 0 : 4);
  EXPECT_EQ(proxies, GetParam().damaged ? 4 : 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, XSecSeeds,
                         ::testing::Values(SeedCase{"xsec_v3", false}, SeedCase{"xsec_damaged", true}),
                         zqtest::caseNames);

}  // namespace
