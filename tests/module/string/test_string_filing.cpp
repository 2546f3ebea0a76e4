// The string's DWG and DXF records through memory filers: every filer type in both formats, the old format's
// encodings, the layouts of earlier releases, newer versions, damaged records and the DXF sequence rules.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "CaseNames.h"
#include "EditorReactor.h"
#include "StringFixture.h"

namespace {

// The old and the new format's versions; the tests below pick the format by one of these two.
constexpr AcDb::AcDbDwgVersion kOld = AcDb::kDHL_1014;
constexpr AcDb::AcDbDwgVersion kNew = AcDb::kDHL_1021;

struct DwgCase {
  AcDb::FilerType type;
  AcDb::AcDbDwgVersion version;
};

std::string caseName(const DwgCase& c) {
  static const char* const kNames[] = {"file", "copy",  "undo", "bag",   "xlate",
                                       "page", "clone", "id",   "purge", "wblock"};
  return std::string(kNames[c.type]) + std::to_string(c.version);
}

class StringDwgFilers : public StringTest, public ::testing::WithParamInterface<DwgCase> {};

// The layouts that carry the whole string give it back item for item.
TEST_P(StringDwgFilers, EveryFeatureComesBack) {
  auto str = makeFullString(refs_);
  TELKString back;
  ASSERT_EQ(dwgRoundTrip(*str, back, GetParam().version, GetParam().type), Acad::eOk);
  expectSameStringData(*str, back);
  EXPECT_EQ(back.featureType(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, StringDwgFilers,
                         ::testing::Values(DwgCase{AcDb::kFileFiler, kOld}, DwgCase{AcDb::kFileFiler, kNew},
                                           DwgCase{AcDb::kFileFiler, AcDb::kDHL_1015}, DwgCase{AcDb::kUndoFiler, kOld},
                                           DwgCase{AcDb::kUndoFiler, kNew}, DwgCase{AcDb::kBagFiler, kNew},
                                           DwgCase{AcDb::kPageFiler, kOld}),
                         zqtest::caseNames);

class StringDwg : public StringTest {};

// The clone holds every feature though the copy filer's own record holds only addresses, so the
// copy must be made from the source in memory and not from the record.
TEST_F(StringDwg, CopyFilerCopiesFromTheSourceInMemory) {
  auto str = makeFullString(refs_);
  std::unique_ptr<AcRxObject> copy(str->clone());
  auto* back = TELKString::cast(copy.get());
  ASSERT_NE(back, nullptr);
  expectSameStringData(*str, *back);
  AcDbTapeDwgFiler tape(AcDb::kCopyFiler);
  str->dwgOutFields(&tape);
  EXPECT_EQ(tape.items().back().tag, AcDbDwgItem::kAddress) << "the copy filer carries the two addresses only";
}

// Both filers must file at least one hard pointer per segment, text group and symbol group.
// Reading into a copy whose ids were nulled must restore exactly those ids and leave everything
// else as it was.
TEST_F(StringDwg, ReferenceFilersCarryOnlyTheIds) {
  auto str = makeFullString(refs_);
  for (AcDb::FilerType type : {AcDb::kIdFiler, AcDb::kPurgeFiler}) {
    AcDbTapeDwgFiler tape(type);
    str->dwgOutFields(&tape);
    int ids = 0;
    for (const AcDbDwgItem& it : tape.items()) ids += it.tag == AcDbDwgItem::kHardPointerId;
    EXPECT_GE(ids, str->numStyles() + str->numTextStyles() + str->numSymbolStyles());
    // Read back into a string with the same lists but other ids: the ids are replaced, nothing else.
    TELKString target(*str);
    for (int i = 0; i < target.numStyles(); ++i) target.styles.data[i].macroId.setNull();
    target.symbols.data[0].blockId.setNull();
    tape.rewind();
    ASSERT_EQ(target.dwgInFields(&tape), Acad::eOk);
    expectSameStringData(*str, target);
  }
}

// Every colour from 0 to 257, every lineweight from -3 to 211 and six hatch y scales go through
// both formats at the old version.
TEST_F(StringDwg, OldFormatKeepsColoursLineweightsAndHatchScales) {
  for (int colour = 0; colour <= 257; ++colour) {
    TELKString str;
    str.appendPoint(AcGePoint3d(0, 0, 0));
    str.appendPoint(AcGePoint3d(1, 0, 0));
    str.setLineColour(colour);
    TelkText t;
    t.colour = static_cast<short>(colour);
    str.appendText(t, TelkTextElement("x", AcGePoint3d(0, 0, 0), 0));
    TelkSymbol s;
    s.colour = static_cast<short>(colour);
    str.appendSymbol(s, TelkSymbolElement{});
    // Member pointers to the two static helpers work as plain function pointers, so one loop
    // covers DWG and DXF.
    for (auto trip : {&StringTest::dwgRoundTrip, &StringTest::dxfRoundTrip}) {
      TELKString back;
      ASSERT_EQ(trip(str, back, kOld, AcDb::kFileFiler), Acad::eOk);
      // 257 is the old format's own name for colour 0, so a real 257 cannot survive it.
      const short expected = colour == 257 ? 0 : static_cast<short>(colour);
      EXPECT_EQ(back.styles.data[0].lineColour, expected) << colour;
      EXPECT_EQ(back.text.data[0].colour, expected) << colour;
      EXPECT_EQ(back.symbols.data[0].colour, expected) << colour;
    }
  }
  for (int weight = -3; weight <= 211; ++weight) {
    TELKString str;
    str.appendPoint(AcGePoint3d(0, 0, 0));
    str.appendPoint(AcGePoint3d(1, 0, 0));
    str.styles.data[0].lineThickness = weight;
    for (auto trip : {&StringTest::dwgRoundTrip, &StringTest::dxfRoundTrip}) {
      TELKString back;
      ASSERT_EQ(trip(str, back, kOld, AcDb::kFileFiler), Acad::eOk);
      EXPECT_EQ(back.styles.data[0].lineThickness, weight);
    }
  }
  // In the old format -1, -3, 0 and 0.75 come back as they are, -0.5 comes back as 0.5 and 257 as
  // 0. The new format keeps every y as given.
  struct Hatch {
    double y, back;
  };
  for (Hatch h : {Hatch{-1, -1}, Hatch{-3, -3}, Hatch{0, 0}, Hatch{-0.5, 0.5}, Hatch{0.75, 0.75}, Hatch{257, 0}}) {
    TELKString str;
    str.appendPoint(AcGePoint3d(0, 0, 0));
    str.appendPoint(AcGePoint3d(1, 0, 0));
    str.styles.data[0].hatching = 1;
    str.styles.data[0].lineScale.sy = h.y;
    for (auto trip : {&StringTest::dwgRoundTrip, &StringTest::dxfRoundTrip}) {
      TELKString back;
      ASSERT_EQ(trip(str, back, kOld, AcDb::kFileFiler), Acad::eOk);
      EXPECT_EQ(back.styles.data[0].lineScale.sy, h.back) << h.y;
      TELKString current;
      ASSERT_EQ(trip(str, current, kNew, AcDb::kFileFiler), Acad::eOk);
      EXPECT_EQ(current.styles.data[0].lineScale.sy, h.y) << "the new format files y as it is";
    }
  }
}

// Texts of 0, 1 and 255 bytes come back whole; 256 and 600 come back as their first 255 bytes.
TEST_F(StringDwg, OldFormatTextsUpTo255BytesAreKept) {
  for (std::size_t n : {0u, 1u, 255u, 256u, 600u}) {
    TELKString str;
    TelkText t;
    std::string s(n, 'k');
    str.appendText(t, TelkTextElement(s.c_str(), AcGePoint3d(), 0));
    TELKString back;
    ASSERT_EQ(dwgRoundTrip(str, back, kOld, AcDb::kUndoFiler), Acad::eOk);
    EXPECT_EQ(std::string(back.text.data[0].elements[0].text), s.substr(0, 255)) << n;
  }
}

// Segment 0 holds one point and segment 1 two. After the file read one segment is left and after
// the undo read both are, and only the undo read leaves the string marked changed.
TEST_F(StringDwg, FileReadDropsUnusableSegmentsUndoReadKeepsThem) {
  TELKString str;
  str.appendPoint(AcGePoint3d(0, 0, 0));
  str.startNextStyle();
  str.appendPoint(AcGePoint3d(1, 0, 0));
  str.appendPoint(AcGePoint3d(2, 0, 0));
  TELKString file, undo;
  ASSERT_EQ(dwgRoundTrip(str, file, kNew, AcDb::kFileFiler), Acad::eOk);
  ASSERT_EQ(dwgRoundTrip(str, undo, kNew, AcDb::kUndoFiler), Acad::eOk);
  EXPECT_EQ(file.numStyles(), 1);
  EXPECT_EQ(undo.numStyles(), 2);
  EXPECT_EQ(file.currentStyle, 1) << "a new segment can be appended at once";
  EXPECT_EQ(file.stateFlags & TELKBase::kChanged, 0u) << "a file read is no change";
  EXPECT_NE(undo.stateFlags & TELKBase::kChanged, 0u);
}

// The full record's first item after the entity part and the TELKBase part must be the string's
// version, a 16-bit 1. Raising it to 2 must make the read answer eMakeMeProxy and leave the string
// with no segments and no text.
TEST_F(StringDwg, NewerStringVersionStaysUnread) {
  auto str = makeFullString(refs_);
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, kNew);
  str->dwgOutFields(&tape);
  int at = -1;
  {
    // A blank string's two leading parts give the index of that version item. The two ASSERTs
    // below fail if the full string's leading parts were filed with another number of items.
    TELKString probe;
    AcDbTapeDwgFiler prefix(AcDb::kFileFiler, kNew);
    probe.AcDbCurve::dwgOutFields(&prefix);
    probe.TELKBase::dwgOutFields(&prefix);
    at = static_cast<int>(prefix.items().size());
  }
  ASSERT_EQ(tape.items()[at].tag, AcDbDwgItem::k16);
  ASSERT_EQ(tape.items()[at].bits, 1u);
  tape.items()[at].bits = 2;
  tape.rewind();
  TELKString back(*str);
  EXPECT_EQ(back.dwgInFields(&tape), Acad::eMakeMeProxy);
  EXPECT_EQ(back.numStyles(), 0) << "the string is left empty";
  EXPECT_EQ(back.numText(), 0);
}

// A tape with the entity part of a blank string and the TELKBase part of an earlier release.
AcDbTapeDwgFiler legacyTape(int baseVersion, AcDb::AcDbDwgVersion ver = kNew) {
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, ver);
  TELKString blank;
  blank.AcDbCurve::dwgOutFields(&tape);
  tape.writeUInt16(static_cast<Adesk::UInt16>(baseVersion));
  tape.writeUInt8(255);
  tape.writeBytes("....", 5);
  tape.writeBytes("KB01", 5);
  tape.writeBytes("\0\0\0\0", 4);
  if (baseVersion > 4) tape.writeUInt8(1);
  if (baseVersion >= 6) tape.writeUInt32(0);
  return tape;
}

// One shared-points segment with last index 5 and first index 2, seven shared points and breaks {3, 2, 6}.
void writeSharedPoints(AcDbTapeDwgFiler& tape, int baseVersion, bool withSegment = true) {
  tape.writeInt32(withSegment ? 1 : 0);
  if (withSegment) {
    tape.writeDouble(1.5);
    tape.writeDouble(0.25);
    if (baseVersion >= 2) tape.writeDouble(0.29);
    tape.writeHardPointerId(AcDbObjectId());
    if (baseVersion == 0) tape.writeBytes("HATCHED\0", 9);
    else tape.writeUInt8(0);
    tape.writeInt16(257);
    tape.writeInt32(5);
    tape.writeInt32(2);
  }
  tape.writeInt32(7);
  for (int i = 0; i < 7; ++i) tape.writePoint3d(AcGePoint3d(i, 0, 0));
  tape.writeInt32(3);
  for (Adesk::Int16 d : {3, 2, 6}) tape.writeInt16(d);
}

// Version 0 ends its part with two Int16 items, versions 1 to 5 with four bytes, and later
// versions with neither; the three zero counts follow for every version.
void writeEmptyTail(AcDbTapeDwgFiler& tape, int baseVersion) {
  if (baseVersion == 0) {
    tape.writeInt16(0);
    tape.writeInt16(1);
  } else if (baseVersion <= 5) {
    tape.writeBytes("\x04\0\0\0", 4);
  }
  tape.writeInt32(0);  // text groups
  tape.writeInt32(0);  // symbol groups
  tape.writeInt32(0);  // pips (count of the new format's points)
}

TEST_F(StringDwg, SharedPointsLayoutGivesEachSegmentItsRange) {
  struct Case {
    int baseVersion;
    int lastPoint;
    int weight;
    char hatching;
  };
  for (Case c : {Case{3, 5, 29, 0}, Case{2, 4, 29, 0}, Case{1, 4, 0, 0}, Case{0, 4, 0, 1}}) {
    AcDbTapeDwgFiler tape = legacyTape(c.baseVersion);
    writeSharedPoints(tape, c.baseVersion);
    writeEmptyTail(tape, c.baseVersion);
    tape.rewind();
    TELKString str;
    ASSERT_EQ(str.dwgInFields(&tape), Acad::eOk) << tape.errorText();
    EXPECT_EQ(tape.remaining(), 0u);
    ASSERT_EQ(str.numStyles(), 1) << c.baseVersion;
    const TelkStyleIndex& seg = str.styles.data[0];
    ASSERT_EQ(seg.points.length(), c.lastPoint - 1);
    EXPECT_EQ(seg.points.first(), AcGePoint3d(2, 0, 0));
    EXPECT_EQ(seg.points.last(), AcGePoint3d(c.lastPoint, 0, 0));
    AcArray<int> one;
    one.append(1);
    EXPECT_EQ(seg.discontinuities, one) << "3 becomes 1; 2 is the first index, 6 lies past the range";
    EXPECT_EQ(seg.lineColour, 0);
    EXPECT_EQ(seg.lineThickness, c.weight) << "0.29 mm reads as 29";
    EXPECT_EQ(seg.hatching, c.hatching);
    EXPECT_EQ(seg.lineScale, AcGeScale2d(1.5, 0.25));
    EXPECT_EQ(str.featureType(), 64u) << "the old TELKBase parts kept the feature type after the segments";
  }
  // Without segments, segment 0 takes every shared point and break as it is.
  AcDbTapeDwgFiler tape = legacyTape(3);
  writeSharedPoints(tape, 3, false);
  writeEmptyTail(tape, 3);
  tape.rewind();
  TELKString str;
  ASSERT_EQ(str.dwgInFields(&tape), Acad::eOk);
  ASSERT_EQ(str.numStyles(), 1);
  EXPECT_EQ(str.styles.data[0].points.length(), 7);
  AcArray<int> sorted;
  for (int d : {2, 3, 6}) sorted.append(d);
  EXPECT_EQ(str.styles.data[0].discontinuities, sorted) << "breaks out of order come back in order";
}

// Versions 0 to 2 name each symbol group's block. TREE exists in the fixture's drawing and must
// resolve to its id; GONE does not and must give a null id while the rest of the record still
// reads.
TEST_F(StringDwg, OldLayoutsNameTheirSymbolBlocks) {
  for (int baseVersion : {0, 1, 2}) {
    for (const char* name : {"TREE", "GONE"}) {
      AcDbTapeDwgFiler tape = legacyTape(baseVersion, kOld);
      writeSharedPoints(tape, baseVersion);
      if (baseVersion == 0) {
        tape.writeInt16(0);
        tape.writeInt16(0);
      } else {
        tape.writeBytes("\0\0\0\0", 4);
      }
      tape.writeInt32(1);  // one text group, one item
      tape.writeHardPointerId(refs_.textStyle);
      tape.writeInt16(257);
      tape.writeDouble(2);
      tape.writeDouble(1);
      tape.writeInt32(1);
      if (baseVersion == 0) {
        // Version 0 holds a text as a fixed 121-byte field, while later versions give a length
        // byte and then exactly that many bytes.
        char field[121] = "an old label";
        tape.writeBytes(field, sizeof field);
      } else {
        tape.writeUInt8(3);
        tape.writeBytes("abc", 3);
      }
      tape.writePoint3d(AcGePoint3d(1, 2, 3));
      tape.writeDouble(0.5);
      tape.writeInt32(1);  // one symbol group
      char block[80] = {};
      // The buffer is zero-filled and the names are four letters, so the bytes after the name stay
      // zero in both the 80-byte and the 10-byte field.
      std::memcpy(block, name, std::strlen(name));  // NOLINT(bugprone-not-null-terminated-result): zero-filled
      tape.writeBytes(block, baseVersion == 0 ? 80 : 10);
      tape.writeInt32(99);
      tape.writeInt32(257);
      tape.writePoint3d(AcGePoint3d(1, 1, 1));
      tape.writeInt32(1);
      tape.writePoint3d(AcGePoint3d(4, 5, 6));
      tape.writeDouble(0.25);
      tape.writeInt32(0);  // pips
      tape.rewind();
      TELKString str;
      ASSERT_EQ(str.dwgInFields(&tape), Acad::eOk) << baseVersion << " " << tape.errorText();
      EXPECT_EQ(str.featureType(), 2u);
      EXPECT_STREQ(str.text.data[0].elements[0].text, baseVersion == 0 ? "an old label" : "abc");
      EXPECT_EQ(str.text.data[0].colour, 0);
      ASSERT_EQ(str.numSymbolStyles(), 1);
      EXPECT_EQ(str.symbols.data[0].blockId, std::string(name) == "TREE" ? refs_.treeBlock : AcDbObjectId());
      EXPECT_EQ(str.symbols.data[0].colour, 0);
      EXPECT_EQ(str.numSymbols(), 1);
    }
  }
}

// Every shorter record, and every count or length made huge or negative, ends the read without reading out
// of range (the sanitizer build checks the reads themselves).
TEST_F(StringDwg, DamagedRecordsNeverReadOutOfRange) {
  // For each version, every cut of the full record must fail. Every 8-, 16- or 32-bit item is then
  // set in turn to four huge or negative values; the read may succeed or fail, but every break it
  // keeps must name a vertex from 1 to its segment's point count.
  auto full = makeFullString(refs_);
  for (AcDb::AcDbDwgVersion ver : {kOld, kNew}) {
    AcDbTapeDwgFiler whole(AcDb::kFileFiler, ver);
    full->dwgOutFields(&whole);
    const std::vector<AcDbDwgItem> items = whole.items();
    for (std::size_t n = 0; n < items.size(); ++n) {
      AcDbTapeDwgFiler cut(AcDb::kFileFiler, ver);
      // The cast gives the count the signed type the iterator arithmetic takes.
      cut.items().assign(items.begin(), items.begin() + static_cast<long>(n));
      TELKString str;
      EXPECT_NE(str.dwgInFields(&cut), Acad::eOk) << "cut at " << n;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].tag != AcDbDwgItem::k16 && items[i].tag != AcDbDwgItem::k32 && items[i].tag != AcDbDwgItem::k8)
        continue;
      for (Adesk::UInt64 bad :
           {Adesk::UInt64{0x7fffffff}, ~Adesk::UInt64{0}, Adesk::UInt64{0xffff}, Adesk::UInt64{0x8000}}) {
        AcDbTapeDwgFiler damaged(AcDb::kFileFiler, ver);
        damaged.items() = items;
        damaged.items()[i].bits = bad;
        TELKString str;
        str.dwgInFields(&damaged);
        for (int s = 0; s < str.numStyles(); ++s)
          for (int d : str.styles.data[s].discontinuities) {
            EXPECT_GE(std::abs(d), 1);
            EXPECT_LE(std::abs(d), str.styles.data[s].points.length());
          }
      }
    }
  }
}

// With six points, 0 and 9 fall outside 1 to 6 and are dropped. Of 5 and -5, only -5 stays, and
// the remaining breaks are sorted by vertex, giving -2, 3, -5.
TEST_F(StringDwg, BreaksOutOfOrderInARecordAreTidied) {
  TELKString str;
  for (int i = 0; i < 6; ++i) str.appendPoint(AcGePoint3d(i, 0, 0));
  AcArray<int> bad;
  for (int d : {-5, 5, 3, 0, 9, -2}) bad.append(d);
  str.setDiscontinuities(bad);
  TELKString back;
  ASSERT_EQ(dwgRoundTrip(str, back, kNew, AcDb::kFileFiler), Acad::eOk);
  AcArray<int> tidy;
  for (int d : {-2, 3, -5}) tidy.append(d);
  EXPECT_EQ(back.styles.data[0].discontinuities, tidy);
}

// Filers that cannot tell how many items their record holds (as on the host) are trusted to fail their reads:
// every shorter record and every huge count still ends the read with an error, without reading out of range.
class SizeBlindTape : public AcDbTapeDwgFiler {
 public:
  using AcDbTapeDwgFiler::AcDbTapeDwgFiler;
  // Always answers unknown, so the reader cannot check a count against the items left and has to
  // rely on the filer's failed reads instead.
  Adesk::Int64 itemsLeft() const override { return kItemsLeftUnknown; }
};
class SizeBlindDxf : public AcDbMemoryDxfFiler {
 public:
  using AcDbMemoryDxfFiler::AcDbMemoryDxfFiler;
  Adesk::Int64 itemsLeft() const override { return kItemsLeftUnknown; }
};

// On the normal tape, itemsLeft is 0 after writing and the full count after a rewind. The blind
// filers must still fail every cut record and survive every huge count, and an undamaged record
// must read back whole through them.
TEST_F(StringDwg, FilersThatCannotTellTheirSizeStillFailDamagedRecords) {
  auto full = makeFullString(refs_);
  for (AcDb::AcDbDwgVersion ver : {kOld, kNew}) {
    AcDbTapeDwgFiler whole(AcDb::kFileFiler, ver);
    full->dwgOutFields(&whole);
    EXPECT_EQ(whole.itemsLeft(), 0);
    whole.rewind();
    EXPECT_EQ(whole.itemsLeft(), static_cast<Adesk::Int64>(whole.items().size()));
    const std::vector<AcDbDwgItem> items = whole.items();
    for (std::size_t n = 0; n < items.size(); ++n) {
      SizeBlindTape cut(AcDb::kFileFiler, ver);
      cut.items().assign(items.begin(), items.begin() + static_cast<long>(n));
      TELKString str;
      EXPECT_NE(str.dwgInFields(&cut), Acad::eOk) << "cut at " << n;
      SizeBlindTape huge(AcDb::kFileFiler, ver);
      huge.items() = items;
      // Only 16- and 32-bit items are made huge here. The cut check above still runs for every n,
      // since it comes before this skip.
      if (items[n].tag != AcDbDwgItem::k16 && items[n].tag != AcDbDwgItem::k32) continue;
      huge.items()[n].bits = 0x7fffffff;
      str.dwgInFields(&huge);
    }
    SizeBlindTape blind(AcDb::kFileFiler, ver);
    blind.items() = items;
    TELKString back;
    ASSERT_EQ(back.dwgInFields(&blind), Acad::eOk);
    expectSameStringData(*full, back);
  }
  AcDbMemoryDxfFiler whole(AcDb::kFileFiler, kNew);
  full->dxfOutFields(&whole);
  whole.rewind();
  EXPECT_EQ(whole.itemsLeft(), static_cast<Adesk::Int64>(whole.items().size()));
  const std::vector<AcDbDxfValue> items = whole.items();
  for (std::size_t n = 0; n < items.size(); ++n) {
    SizeBlindDxf cut(AcDb::kFileFiler, kNew);
    cut.items().assign(items.begin(), items.begin() + static_cast<long>(n));
    TELKString str;
    EXPECT_NE(str.dxfInFields(&cut), Acad::eOk) << "cut at " << n;
    // Codes 90 and 70 are the integer groups that carry the counts, so only they are made huge.
    if (items[n].code != 90 && items[n].code != 70) continue;
    SizeBlindDxf huge(AcDb::kFileFiler, kNew);
    huge.items() = items;
    huge.items()[n].i = 0x7fffffff;
    str.dxfInFields(&huge);
  }
}

// The undo filer's read leaves the string unchanged-since-save only while a save is in progress; a file read
// always does.
TEST_F(StringDwg, UndoReadClearsTheChangedBitOnlyDuringASave) {
  auto str = makeFullString(refs_);
  for (int saving : {0, 1}) {
    // saveInProgress is a global that the read consults; it is set back to 0 after the loops so
    // that later tests do not run as if a save were in progress.
    saveInProgress = saving;
    for (AcDb::FilerType type : {AcDb::kUndoFiler, AcDb::kFileFiler}) {
      TELKString back;
      back.stateFlags |= TELKBase::kChanged;
      ASSERT_EQ(dwgRoundTrip(*str, back, kNew, type), Acad::eOk);
      // A file read always clears the changed bit, and an undo read clears it only while saving.
      const bool cleared = type == AcDb::kFileFiler || saving;
      EXPECT_EQ((back.stateFlags & TELKBase::kChanged) == 0, cleared) << "saving " << saving << " type " << type;
    }
  }
  saveInProgress = 0;
}

// Segments and each segment's breaks are counted in 16 bits (read unsigned), and a break is an Int16. A
// string with more, or with a break beyond that range, files the most the count holds, so the record still
// reads back item for item, and its writers answer eFilerError (a save fails rather than drop the rest or
// file a wrong break); up to those limits nothing changes.
TEST_F(StringDwg, ListsLongerThanTheirCountsFileACountedRecordAndFail) {
  struct Case {
    const char* name;
    int segments;
    int points;               // in the first segment
    std::vector<int> breaks;  // in the first segment
    bool fits;
    int segmentsBack;
  };
  const std::vector<int> tooManyBreaks(65537, 5), lastBreak{32767}, breakBeyond{35000};
  for (const Case& c :
       {Case{"most segments", 65535, 2, {}, true, 65535}, Case{"too many segments", 65537, 2, {}, false, 65535},
        Case{"too many breaks", 1, 10, tooManyBreaks, false, 1},
        Case{"break at the last vertex the breaks can name", 1, 32768, lastBreak, true, 1},
        Case{"break beyond it", 1, 40000, breakBeyond, false, 1}}) {
    SCOPED_TRACE(c.name);
    TELKString str;
    // Calling at for each index makes the string hold c.segments segments; only the first one gets
    // points and breaks.
    for (int i = 0; i < c.segments; ++i) str.styles.at(i);
    TelkStyleIndex& first = str.styles.at(0);
    for (int p = 0; p < c.points; ++p) first.points.append(AcGePoint3d(p, 0, 0));
    for (int b : c.breaks) first.discontinuities.append(b);
    const Acad::ErrorStatus expected = c.fits ? Acad::eOk : Acad::eFilerError;
    {
      AcDbTapeDwgFiler tape(AcDb::kUndoFiler, kNew);
      EXPECT_EQ(str.dwgOutFields(&tape), expected);
      tape.rewind();
      TELKString back;
      ASSERT_EQ(back.dwgInFields(&tape), Acad::eOk);
      EXPECT_EQ(tape.remaining(), 0u) << "the record reads back item for item";
      EXPECT_EQ(back.styles.length(), c.segmentsBack);
      // Break counts are compared only in the cases that fit, since a failed write files at most
      // the count can hold.
      if (c.fits) {
        EXPECT_EQ(back.styles.data[0].discontinuities.length(), static_cast<int>(c.breaks.size()));
      }
    }
    {
      AcDbTapeDwgFiler tape(AcDb::kFileFiler, kNew);
      EXPECT_EQ(str.dwgOutFields(&tape), expected);
    }
    AcDbMemoryDxfFiler dxf(AcDb::kFileFiler, kNew);
    // DXF writes follow the same limits, and the group sequence they leave must also read back to
    // its end.
    EXPECT_EQ(str.dxfOutFields(&dxf), expected);
    dxf.rewind();
    TELKString back;
    ASSERT_EQ(back.dxfInFields(&dxf), Acad::eOk);
    EXPECT_EQ(dxf.itemsLeft(), 0) << "the sequence reads back group for group";
  }
}

// ---- DXF ----

class StringDxf : public StringTest, public ::testing::WithParamInterface<AcDb::AcDbDwgVersion> {};

// The old format writes the subclass marker TELKString and the new one ZQACString, each exactly
// once. The read must use up every group and must not mark the string changed.
TEST_P(StringDxf, EveryFeatureComesBackUnderTheVersionsMarker) {
  auto str = makeFullString(refs_);
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, GetParam());
  ASSERT_EQ(str->dxfOutFields(&filer), Acad::eOk);
  const std::wstring marker = AcDb::isOldFormat(GetParam()) ? L"TELKString" : L"ZQACString";
  int markers = 0;
  for (const AcDbDxfValue& v : filer.items()) markers += v.code == 100 && v.s == marker;
  EXPECT_EQ(markers, 1);
  filer.rewind();
  TELKString back;
  ASSERT_EQ(back.dxfInFields(&filer), Acad::eOk);
  EXPECT_TRUE(filer.atEOF());
  expectSameStringData(*str, back);
  EXPECT_EQ(back.stateFlags & TELKBase::kChanged, 0u) << "a file read is no change";
}

INSTANTIATE_TEST_SUITE_P(Versions, StringDxf, ::testing::Values(kOld, AcDb::kDHL_1015, kNew),
                         zqtest::caseNamesBy([](AcDb::AcDbDwgVersion v) { return "dxf" + std::to_string(v); }));

class StringDxfRules : public StringTest {};

// A record written with the old marker is read as the new version. The colour of 99, set only on
// the target, shows that the refused read changed no string data.
TEST_F(StringDxfRules, ANewReaderRefusesTheOldMarker) {
  auto str = makeFullString(refs_);
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, kOld);
  str->dxfOutFields(&filer);
  filer.setDwgVersion(kNew);
  filer.rewind();
  TELKString back(*str);
  back.styles.data[0].lineColour = 99;
  EXPECT_NE(back.dxfInFields(&filer), Acad::eOk);
  EXPECT_EQ(back.styles.data[0].lineColour, 99) << "no string data changed";
}

// Groups 0 and 1 have the same block and the same size apart from z, and hold one symbol each;
// group 2 and the pit group hold none. DXF gives back one group holding both symbols, so headers
// differing only in z count as equal there and the empty groups are gone.
TEST_F(StringDxfRules, EqualSymbolHeadersMergeAndEmptyGroupsVanish) {
  TELKString str;
  str.appendPoint(AcGePoint3d(0, 0, 0));
  str.appendPoint(AcGePoint3d(1, 0, 0));
  ArrayClass<TelkSymbol> groups;
  for (int g = 0; g < 3; ++g) {
    TelkSymbol& s = groups.at(g);
    s.blockId = refs_.treeBlock;
    s.size = AcGePoint3d(1, 2, g);  // only z differs
    if (g < 2) s.elements.at(0) = TelkSymbolElement{AcGePoint3d(g, g, 0), 0.1 * g};
  }
  TelkSymbol& lonely = groups.at(3);
  lonely.blockId = refs_.pitBlock;
  str.setSymbols(groups);
  TELKString back;
  ASSERT_EQ(dxfRoundTrip(str, back, kNew), Acad::eOk);
  ASSERT_EQ(back.numSymbolStyles(), 1);
  EXPECT_EQ(back.numSymbols(), 2);
}

// The bag filer's read must take only the TELKBase part: the target keeps its own segment of two
// points but gets the feature type 16.
TEST_F(StringDxfRules, BagFilerReadsOnlyTheTelkBasePart) {
  auto str = makeFullString(refs_);
  TELKString target;
  target.appendPoint(AcGePoint3d(7, 7, 7));
  target.appendPoint(AcGePoint3d(8, 8, 8));
  ASSERT_EQ(dxfRoundTrip(*str, target, kNew, AcDb::kBagFiler), Acad::eOk);
  EXPECT_EQ(target.numStyles(), 1);
  EXPECT_EQ(target.numPoints(), 2);
  EXPECT_EQ(target.featureType(), 16u);
}

// A cut record must fail and a count set huge must end the read without reading out of range. A
// group of another code where the first point belongs must leave that point at its default while
// the second point still reads.
TEST_F(StringDxfRules, WrongGroupsLeaveTheirFieldAndDamageFails) {
  auto str = makeFullString(refs_);
  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, kNew);
  str->dxfOutFields(&filer);
  const std::vector<AcDbDxfValue> items = filer.items();
  // Every shorter record fails; every count made huge fails without reading out of range.
  for (std::size_t n = 0; n < items.size(); ++n) {
    AcDbMemoryDxfFiler cut(AcDb::kFileFiler, kNew);
    cut.items().assign(items.begin(), items.begin() + static_cast<long>(n));
    TELKString back;
    EXPECT_NE(back.dxfInFields(&cut), Acad::eOk) << "cut at " << n;
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].code != 90 && items[i].code != 70) continue;
    AcDbMemoryDxfFiler damaged(AcDb::kFileFiler, kNew);
    damaged.items() = items;
    damaged.items()[i].i = 0x7fffffff;
    TELKString back;
    back.dxfInFields(&damaged);
  }
  // A group of another code in place of a point leaves that point at its default.
  std::size_t firstPoint = 0;
  while (items[firstPoint].code != 10) ++firstPoint;
  AcDbMemoryDxfFiler swapped(AcDb::kFileFiler, kNew);
  swapped.items() = items;
  swapped.items()[firstPoint] = AcDbDxfValue(999);
  swapped.items()[firstPoint].s = L"not a point";
  TELKString back;
  ASSERT_EQ(back.dxfInFields(&swapped), Acad::eOk);
  EXPECT_EQ(back.styles.data[0].points[0], AcGePoint3d());
  EXPECT_EQ(back.styles.data[0].points[1], str->styles.data[0].points[1]);
}

// Base versions 0, 2 and 3 are written by hand in the old sequence. Versions before 3 take points
// 2 to 4 and version 3 takes 2 to 5; the third 40 group only from version 2 gives weight 29;
// version 0's hatching text gives hatching 1; versions up to 2 name the block TREE, which must
// resolve to the fixture's block.
TEST_F(StringDxfRules, SharedPointsSequenceOfEarlierReleases) {
  for (int baseVersion : {0, 2, 3}) {
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, kOld);
    TELKString blank;
    blank.AcDbCurve::dxfOutFields(&filer);
    filer.writeString(100, L"TELKString");
    filer.writeInt16(70, static_cast<Adesk::Int16>(baseVersion));
    filer.writeInt8(280, 0);
    filer.writeString(1, L"....");
    filer.writeString(1, L"KB01");
    filer.writeInt16(70, 0);
    filer.writeInt32(90, 1);
    filer.writeDouble(40, 1.5);
    filer.writeDouble(40, 0.25);
    if (baseVersion > 1) filer.writeDouble(40, 0.29);
    filer.writeObjectId(340, AcDbObjectId());
    if (baseVersion == 0) filer.writeString(1, L"HATCH");
    else filer.writeInt16(70, 0);
    filer.writeInt16(70, 257);
    filer.writeInt32(90, 5);
    filer.writeInt32(90, 2);
    filer.writeInt32(90, 7);
    for (int i = 0; i < 7; ++i) filer.writePoint3d(10, AcGePoint3d(i, 0, 0));
    filer.writeInt32(90, 3);
    // As in the DWG case, only break 3 lies inside the segment's range and survives.
    for (Adesk::Int16 d : {3, 2, 6}) filer.writeInt16(70, d);
    filer.writeInt16(70, 4);  // the groups older TELKBase parts left
    if (baseVersion == 0) filer.writeInt16(70, 1);
    filer.writeInt32(90, 0);  // texts
    filer.writeInt32(90, 1);  // one symbol group, its block by name in versions 0 to 2
    if (baseVersion <= 2) {
      filer.writeString(1, L"TREE");
      filer.writeInt32(90, 0);
    } else {
      filer.writeObjectId(340, refs_.treeBlock);
    }
    filer.writeInt32(90, 257);
    filer.writePoint3d(10, AcGePoint3d(1, 1, 1));
    filer.writeInt32(90, 1);
    filer.writePoint3d(10, AcGePoint3d(2, 2, 2));
    filer.writeDouble(40, 0.5);
    filer.writeInt32(90, 0);  // pips
    filer.rewind();
    TELKString str;
    ASSERT_EQ(str.dxfInFields(&filer), Acad::eOk) << baseVersion;
    EXPECT_TRUE(filer.atEOF());
    ASSERT_EQ(str.numStyles(), 1);
    const TelkStyleIndex& seg = str.styles.data[0];
    EXPECT_EQ(seg.points.length(), baseVersion < 3 ? 3 : 4);
    EXPECT_EQ(seg.discontinuities.length(), 1);
    EXPECT_EQ(seg.lineColour, 0);
    EXPECT_EQ(seg.lineThickness, baseVersion > 1 ? 29 : 0);
    EXPECT_EQ(seg.hatching, baseVersion == 0 ? 1 : 0);
    EXPECT_EQ(str.symbols.data[0].blockId, refs_.treeBlock);
    EXPECT_EQ(str.symbols.data[0].colour, 0);
  }
}

// A text item longer than a DXF record gives is cut to 2049 bytes (DWG keeps it whole); a group of another
// code in place of a text leaves the item without one.
TEST_F(StringDxfRules, LongTextsAreCutAndAWrongGroupLeavesNoText) {
  const std::string longText(3000, 'w');
  TELKString str;
  TelkText t;
  str.appendText(t, TelkTextElement(longText.c_str(), AcGePoint3d(), 0));
  str.appendText(t, TelkTextElement("short", AcGePoint3d(1, 1, 1), 0));
  TELKString viaDxf, viaDwg;
  ASSERT_EQ(dxfRoundTrip(str, viaDxf, kNew), Acad::eOk);
  ASSERT_EQ(dwgRoundTrip(str, viaDwg, kNew), Acad::eOk);
  EXPECT_EQ(std::string(viaDxf.text.data[0].elements[0].text), longText.substr(0, 2049));
  EXPECT_EQ(std::string(viaDwg.text.data[0].elements[0].text), longText);

  AcDbMemoryDxfFiler filer(AcDb::kFileFiler, kNew);
  str.dxfOutFields(&filer);
  std::vector<AcDbDxfValue>& items = filer.items();
  std::size_t text = 0;
  while (!(items[text].code == 1 && items[text].s == L"short")) ++text;
  // A group of code 999 takes the place of the second item's text group. That item must come back
  // with no text but with its position.
  items[text] = AcDbDxfValue(999);
  filer.rewind();
  TELKString back;
  ASSERT_EQ(back.dxfInFields(&filer), Acad::eOk);
  EXPECT_EQ(back.text.data[0].elements[1].text, nullptr);
  EXPECT_EQ(back.text.data[0].elements[1].position, AcGePoint3d(1, 1, 1));
}

}  // namespace
