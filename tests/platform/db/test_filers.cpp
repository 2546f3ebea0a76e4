// The DWG filers' tagged tape (mismatched reads fail visibly, signedness and Bool/Boolean are free), the
// geometry filing helpers, and the memory DXF filer.
#include <gtest/gtest.h>

#include <functional>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "ge/AcGeDwgIO.h"

namespace {

struct TapeCase {
  const char* name;
  std::function<void(AcDbDwgFiler&)> write;
  std::function<void(AcDbDwgFiler&)> read;
  Acad::ErrorStatus expected;
};

class TapeReads : public ::testing::TestWithParam<TapeCase> {};

TEST_P(TapeReads, MatchOrFailVisibly) {
  MemoryDwgFiler f;
  GetParam().write(f);
  f.rewind();
  GetParam().read(f);
  EXPECT_EQ(f.filerStatus(), GetParam().expected) << f.errorText();
  if (GetParam().expected != Acad::eOk) {
    EXPECT_FALSE(f.errorText().empty());
  }
}

using F = AcDbDwgFiler;
INSTANTIATE_TEST_SUITE_P(
    Table, TapeReads,
    ::testing::Values(
        TapeCase{"Int16ReadAsUInt16", [](F& f) { f.writeInt16(-2); },
                 [](F& f) { Adesk::UInt16 v; f.readUInt16(&v); EXPECT_EQ(v, 0xFFFE); }, Acad::eOk},
        TapeCase{"Int32ReadAsUInt32", [](F& f) { f.writeInt32(7); }, [](F& f) { Adesk::UInt32 v; f.readUInt32(&v); }, Acad::eOk},
        TapeCase{"BoolReadAsBoolean", [](F& f) { f.writeBool(true); },
                 [](F& f) { Adesk::Boolean v = false; f.readBoolean(&v); EXPECT_TRUE(v); }, Acad::eOk},
        TapeCase{"Int16ReadAsInt32", [](F& f) { f.writeInt16(1); },
                 [](F& f) { Adesk::Int32 v = 5; f.readInt32(&v); EXPECT_EQ(v, 0); }, Acad::eFilerError},
        TapeCase{"DoubleReadAsPoint", [](F& f) { f.writeDouble(1.0); }, [](F& f) { AcGePoint3d p; f.readPoint3d(&p); },
                 Acad::eFilerError},
        TapeCase{"HardPointerReadAsSoftPointer", [](F& f) { f.writeHardPointerId(AcDbObjectId::kNull); },
                 [](F& f) { AcDbSoftPointerId id; f.readSoftPointerId(&id); }, Acad::eFilerError},
        TapeCase{"BytesOfAnotherLength", [](F& f) { f.writeBytes("abcde", 5); },
                 [](F& f) { char b[4] = {1, 1, 1, 1}; f.readBytes(b, 4); EXPECT_EQ(b[0], 0); }, Acad::eFilerError},
        TapeCase{"BytesOfTheLength", [](F& f) { f.writeBytes("abcd", 4); },
                 [](F& f) { char b[4]; f.readBytes(b, 4); EXPECT_EQ(b[3], 'd'); }, Acad::eOk},
        TapeCase{"PastTheEnd", [](F& f) { f.writeInt8(1); },
                 [](F& f) { Adesk::Int8 a, b; f.readInt8(&a); f.readInt8(&b); }, Acad::eEndOfFile},
        TapeCase{"StringReadAsAddress", [](F& f) { f.writeString(L"x"); }, [](F& f) { void* p; f.readAddress(&p); },
                 Acad::eFilerError},
        TapeCase{"FirstErrorStays", [](F& f) { f.writeInt16(1); f.writeInt16(2); },
                 [](F& f) { Adesk::Int32 a; Adesk::Int16 b; f.readInt32(&a); f.readInt16(&b); }, Acad::eFilerError}),
    zqtest::caseNames);

TEST(Tape, StringsAreCopiesTheCallerDeletes) {
  MemoryDwgFiler f;
  f.writeString(L"text");
  f.writeString(AcString(L""));
  f.rewind();
  ACHAR* s = nullptr;
  ASSERT_EQ(f.readString(&s), Acad::eOk);
  EXPECT_STREQ(s, L"text");
  delete[] s;
  AcString empty;
  EXPECT_EQ(f.readString(empty), Acad::eOk);
  EXPECT_TRUE(empty.isEmpty());
}

TEST(Tape, SeekAndTellCountItems) {
  AcDbDeepCloneFiler f;
  EXPECT_EQ(f.filerType(), AcDb::kDeepCloneFiler);
  f.writeInt32(1);
  f.writeDouble(2.0);
  EXPECT_EQ(f.tell(), 2);
  EXPECT_EQ(f.seek(0, AcDb::kSeekFromStart), Acad::eOk);
  Adesk::Int32 v = 0;
  f.readInt32(&v);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(f.seek(5, AcDb::kSeekFromStart), Acad::eInvalidIndex);
}

TEST(Tape, ByteFormParsesBackAndRefusesDamage) {
  MemoryDwgFiler f;
  f.writeInt16(-3);
  f.writeString(L"é€");
  f.writePoint3d(AcGePoint3d(1, 2, 3));
  f.writeBytes("xy", 2);
  std::string bytes;
  AcDbTapeBytes::append(f.items(), bytes);
  std::vector<AcDbDwgItem> back;
  std::string why;
  ASSERT_TRUE(AcDbTapeBytes::parse(reinterpret_cast<const Adesk::UInt8*>(bytes.data()), bytes.size(), back, why)) << why;
  ASSERT_EQ(back.size(), 4u);
  EXPECT_EQ(back[1].text, L"é€");
  EXPECT_EQ(back[2].v[2], 3.0);
  for (std::size_t cut : {std::size_t(0), std::size_t(3), bytes.size() - 1}) {
    EXPECT_FALSE(AcDbTapeBytes::parse(reinterpret_cast<const Adesk::UInt8*>(bytes.data()), cut, back, why)) << cut;
  }
  std::string huge = bytes;
  huge[0] = '\xff';
  huge[1] = '\xff';
  EXPECT_FALSE(AcDbTapeBytes::parse(reinterpret_cast<const Adesk::UInt8*>(huge.data()), huge.size(), back, why));
}

TEST(GeDwgIO, PointArraysAndScalesRoundTripAndCountsAreChecked) {
  MemoryDwgFiler f;
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(1, 2, 3));
  pts.append(AcGePoint3d(-4, 5, 6));
  ASSERT_EQ(AcGeDwgIO::outFields(&f, pts), Acad::eOk);
  ASSERT_EQ(AcGeDwgIO::outFields(&f, AcGeScale2d(2, 3)), Acad::eOk);
  f.rewind();
  AcGePoint3dArray back;
  AcGeScale2d scale;
  EXPECT_EQ(AcGeDwgIO::inFields(&f, back), Acad::eOk);
  EXPECT_EQ(AcGeDwgIO::inFields(&f, scale), Acad::eOk);
  EXPECT_EQ(back, pts);
  EXPECT_EQ(scale.sy, 3.0);

  for (Adesk::Int32 count : {-1, 3, 1000000}) {
    MemoryDwgFiler bad;
    bad.writeInt32(count);
    bad.writePoint3d(AcGePoint3d());
    bad.rewind();
    AcGePoint3dArray out;
    out.append(AcGePoint3d(9, 9, 9));
    EXPECT_EQ(AcGeDwgIO::inFields(&bad, out), Acad::eFilerError) << count;
    EXPECT_TRUE(out.isEmpty());
  }
}

TEST(MemoryDxf, ReadsOneGroupAtATimeAndTestsSubclassMarkers) {
  AcDbMemoryDxfFiler f(AcDb::kBagFiler, AcDb::kDHL_1014);
  EXPECT_EQ(f.writeString(AcDb::kDxfSubclass, L"ZQACString"), Acad::eOk);
  EXPECT_EQ(f.writeInt16(70, 8), Acad::eOk);
  EXPECT_EQ(f.writePoint3d(10, AcGePoint3d(1, 2, 3)), Acad::eOk);
  EXPECT_EQ(f.writeString(1, L"name"), Acad::eOk);
  EXPECT_EQ(f.writeDouble(70, 1.0), Acad::eInvalidDxfCode);
  EXPECT_EQ(f.writeString(40, L"x"), Acad::eInvalidDxfCode);
  AcDb::AcDbDwgVersion ver;
  AcDb::MaintenanceReleaseVersion maint;
  f.dwgVersion(ver, maint);
  EXPECT_EQ(ver, AcDb::kDHL_1014);

  EXPECT_FALSE(f.atSubclassData(L"TELKString"));
  EXPECT_EQ(f.position(), 0u) << "a wrong marker consumes nothing";
  EXPECT_TRUE(f.atSubclassData(L"ZQACString"));
  resbuf rb;
  ASSERT_EQ(f.readResBuf(&rb), Acad::eOk);
  EXPECT_EQ(rb.restype, 70);
  EXPECT_EQ(rb.resval.rint, 8);
  f.pushBackItem();
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.restype, 70);
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.resval.rpoint[2], 3.0);
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_STREQ(rb.resval.rstring, L"name");
  EXPECT_TRUE(f.atEOF());
  EXPECT_EQ(f.readItem(&rb), Acad::eEndOfFile);
}

TEST(MemoryDxf, IdsTravelAsEntityNames) {
  AcDbDatabase db;
  AcDbMemoryDxfFiler f;
  f.writeObjectId(340, db.layerTableId());
  f.rewind();
  resbuf rb;
  ASSERT_EQ(f.readResBuf(&rb), Acad::eOk);
  AcDbObjectId id;
  ASSERT_EQ(acdbGetObjectId(id, rb.resval.rlname), Acad::eOk);
  EXPECT_EQ(id, db.layerTableId());
}

TEST(ObjectFiling, CopyFilerCloneAndBaseFields) {
  registerTestClasses();
  AcDbDatabase db;
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* obj = new ZqTestObject;
  obj->setValue(42);
  obj->setLabel(L"label");
  AcDbObjectId id;
  nod->setAt(L"A", obj, id);
  obj->addPersistentReactor(nod->objectId());
  auto* copy = static_cast<ZqTestObject*>(obj->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->objectId().isNull());
  EXPECT_EQ(copy->value(), 42);
  EXPECT_EQ(copy->label(), L"label");
  EXPECT_TRUE(copy->ownerId().isNull()) << "the copy filer carries no owner";
  delete copy;

  MemoryDwgFiler file(AcDb::kFileFiler);
  ASSERT_EQ(obj->dwgOut(&file), Acad::eOk);
  EXPECT_EQ(file.items()[0].tag, AcDbDwgItem::kSoftPointerId) << "owner first";
  EXPECT_EQ(file.items()[0].id, nod->objectId());
  EXPECT_EQ(file.items()[1].bits, 1u) << "one persistent reactor";
  obj->close();
  nod->close();
}

}  // namespace
