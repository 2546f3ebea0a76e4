// The DWG filers' tagged tape (mismatched reads fail visibly, signedness and Bool/Boolean are free) and the
// undo list's packed filer that keeps its rules, the geometry filing helpers, and the memory DXF filer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbPackedDwgFiler.h"
#include "ge/AcGeDwgIO.h"

namespace {

// One table row: the write step, the read step run after seeking back to item 0, and the status
// the filer must end with.
struct TapeCase {
  const char* name;
  std::function<void(AcDbDwgFiler&)> write;
  std::function<void(AcDbDwgFiler&)> read;
  Acad::ErrorStatus expected;
};

class TapeReads : public ::testing::TestWithParam<TapeCase> {};

// Each case on the tape and on the undo list's packed filer, which keep the same rules and word their errors alike.
TEST_P(TapeReads, MatchOrFailVisibly) {
  MemoryDwgFiler tape;
  AcDbPackedDwgFiler packed;
  // The same write and read run on both filers in turn, so the checks below can compare their
  // status, error text and final position pair by pair.
  for (AcDbDwgFiler* f : {static_cast<AcDbDwgFiler*>(&tape), static_cast<AcDbDwgFiler*>(&packed)}) {
    GetParam().write(*f);
    f->seek(0, AcDb::kSeekFromStart);
    GetParam().read(*f);
  }
  EXPECT_EQ(tape.filerStatus(), GetParam().expected) << tape.errorText();
  EXPECT_EQ(packed.filerStatus(), GetParam().expected) << packed.errorText();
  EXPECT_EQ(packed.errorText(), tape.errorText());
  // Equal positions show that a failed or mismatched read advances both filers by the same number
  // of items.
  EXPECT_EQ(packed.tell(), tape.tell());
  // A failed case must also leave a non-empty explanation, so mismatches never fail silently.
  if (GetParam().expected != Acad::eOk) {
    EXPECT_FALSE(tape.errorText().empty());
  }
}

using F = AcDbDwgFiler;
// Cases expected to pass show that signedness and Bool/Boolean are free: -2 written as Int16 reads
// back as 0xFFFE unsigned. A different width, another item class or another pointer kind gives
// eFilerError. One read too many gives eEndOfFile.
INSTANTIATE_TEST_SUITE_P(Table, TapeReads,
                         ::testing::Values(TapeCase{"Int16ReadAsUInt16", [](F& f) { f.writeInt16(-2); },
                                                    [](F& f) {
                                                      Adesk::UInt16 v;
                                                      f.readUInt16(&v);
                                                      EXPECT_EQ(v, 0xFFFE);
                                                    },
                                                    Acad::eOk},
                                           TapeCase{"Int32ReadAsUInt32", [](F& f) { f.writeInt32(7); },
                                                    [](F& f) {
                                                      Adesk::UInt32 v;
                                                      f.readUInt32(&v);
                                                    },
                                                    Acad::eOk},
                                           TapeCase{"BoolReadAsBoolean", [](F& f) { f.writeBool(true); },
                                                    [](F& f) {
                                                      Adesk::Boolean v = false;
                                                      f.readBoolean(&v);
                                                      EXPECT_TRUE(v);
                                                    },
                                                    Acad::eOk},
                                           TapeCase{"Int16ReadAsInt32", [](F& f) { f.writeInt16(1); },
                                                    [](F& f) {
                                                      // v starts at 5 and must be 0 afterwards, so a
                                                      // mismatched read clears its output rather than
                                                      // leaving the old value.
                                                      Adesk::Int32 v = 5;
                                                      f.readInt32(&v);
                                                      EXPECT_EQ(v, 0);
                                                    },
                                                    Acad::eFilerError},
                                           TapeCase{"DoubleReadAsPoint", [](F& f) { f.writeDouble(1.0); },
                                                    [](F& f) {
                                                      AcGePoint3d p;
                                                      f.readPoint3d(&p);
                                                    },
                                                    Acad::eFilerError},
                                           TapeCase{"HardPointerReadAsSoftPointer",
                                                    [](F& f) { f.writeHardPointerId(AcDbObjectId::kNull); },
                                                    [](F& f) {
                                                      AcDbSoftPointerId id;
                                                      f.readSoftPointerId(&id);
                                                    },
                                                    Acad::eFilerError},
                                           TapeCase{"BytesOfAnotherLength", [](F& f) { f.writeBytes("abcde", 5); },
                                                    [](F& f) {
                                                      // b is prefilled with 1s. A byte read of a different
                                                      // length than was written must zero the output,
                                                      // checked on its first byte.
                                                      char b[4] = {1, 1, 1, 1};
                                                      f.readBytes(b, 4);
                                                      EXPECT_EQ(b[0], 0);
                                                    },
                                                    Acad::eFilerError},
                                           TapeCase{"BytesOfTheLength", [](F& f) { f.writeBytes("abcd", 4); },
                                                    [](F& f) {
                                                      char b[4];
                                                      f.readBytes(b, 4);
                                                      EXPECT_EQ(b[3], 'd');
                                                    },
                                                    Acad::eOk},
                                           TapeCase{"PastTheEnd", [](F& f) { f.writeInt8(1); },
                                                    [](F& f) {
                                                      // Only one Int8 was written, so the second read runs
                                                      // past the end of the tape.
                                                      Adesk::Int8 a, b;
                                                      f.readInt8(&a);
                                                      f.readInt8(&b);
                                                    },
                                                    Acad::eEndOfFile},
                                           TapeCase{"StringReadAsAddress", [](F& f) { f.writeString(L"x"); },
                                                    [](F& f) {
                                                      void* p;
                                                      f.readAddress(&p);
                                                    },
                                                    Acad::eFilerError},
                                           TapeCase{"FirstErrorStays",
                                                    [](F& f) {
                                                      f.writeInt16(1);
                                                      f.writeInt16(2);
                                                    },
                                                    [](F& f) {
                                                      // The Int32 read of item 0 fails. The Int16 read of
                                                      // item 1 would match by kind, but the first error
                                                      // must stay as the filer's status.
                                                      Adesk::Int32 a;
                                                      Adesk::Int16 b;
                                                      f.readInt32(&a);
                                                      f.readInt16(&b);
                                                    },
                                                    Acad::eFilerError}),
                         zqtest::caseNames);

// readString into an ACHAR** gives a copy the caller deletes with delete[]. The AcString overload
// reads the empty string back as empty.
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

// tell and seek count items, not bytes: an Int32 and a double give 2, and seeking to item 5 of 2
// returns eInvalidIndex.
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

// The packed filer holds every class's value exactly, counts items as a tape does (seek, tell, items left,
// the next bytes item's length) and drops the items after a seek into the middle when written there.
TEST(PackedFiler, KeepsEveryValueAndCountsItemsAsATape) {
  AcDbDatabase db(false, true);
  const AcDbObjectId id = db.modelSpaceId();
  AcDbPackedDwgFiler f;
  // The packed filer reports itself as an undo filer.
  EXPECT_EQ(f.filerType(), AcDb::kUndoFiler);
  f.writeBool(true);
  f.writeInt8(-3);
  f.writeUInt16(0xBEEF);
  f.writeInt32(-70000);
  f.writeInt64(-(Adesk::Int64(1) << 40));
  f.writeDouble(-0.5);
  f.writePoint2d(AcGePoint2d(1, 2));
  f.writePoint3d(AcGePoint3d(512345.125, 6123456.5, -999));
  f.writeVector3d(AcGeVector3d(0, 0, 1));
  f.writeScale3d(AcGeScale3d(2, 3, 4));
  f.writeBytes("abc", 3);
  f.writeString(L"n\u00e4me");
  f.writeAcDbHandle(AcDbHandle(0x1F));
  // The filer's own address goes on the tape so the read can compare the pointer value exactly.
  f.writeAddress(&f);
  f.writeSoftPointerId(AcDbSoftPointerId(id));
  f.writeHardOwnershipId(AcDbHardOwnershipId(AcDbObjectId::kNull));
  // Each of the 16 writes is one item, points and the bytes run included, so tell is 16 and
  // nothing is left to read.
  EXPECT_EQ(f.tell(), 16);
  EXPECT_EQ(f.itemsLeft(), 0);

  // Counting from 0, item 10 is the three-byte run (bool, Int8, UInt16, Int32, Int64, double,
  // three points and a scale come first). That leaves 16 - 10 = 6 items.
  ASSERT_EQ(f.seek(10, AcDb::kSeekFromStart), Acad::eOk);
  EXPECT_EQ(f.nextBytesLength(), 3);
  EXPECT_EQ(f.itemsLeft(), 6);
  ASSERT_EQ(f.seek(0, AcDb::kSeekFromStart), Acad::eOk);
  bool b = false;
  Adesk::Int8 i8 = 0;
  Adesk::Int16 i16 = 0;
  Adesk::Int32 i32 = 0;
  Adesk::Int64 i64 = 0;
  double d = 0;
  AcGePoint2d p2;
  AcGePoint3d p3;
  AcGeVector3d v3;
  AcGeScale3d s3;
  char bytes[3] = {};
  AcString text;
  AcDbHandle h;
  void* address = nullptr;
  AcDbSoftPointerId soft;
  AcDbHardOwnershipId owned;
  f.readBool(&b);
  f.readInt8(&i8);
  // The UInt16 is read back as Int16; the cast on comparison shows the bit pattern 0xBEEF
  // survived.
  f.readInt16(&i16);
  f.readInt32(&i32);
  f.readInt64(&i64);
  f.readDouble(&d);
  f.readPoint2d(&p2);
  f.readPoint3d(&p3);
  f.readVector3d(&v3);
  f.readScale3d(&s3);
  f.readBytes(bytes, 3);
  f.readString(text);
  f.readAcDbHandle(&h);
  f.readAddress(&address);
  f.readSoftPointerId(&soft);
  f.readHardOwnershipId(&owned);
  ASSERT_EQ(f.filerStatus(), Acad::eOk) << f.errorText();
  EXPECT_TRUE(b);
  EXPECT_EQ(i8, -3);
  EXPECT_EQ(static_cast<Adesk::UInt16>(i16), 0xBEEF);
  EXPECT_EQ(i32, -70000);
  EXPECT_EQ(i64, -(Adesk::Int64(1) << 40));
  EXPECT_EQ(d, -0.5);
  EXPECT_EQ(p2, AcGePoint2d(1, 2));
  // The coordinates are compared one by one and exactly, so large values with fractional parts
  // must come back without any rounding.
  EXPECT_EQ(p3.x, 512345.125);
  EXPECT_EQ(p3.y, 6123456.5);
  EXPECT_EQ(p3.z, -999);
  EXPECT_EQ(v3, AcGeVector3d(0, 0, 1));
  EXPECT_EQ(s3.sz, 4);
  EXPECT_EQ(std::memcmp(bytes, "abc", 3), 0);
  EXPECT_EQ(std::wstring(text.kACharPtr()), L"n\u00e4me");
  EXPECT_EQ(h, AcDbHandle(0x1F));
  EXPECT_EQ(address, &f);
  EXPECT_EQ(AcDbObjectId(soft), id);
  EXPECT_TRUE(AcDbObjectId(owned).isNull());

  // Written after a seek back to item 2: items 2 on are dropped.
  ASSERT_EQ(f.seek(2, AcDb::kSeekFromStart), Acad::eOk);
  f.writeDouble(7.0);
  EXPECT_EQ(f.seek(0, AcDb::kSeekFromEnd), Acad::eOk);
  // After the seek to item 2 and one write, items 0 and 1 plus the new double remain. The end is
  // therefore at 3, and seeking to 4 is out of range.
  EXPECT_EQ(f.tell(), 3);
  EXPECT_EQ(f.itemCount(), 3u);
  EXPECT_EQ(f.seek(4, AcDb::kSeekFromStart), Acad::eInvalidIndex);
}

// Points written at once span several blocks (a long run: one block of its own, past 2 MiB) and read back
// one item each, as points written one by one.
TEST(PackedFiler, PointsWrittenAtOnceReadBackOneByOne) {
  // 1000 points stay small, while 100000 points at 25 bytes each exceed 2 MiB. That exercises the
  // long run that takes a block of its own.
  for (const std::size_t count : {std::size_t(1000), std::size_t(100000)}) {
    SCOPED_TRACE(count);
    std::vector<AcGePoint3d> points;
    for (std::size_t i = 0; i < count; ++i) points.emplace_back(i, -double(i), 0.5 * i);
    AcDbPackedDwgFiler f;
    f.writeInt32(7);
    f.writePoint3ds(points.data(), points.size());
    f.writeDouble(3.0);
    // Each point is one item, so the count is the points plus the leading Int32 and trailing
    // double.
    EXPECT_EQ(f.itemCount(), points.size() + 2);
    // The expected size charges 5 bytes for the Int32, 25 per point and 9 for the double. For 1000
    // points that is 5 + 25000 + 9 = 25014.
    EXPECT_EQ(f.byteSize(), 5 + 25 * points.size() + 9);
    // Item 0 is the Int32, so item 501 is points[500].
    ASSERT_EQ(f.seek(501, AcDb::kSeekFromStart), Acad::eOk);
    AcGePoint3d p;
    f.readPoint3d(&p);
    EXPECT_EQ(p, points[500]);
    f.seek(0, AcDb::kSeekFromStart);
    Adesk::Int32 n = 0;
    f.readInt32(&n);
    for (const AcGePoint3d& expected : points) {
      f.readPoint3d(&p);
      ASSERT_EQ(p, expected);
    }
    double d = 0;
    f.readDouble(&d);
    EXPECT_EQ(d, 3.0);
    EXPECT_EQ(f.filerStatus(), Acad::eOk) << f.errorText();
  }
}

// A hand-over's record lends a run of 2 MiB or more (AcGeDwgIO's points), then takes its array's storage: the
// items read the same before and after (one by one, at once, after a seek into the run), a write after a seek
// into the run drops the rest, a run below 2 MiB is copied, and an array changed before the taking reads as
// failed rather than as what it holds now.
TEST(PackedFiler, LentRunsReadAsTheirPointsBeforeAndAfterTheyAreTaken) {
  // The points are built deterministically, so the expected array and every reread can be compared
  // for equality.
  const auto pointsOf = [](int count) {
    AcGePoint3dArray points;
    for (int i = 0; i < count; ++i) points.append(AcGePoint3d(i, -i, 0.5 * i));
    return points;
  };
  const AcGePoint3dArray expected = pointsOf(100000);  // 2.4 MB
  AcGePoint3dArray lent = expected, small = pointsOf(1000);
  AcDbPackedDwgFiler f;
  // Lending is switched on only around the writes. The large run can be lent, while the 1000-point
  // array falls under the size limit and is copied.
  f.lendRuns(true);
  AcGeDwgIO::outFields(&f, lent);
  AcGeDwgIO::outFields(&f, small);
  f.writeDouble(3.0);
  f.lendRuns(false);
  // Each outFields writes a count item and then one item per point: 1 + 100000 for the large
  // array, 1 + 1000 for the small one, plus the final double.
  ASSERT_EQ(f.itemCount(), std::size_t(1 + 100000 + 1 + 1000 + 1));
  // Reads both arrays and the double from the start. It then seeks to 1 + 70000 (the count item
  // plus 70000 points) to land on expected[70000], checking that seeks inside the run still work.
  const auto readsBack = [&] {
    f.seek(0, AcDb::kSeekFromStart);
    AcGePoint3dArray a, b;
    EXPECT_EQ(AcGeDwgIO::inFields(&f, a), Acad::eOk) << f.errorText();
    EXPECT_EQ(AcGeDwgIO::inFields(&f, b), Acad::eOk) << f.errorText();
    double d = 0;
    f.readDouble(&d);
    EXPECT_TRUE(a == expected);
    EXPECT_TRUE(b == pointsOf(1000));
    EXPECT_EQ(d, 3.0);
    AcGePoint3d p;
    EXPECT_EQ(f.seek(1 + 70000, AcDb::kSeekFromStart), Acad::eOk);
    f.readPoint3d(&p);
    EXPECT_EQ(p, expected[70000]);
    EXPECT_EQ(f.filerStatus(), Acad::eOk) << f.errorText();
  };
  readsBack();
  // Taking the lent runs moves the large array's storage into the filer, leaving lent empty, while
  // small keeps all its points. Calling readsBack again shows the items read the same afterwards.
  f.takeLentRuns();
  EXPECT_TRUE(lent.isEmpty());
  EXPECT_EQ(small.length(), 1000) << "a small run is copied";
  readsBack();

  // Item 11 is the count item plus 10 points. Writing there keeps items 0 to 10 and adds the
  // double, giving 12 items. Reading from item 10 then gives expected[9] followed by 9.0.
  ASSERT_EQ(f.seek(1 + 10, AcDb::kSeekFromStart), Acad::eOk);
  f.writeDouble(9.0);
  EXPECT_EQ(f.itemCount(), 12u);
  f.seek(10, AcDb::kSeekFromStart);
  AcGePoint3d p;
  double d = 0;
  f.readPoint3d(&p);
  f.readDouble(&d);
  EXPECT_EQ(p, expected[9]);
  EXPECT_EQ(d, 9.0);
  EXPECT_EQ(f.filerStatus(), Acad::eOk) << f.errorText();

  AcGePoint3dArray changed = expected;
  AcDbPackedDwgFiler g;
  g.lendRuns(true);
  AcGeDwgIO::outFields(&g, changed);
  g.writeDouble(3.0);
  // Growing the physical length makes the array move to another storage before the filer takes it.
  // The lent run then no longer matches what the array holds, so the read must fail and leave read
  // empty.
  changed.setPhysicalLength(changed.length() + 1);  // another storage
  g.takeLentRuns();
  EXPECT_EQ(changed.length(), 100000);
  g.seek(0, AcDb::kSeekFromStart);
  AcGePoint3dArray read;
  EXPECT_EQ(AcGeDwgIO::inFields(&g, read), Acad::eFilerError);
  EXPECT_TRUE(read.isEmpty());
  // Seeks to the last item, which is the double written after the run. With the status reset, it
  // still reads cleanly despite the broken run.
  g.seek(-1, AcDb::kSeekFromEnd);
  g.resetFilerStatus();
  g.readDouble(&d);
  EXPECT_EQ(g.filerStatus(), Acad::eOk);
}

// Both byte forms of a tape: the wide one (container version 1) and the compact one (version 2).
struct TapeForm {
  const char* name;
  bool compact;
};
class TapeByteForms : public ::testing::TestWithParam<TapeForm> {
 protected:
  // The compact append can fail and says why in its last argument, while the wide append returns
  // no result. Only the compact call is checked.
  std::string encode(const std::vector<AcDbDwgItem>& items) {
    std::string bytes, why;
    if (GetParam().compact) EXPECT_TRUE(AcDbTapeBytes::appendCompact(items, bytes, why)) << why;
    else AcDbTapeBytes::append(items, bytes);
    return bytes;
  }
  // Only the first len bytes are parsed, so a smaller len stands for a tape cut short.
  bool decode(const std::string& bytes, std::size_t len, std::vector<AcDbDwgItem>& items) {
    std::string why;
    const auto* data = reinterpret_cast<const Adesk::UInt8*>(bytes.data());
    return GetParam().compact ? AcDbTapeBytes::parseCompact(data, len, items, why)
                              : AcDbTapeBytes::parse(data, len, items, why);
  }
};

TEST_P(TapeByteForms, EveryItemClassParsesBackExactlyAndCutsAreRefused) {
  MemoryDwgFiler f;
  f.writeInt16(-3);
  f.writeInt8(-128);
  f.writeUInt16(0xFFFF);
  f.writeInt32(INT32_MIN);
  f.writeInt64(INT64_MIN);
  f.writeUInt64(UINT64_MAX);
  f.writeBool(true);
  f.writeAcDbHandle(AcDbHandle(0x1234567890ull));
  // The texts cover characters outside the basic plane, a lone surrogate and an empty string. The
  // numbers include extremes, 3e300 and a negative zero, which only a bitwise comparison of v can
  // tell apart from positive zero.
  f.writeString(L"é€\U0001F600 plain");
  f.writeString(std::wstring{L'a', static_cast<wchar_t>(0xDC00), static_cast<wchar_t>(0x10FFFF)});  // lone surrogate
  f.writeString(L"");
  f.writePoint3d(AcGePoint3d(1, -2, 3e300));
  f.writeVector2d(AcGeVector2d(0.5, -0.0));
  f.writeBytes("xy", 2);
  const std::string bytes = encode(f.items());
  std::vector<AcDbDwgItem> back;
  ASSERT_TRUE(decode(bytes, bytes.size(), back));
  ASSERT_EQ(back.size(), f.items().size());
  for (std::size_t k = 0; k < back.size(); ++k) {
    const AcDbDwgItem& a = f.items()[k];
    const AcDbDwgItem& b = back[k];
    EXPECT_EQ(b.tag, a.tag) << k;
    EXPECT_EQ(b.bits, a.bits) << k;
    EXPECT_EQ(b.text, a.text) << k;
    EXPECT_EQ(b.bytes, a.bytes) << k;
    EXPECT_EQ(std::memcmp(b.v, a.v, sizeof a.v), 0) << k;  // NOLINT(bugprone-suspicious-memory-comparison): bits
  }
  // Cuts at 0, 3, half and one byte short of the full length must all be refused.
  for (std::size_t cut : {std::size_t(0), std::size_t(3), bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(decode(bytes, cut, back)) << cut;
  std::string huge = bytes;
  huge[0] = '\x7f';  // a count of 127 (compact) or far more (wide) than the bytes can hold
  EXPECT_FALSE(decode(huge, huge.size(), back));
}

INSTANTIATE_TEST_SUITE_P(Forms, TapeByteForms, ::testing::Values(TapeForm{"wide", false}, TapeForm{"compact", true}),
                         zqtest::caseNames);

TEST(TapeCompactForm, SmallIntegersAndAsciiTextsTakeFewBytes) {
  // The values are chosen to stay small once encoded: zigzag maps -1 to 1 and 63 to 126, the null
  // id has handle 0, and the text is two ASCII letters. That gives the eleven bytes expected
  // below.
  MemoryDwgFiler f;
  f.writeInt32(-1);
  f.writeInt16(63);
  f.writeSoftPointerId(AcDbObjectId());
  f.writeString(L"ab");
  std::string bytes, why;
  ASSERT_TRUE(AcDbTapeBytes::appendCompact(f.items(), bytes, why)) << why;
  // count; tag + zigzag 1; tag + zigzag 126; tag + handle 0; tag + length 2 + "ab"
  EXPECT_EQ(bytes, std::string("\x04\x04\x01\x03\x7e\x13\x00\x0d\x02"
                               "ab",
                               11));
}

// One named damaged byte string for the compact parser.
struct CompactDamage {
  const char* name;
  std::string bytes;
};
class TapeCompactDamage : public ::testing::TestWithParam<CompactDamage> {};

// Every damaged input must be refused and must come with a non-empty reason.
TEST_P(TapeCompactDamage, IsRefused) {
  std::vector<AcDbDwgItem> items;
  std::string why;
  const std::string& b = GetParam().bytes;
  EXPECT_FALSE(AcDbTapeBytes::parseCompact(reinterpret_cast<const Adesk::UInt8*>(b.data()), b.size(), items, why));
  EXPECT_FALSE(why.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapeCompactDamage,
    ::testing::Values(CompactDamage{"overlong_utf8", std::string("\x01\x0d\x02\xc0\x80", 5)},
                      CompactDamage{"nul_in_text", std::string("\x01\x0d\x01\x00", 4)},
                      CompactDamage{"cut_utf8", std::string("\x01\x0d\x01\xe2", 4)},
                      CompactDamage{"stray_continuation", std::string("\x01\x0d\x01\x80", 4)},
                      CompactDamage{"beyond_unicode", std::string("\x01\x0d\x04\xf4\x90\x80\x80", 7)},
                      CompactDamage{"int16_too_wide", std::string("\x01\x03\x80\x80\x04", 5)},
                      CompactDamage{"varint_of_eleven_bytes",
                                    std::string("\x01\x05") + std::string(10, '\x80') + '\x01'},
                      CompactDamage{"varint_past_64_bits", std::string("\x01\x05") + std::string(9, '\xff') + '\x02'},
                      CompactDamage{"text_past_the_end", std::string("\x01\x0d\x05"
                                                                     "ab",
                                                                     5)},
                      CompactDamage{"unknown_tag", std::string("\x01\x63\x00", 3)},
                      CompactDamage{"bytes_left", std::string("\x01\x01\x00\x00", 4)}),
    zqtest::caseNames);

TEST(TapeCompactForm, TextThatCannotBeFiledFailsTheAppendAndLeavesTheOutputAlone) {
  // One value lies above the highest Unicode code point and the other is -1 as wchar_t. Neither
  // can be encoded as text, so the append fails.
  for (wchar_t bad : {static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1)}) {
    MemoryDwgFiler f;
    f.writeString(L"ok");
    // The bad character is pushed straight into item 0's text, past what writeString itself would
    // accept.
    f.items()[0].text.push_back(bad);
    std::string bytes = "kept", why;
    EXPECT_FALSE(AcDbTapeBytes::appendCompact(f.items(), bytes, why));
    // The output already held "kept" and must be left as it was. The reason must name the failing
    // item by its index.
    EXPECT_EQ(bytes, "kept");
    EXPECT_NE(why.find("string item 0"), std::string::npos) << why;
  }
}

// Every item class, written to a tape that keeps items and to one that encodes as it goes.
void writeEveryItemClass(AcDbTapeDwgFiler& f) {
  f.writeInt16(-3);
  f.writeInt8(-128);
  f.writeUInt32(0xFFFFFFFFu);
  f.writeInt64(INT64_MIN);
  f.writeBool(true);
  f.writeAcDbHandle(AcDbHandle(0x1234567890ull));
  f.writeString(L"é€\U0001F600 plain");
  f.writeString(L"");
  f.writeDouble(-0.25);
  f.writePoint3d(AcGePoint3d(1, -2, 3e300));
  f.writePoint2d(AcGePoint2d(4, 5));
  f.writeVector3d(AcGeVector3d(0, 1, 0));
  f.writeScale3d(AcGeScale3d(2, 3, 4));
  f.writeBytes("xy", 2);
  f.writeSoftPointerId(AcDbObjectId());
  f.writeAddress(nullptr);
}

TEST(TapeEncoding, BytesAreTheFiledTapeOfTheItemsAfterWhatTheBufferHeld) {
  // Item counts and byte lengths on both sides of a power of 128, where the length's and count's varints grow;
  // the points and integers written one by one or as runs (writePoint3ds, writeInt16s), on both sides.
  for (int points : {0, 1, 4, 5, 6, 120, 125, 126, 127, 128, 200, 655, 656, 657, 20000}) {
    std::vector<AcGePoint3d> run;
    for (int i = 0; i < points; ++i) run.emplace_back(i, 1, 2);
    const auto writePoints = [&run](AcDbTapeDwgFiler& f, bool atOnce) {
      if (atOnce) {
        f.writePoint3ds(run.data(), run.size());
        return;
      }
      for (const AcGePoint3d& p : run) f.writePoint3d(p);
    };
    // Values of one, two and three varint bytes, negative and positive; 2000 of them fill several blocks.
    const auto writeInts = [](AcDbTapeDwgFiler& f, int n, bool atOnce) {
      std::vector<Adesk::Int16> values;
      for (int i = 0; i < n; ++i) values.push_back(static_cast<Adesk::Int16>(i % 3 == 0 ? i * 7 : -i * 37));
      if (atOnce) {
        f.writeInt16s(values.data(), values.size());
        return;
      }
      for (Adesk::Int16 v : values) f.writeInt16(v);
    };
    for (int ints : {0, 1, 2, 130, 2000})
      for (bool atOnce : {false, true}) {
        // kept stores items and is encoded afterwards. f encodes while it is written. The two
        // outputs must match byte for byte.
        MemoryDwgFiler kept;
        writeEveryItemClass(kept);
        writePoints(kept, atOnce);
        writeInts(kept, ints, atOnce);
        std::string tape, why;
        ASSERT_TRUE(AcDbTapeBytes::appendCompact(kept.items(), tape, why)) << why;
        // The expected bytes are the earlier buffer contents, then the tape's length as a varint,
        // then the tape itself. The encoder appends after whatever out already held.
        std::string expected = "head";
        AcDbTapeBytes::putVarint(expected, tape.size());
        expected += tape;

        MemoryDwgFiler f;
        std::string out = "head";
        f.encodeInto(&out);
        writeEveryItemClass(f);
        writePoints(f, atOnce);
        writeInts(f, ints, atOnce);
        // tell still counts items while encoding, the same as on the kept tape.
        EXPECT_EQ(f.tell(), static_cast<Adesk::Int64>(kept.items().size()));
        ASSERT_TRUE(f.finishEncoding());
        // finishEncoding ends the mode, so encoding() reports false afterwards.
        EXPECT_FALSE(f.encoding());
        ASSERT_EQ(out, expected) << points << " points" << (atOnce ? " at once, " : ", ") << ints << " integers";
      }
  }
  // A tape with no items still writes its length and count when encoding finishes.
  MemoryDwgFiler empty;
  std::string out;
  empty.encodeInto(&out);
  ASSERT_TRUE(empty.finishEncoding());
  EXPECT_EQ(out, std::string("\x01\x00", 2));
}

// What needs the items (a seek back to overwrite, a read, items()) ends the mode with the items as written.
TEST(TapeEncoding, ASeekOrReadTurnsTheBytesBackIntoItems) {
  MemoryDwgFiler f;
  std::string out = "x";
  f.encodeInto(&out);
  f.writeInt32(7);
  f.writeString(L"text");
  f.writePoint3d(AcGePoint3d(1, 2, 3));
  // The seek back ends the mode: out keeps only what it held before, and the three items become a
  // plain tape.
  ASSERT_EQ(f.seek(1, AcDb::kSeekFromStart), Acad::eOk);
  EXPECT_FALSE(f.encoding());
  EXPECT_EQ(out, "x");
  // Writing at item 1 drops the string and the point, leaving the Int32 and the new double.
  f.writeDouble(9.5);  // overwrites from item 1 on
  ASSERT_EQ(f.items().size(), 2u);
  f.rewind();
  Adesk::Int32 n = 0;
  double d = 0;
  f.readInt32(&n);
  f.readDouble(&d);
  EXPECT_EQ(n, 7);
  EXPECT_EQ(d, 9.5);
  // The mode has already ended, so finishing it now returns false.
  EXPECT_FALSE(f.finishEncoding());
}

// A text that cannot be encoded ends the mode at that write. out stays untouched, and the later
// Int16 is still kept as an item, with value 2.
TEST(TapeEncoding, TextThatCannotBeFiledEndsTheModeWithEveryItemKept) {
  MemoryDwgFiler f;
  std::string out = "x";
  f.encodeInto(&out);
  f.writeInt16(1);
  std::wstring bad = L"a";
  bad.push_back(static_cast<wchar_t>(0x110000));
  f.writeString(bad.c_str());
  f.writeInt16(2);
  EXPECT_FALSE(f.encoding());
  EXPECT_EQ(out, "x");
  ASSERT_EQ(f.items().size(), 3u);
  EXPECT_EQ(f.items()[1].text, bad);
  EXPECT_EQ(f.items()[2].bits, 2u);
  std::string bytes, why;
  // The same items still cannot be encoded afterwards, so the bad text is kept as given.
  EXPECT_FALSE(AcDbTapeBytes::appendCompact(f.items(), bytes, why));
}

// A tape read straight from its compact bytes answers as the tape of its items does, and a seek or items()
// parses them all, keeping the position.
TEST(TapeReadingCompact, ReadsAsTheItemsDoAndParsesThemWhenAsked) {
  MemoryDwgFiler kept;
  writeEveryItemClass(kept);
  // A count of 2 followed by two points is the layout that AcGeDwgIO::inFields reads as a point
  // array further down.
  kept.writeInt32(2);
  kept.writePoint3d(AcGePoint3d(1, 2, 3));
  kept.writePoint3d(AcGePoint3d(4, 5, 6));
  std::string bytes, why;
  ASSERT_TRUE(AcDbTapeBytes::appendCompact(kept.items(), bytes, why)) << why;
  const auto* data = reinterpret_cast<const Adesk::UInt8*>(bytes.data());

  MemoryDwgFiler f;
  // The filer reads straight from the bytes, and remaining reports the full item count before any
  // read.
  ASSERT_TRUE(f.readCompact(data, bytes.size()));
  EXPECT_EQ(f.remaining(), kept.items().size());
  Adesk::Int16 i16 = 0;
  f.readInt16(&i16);
  EXPECT_EQ(i16, -3);
  double d = 0;
  // Item 1 was written as Int8. Reading it as a double fails, but the item is still consumed, and
  // the error text names the item, the kind asked for and the kind written.
  EXPECT_EQ(f.readDouble(&d), Acad::eFilerError);  // an 8-bit item: consumed, the error kept
  EXPECT_NE(f.errorText().find("item 1: read as double, written as 8-bit"), std::string::npos) << f.errorText();
  f.resetFilerStatus();
  // Counting from 0, item 13 is the two-byte run. A seek needs the items, so all of them are
  // parsed and reading in place ends while the position stays at 13.
  ASSERT_EQ(f.seek(13, AcDb::kSeekFromStart), Acad::eOk);  // the bytes item
  EXPECT_FALSE(f.readingCompact());
  EXPECT_EQ(f.nextBytesLength(), 2);
  ASSERT_EQ(f.items().size(), kept.items().size());

  // Reading the same bytes in place again starts over from item 0.
  ASSERT_TRUE(f.readCompact(data, bytes.size()));
  Adesk::Int8 i8;
  Adesk::UInt32 u32;
  Adesk::Int64 i64;
  bool b;
  AcDbHandle h;
  AcString text, empty;
  AcGePoint3d p3;
  AcGePoint2d p2;
  AcGeVector3d v3;
  AcGeScale3d s3;
  f.readInt16(&i16), f.readInt8(&i8), f.readUInt32(&u32), f.readInt64(&i64), f.readBool(&b), f.readAcDbHandle(&h);
  f.readString(text), f.readString(empty), f.readDouble(&d), f.readPoint3d(&p3), f.readPoint2d(&p2);
  f.readVector3d(&v3), f.readScale3d(&s3);
  EXPECT_EQ(f.filerStatus(), Acad::eOk) << f.errorText();
  EXPECT_EQ(u32, 0xFFFFFFFFu);
  EXPECT_EQ(i64, INT64_MIN);
  EXPECT_EQ(h, AcDbHandle(0x1234567890ull));
  EXPECT_EQ(text, AcString(L"é€\U0001F600 plain"));
  EXPECT_EQ(p3, AcGePoint3d(1, -2, 3e300));
  EXPECT_EQ(s3.sz, 4);
  // Plain reads keep the filer reading in place, unlike the seek above.
  EXPECT_TRUE(f.readingCompact());
  EXPECT_EQ(f.nextBytesLength(), 2);
  char xy[2];
  f.readBytes(xy, 2);
  EXPECT_EQ(std::string(xy, 2), "xy");
  f.readSoftPointerId(nullptr);
  f.readAddress(nullptr);
  AcGePoint3dArray points;
  EXPECT_EQ(AcGeDwgIO::inFields(&f, points), Acad::eOk);
  ASSERT_EQ(points.length(), 2);
  EXPECT_EQ(points[1], AcGePoint3d(4, 5, 6));
  EXPECT_EQ(f.remaining(), 0u);
  // Every item has been consumed, so a further point read reports eEndOfFile.
  EXPECT_EQ(f.readPoint3ds(points.asArrayPtr(), 1), Acad::eEndOfFile);
  // One byte cannot hold the count it starts with, so the read is refused and nothing becomes
  // readable.
  EXPECT_FALSE(f.readCompact(data, 1));  // a count the bytes cannot hold
  EXPECT_EQ(f.remaining(), 0u);
}

// A run of 16-bit integers reads what each was written as, in place or from the items, and stops at the first
// item that is not one.
TEST(TapeReadingCompact, IntegerRunsReadEachValueAndStopAtAnotherItem) {
  // The values sit on both sides of the one-byte and two-byte limits and include both Int16
  // extremes. They are followed by an Int32 that ends the run.
  const std::vector<Adesk::Int16> values = {0, 1, -1, 63, -64, 64, -65, 300, 32767, -32768, 7};
  MemoryDwgFiler kept;
  for (Adesk::Int16 v : values) kept.writeInt16(v);
  kept.writeInt32(5);
  std::string bytes, why;
  ASSERT_TRUE(AcDbTapeBytes::appendCompact(kept.items(), bytes, why)) << why;
  // The same run is read once straight from the bytes and once after items() has parsed them.
  for (bool inPlace : {true, false}) {
    SCOPED_TRACE(inPlace ? "in place" : "from the items");
    MemoryDwgFiler f;
    ASSERT_TRUE(f.readCompact(reinterpret_cast<const Adesk::UInt8*>(bytes.data()), bytes.size()));
    if (!inPlace) f.items();
    // The buffer has one more slot than there are Int16 items, so the run reaches the Int32 at
    // item 11, stops there with the error and leaves the eleven values before it as written.
    std::vector<Adesk::Int16> read(values.size() + 1, 99);
    EXPECT_EQ(f.readInt16s(read.data(), read.size()), Acad::eFilerError);
    EXPECT_NE(f.errorText().find("item 11: read as 16-bit, written as 32-bit"), std::string::npos) << f.errorText();
    read.pop_back();
    EXPECT_EQ(read, values);
  }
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

  // A negative count, a count of 3 with one point behind it, and a count of a million all fail.
  // The output array, preloaded with one point, must come back empty.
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
  // The version given at construction is what dwgVersion reports.
  AcDbMemoryDxfFiler f(AcDb::kBagFiler, AcDb::kDHL_1014);
  EXPECT_EQ(f.writeString(AcDb::kDxfSubclass, L"ZQACString"), Acad::eOk);
  EXPECT_EQ(f.writeInt16(70, 8), Acad::eOk);
  EXPECT_EQ(f.writePoint3d(10, AcGePoint3d(1, 2, 3)), Acad::eOk);
  EXPECT_EQ(f.writeString(1, L"name"), Acad::eOk);
  // The value's type must fit the group code: a double on 70 and a string on 40 are both refused.
  EXPECT_EQ(f.writeDouble(70, 1.0), Acad::eInvalidDxfCode);
  EXPECT_EQ(f.writeString(40, L"x"), Acad::eInvalidDxfCode);
  AcDb::AcDbDwgVersion ver;
  AcDb::MaintenanceReleaseVersion maint;
  f.dwgVersion(ver, maint);
  EXPECT_EQ(ver, AcDb::kDHL_1014);

  // A wrong marker returns false without moving. The right marker consumes its 100 group, so the
  // next read is the 70 group.
  EXPECT_FALSE(f.atSubclassData(L"TELKString"));
  EXPECT_EQ(f.position(), 0u) << "a wrong marker consumes nothing";
  EXPECT_TRUE(f.atSubclassData(L"ZQACString"));
  resbuf rb;
  ASSERT_EQ(f.readResBuf(&rb), Acad::eOk);
  EXPECT_EQ(rb.restype, 70);
  EXPECT_EQ(rb.resval.rint, 8);
  // pushBackItem steps back one group, so readItem returns the 70 group a second time.
  f.pushBackItem();
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.restype, 70);
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_EQ(rb.resval.rpoint[2], 3.0);
  ASSERT_EQ(f.readItem(&rb), Acad::eOk);
  EXPECT_STREQ(rb.resval.rstring, L"name");
  // After the text group nothing is left, and one more read returns eEndOfFile.
  EXPECT_TRUE(f.atEOF());
  EXPECT_EQ(f.readItem(&rb), Acad::eEndOfFile);
}

// The markers a reader asked for and missed are told for the position it asked at, each once, until it asks
// elsewhere or the filer is rewound: what a read stopping there expected.
TEST(MemoryDxf, TellsTheMarkersAReaderMissedWhereItAsked) {
  AcDbMemoryDxfFiler f;
  ASSERT_EQ(f.writeString(AcDb::kDxfSubclass, L"AcDbEntity"), Acad::eOk);
  ASSERT_EQ(f.writeString(AcDb::kDxfSubclass, L"AcDbCircleX"), Acad::eOk);
  EXPECT_EQ(f.markerWantedAt(0), nullptr);
  EXPECT_TRUE(f.atSubclassData(L"AcDbEntity"));
  // Three failed asks at position 1 (Circle, Arc, Circle again) are told once each, joined by
  // "or".
  EXPECT_FALSE(f.atSubclassData(L"AcDbCircle"));
  EXPECT_FALSE(f.atSubclassData(L"AcDbArc"));
  EXPECT_FALSE(f.atSubclassData(L"AcDbCircle"));
  ASSERT_NE(f.markerWantedAt(1), nullptr);
  EXPECT_EQ(*f.markerWantedAt(1), L"100 AcDbCircle or 100 AcDbArc");
  EXPECT_EQ(f.markerWantedAt(2), nullptr) << "asked at another position";
  // After skipToEnd, the failed ask is recorded at position 2, past the last group, and position
  // 1's record is gone. rewind clears it too.
  f.skipToEnd();
  EXPECT_FALSE(f.atSubclassData(L"AcDbLine"));
  ASSERT_NE(f.markerWantedAt(2), nullptr) << "past the end, as a read that ran out of groups asks";
  EXPECT_EQ(*f.markerWantedAt(2), L"100 AcDbLine");
  EXPECT_EQ(f.markerWantedAt(1), nullptr);
  f.rewind();
  EXPECT_EQ(f.markerWantedAt(2), nullptr);
}

// A filer cleared and written again (as a reader's structural check does for every record) takes the
// storage of the texts it dropped: what it holds is what was written, whatever the texts held before.
TEST(MemoryDxf, ClearedFilerWritesEachTextAsGiven) {
  AcDbMemoryDxfFiler f;
  const std::wstring longText(300, L'x');
  // Each round clears and rewrites the filer. Round 1 writes a 300-character text between two
  // shorter ones, so any text left from a dropped item would show in the check below.
  for (int round = 0; round < 3; ++round) {
    f.clear();
    ASSERT_EQ(f.writeString(AcDb::kDxfSubclass, L"AcDbEntity"), Acad::eOk);
    ASSERT_EQ(f.writeString(1, round == 1 ? longText.c_str() : L"a second, longer text than the first"), Acad::eOk);
    ASSERT_EQ(f.writeString(8, L""), Acad::eOk);
    // A null text is filed as an empty string, as the check on item 3 shows.
    ASSERT_EQ(f.writeString(3, nullptr), Acad::eOk);
    ASSERT_EQ(f.writeString(5, L"2F"), Acad::eOk);
    EXPECT_EQ(f.writeString(40, L"not a text group"), Acad::eInvalidDxfCode);
    ASSERT_EQ(f.items().size(), 5u) << "round " << round;
    EXPECT_EQ(f.items()[0].s, L"AcDbEntity");
    EXPECT_EQ(f.items()[1].s, round == 1 ? longText : L"a second, longer text than the first");
    EXPECT_EQ(f.items()[2].s, L"");
    EXPECT_EQ(f.items()[3].s, L"");
    EXPECT_EQ(f.items()[4].s, L"2F");
    EXPECT_EQ(f.items()[4].handle, 0x2Fu) << "a handle group's text is parsed as the handle";
    EXPECT_EQ(f.position(), 0u);
  }
}

TEST(MemoryDxf, IdsTravelAsEntityNames) {
  AcDbDatabase db;
  AcDbMemoryDxfFiler f;
  // The id is written as an entity name on group 340. acdbGetObjectId turns the resbuf's name back
  // into the same id.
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
  // The reactor is added so that the file filing below carries a reactor count of 1.
  obj->addPersistentReactor(nod->objectId());
  // clone goes through the copy filer: the copy has no id and no owner but keeps the value and the
  // label. It is not database-resident, so the test deletes it.
  auto* copy = static_cast<ZqTestObject*>(obj->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->objectId().isNull());
  EXPECT_EQ(copy->value(), 42);
  EXPECT_EQ(copy->label(), L"label");
  EXPECT_TRUE(copy->ownerId().isNull()) << "the copy filer carries no owner";
  delete copy;

  MemoryDwgFiler file(AcDb::kFileFiler);
  // The file filer's first item is the owner as a soft pointer to the dictionary, and the second
  // is the persistent reactor count.
  ASSERT_EQ(obj->dwgOut(&file), Acad::eOk);
  EXPECT_EQ(file.items()[0].tag, AcDbDwgItem::kSoftPointerId) << "owner first";
  EXPECT_EQ(file.items()[0].id, nod->objectId());
  EXPECT_EQ(file.items()[1].bits, 1u) << "one persistent reactor";
  obj->close();
  nod->close();
}

}  // namespace
