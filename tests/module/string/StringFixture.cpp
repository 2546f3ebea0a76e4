/*
 * Builds the drawing content that a fully featured string refers to, builds that string, and
 * round-trips strings through in-memory DWG and DXF filers. StringTest::SetUp first runs the base
 * fixture, which provides db_, then adds linetypes, a text style, two blocks and a dictionary
 * entry, keeping their ids in refs_ for every test. makeFullString takes those ids, so a test can
 * build its string in that drawing and compare it after a trip with expectSameStringData. Both
 * round-trip helpers write with the given filer type and version, rewind, and read into a separate
 * string, returning the first error status they meet.
 */
#include "StringFixture.h"

#include <cstring>
#include <filesystem>

#include "ClassList.h"
#include "DrawingBuilders.h"
#include "EditorHooks.h"
#include "FiledItems.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbXrecord.h"
#include "win/CodePage.h"

std::string stringTestOutput() {
  // create_directories is a no-op when the folder already exists, so every call may make sure of
  // it before a file is written there.
  std::string dir = TestHost::binFolder() + "/../test-output/string";
  std::filesystem::create_directories(dir);
  return dir;
}

// Paths and texts are turned into wide strings this way before they reach the host's
// wide-character calls.
std::wstring wideOf(const std::string& s) { return winstub::utf8ToWide(s); }

namespace {

// An object of the drawing's "TelkDict"/"TELKHatch" dictionary under name (created as needed).
AcDbObjectId addHatchStyleEntry(AcDbDatabase* db, const ACHAR* name) {
  // The entry is set into a new TELKHatch dictionary, which is set into a new TelkDict dictionary
  // under the named-objects dictionary. Every object opened or made here is closed before
  // returning, innermost first, so the drawing is left with none of them open. A failed open of
  // the named-objects dictionary is a non-fatal failure here.
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(db->getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* telk = new AcDbDictionary;
  AcDbObjectId telkId;
  nod->setAt(L"TelkDict", telk, telkId);
  auto* hatches = new AcDbDictionary;
  AcDbObjectId hatchesId;
  telk->setAt(L"TELKHatch", hatches, hatchesId);
  auto* entry = new AcDbXrecord;
  AcDbObjectId entryId;
  hatches->setAt(name, entry, entryId);
  entry->close();
  hatches->close();
  telk->close();
  nod->close();
  return entryId;
}

}  // namespace

// The builders return the ids of the new records. Only these five are checked against null in the
// loop; the hatch style's id comes from setAt in addHatchStyleEntry.
StringRefs addStyleTables(AcDbDatabase* db) {
  StringRefs r;
  r.kerb = addLinetype(*db, L"KERB");
  r.fence = addLinetype(*db, L"FENCE");
  r.textStyle = addTextStyle(*db, L"LABELS");
  r.treeBlock = addBlock(*db, L"TREE");
  r.pitBlock = addBlock(*db, L"PIT");
  r.hatchStyle = addHatchStyleEntry(db, L"GRASS");
  for (AcDbObjectId id : {r.kerb, r.fence, r.textStyle, r.treeBlock, r.pitBlock}) EXPECT_FALSE(id.isNull());
  return r;
}

std::unique_ptr<TELKString> makeFullString(const StringRefs& refs) {
  // Each startNextStyle below begins a new segment, and the setters that take no index are called
  // right after it to give that segment its own values.
  auto str = std::make_unique<TELKString>();
  // Segment 0: plain, by the entity; one point without level and one two-dimensional point.
  for (AcGePoint3d p :
       {AcGePoint3d(0, 0, 10.25), AcGePoint3d(10, 0, -999), AcGePoint3d(20, 5, -998), AcGePoint3d(30, 5, 11.5)})
    str->appendPoint(p);
  // Segment 1: a macro linetype, a gap break and a shared-vertex break, colour and lineweight of its own.
  str->startNextStyle();
  for (int i = 0; i < 6; ++i) str->appendPoint(AcGePoint3d(40 + i, i * 0.5, 12 + i));
  // The two breaks are vertex indices in this six-point segment; the sign is what tells the two
  // kinds apart.
  str->appendDiscontinuity(2);
  str->appendDiscontinuity(-4);
  str->styles.data[1].macroId = refs.kerb;
  str->setLineColour(3);
  str->setLineThickness(0.35);
  str->setCurveFit(0.05);
  str->setLineScale(AcGeScale2d(2.5, 0.75));
  // Segment 2: a closed hatched area.
  str->startNextStyle();
  for (AcGePoint3d p :
       {AcGePoint3d(100, 100, 5), AcGePoint3d(110, 100, 5), AcGePoint3d(110, 110, 5), AcGePoint3d(100, 100, 5)})
    str->appendPoint(p);
  // The hatched segment's y scale of -3 is a negative whole value, one of the kinds the old
  // format's hatch-scale cases in the filing tests expect back unchanged.
  str->styles.data[2].hatching = 1;
  str->styles.data[2].macroId = refs.hatchStyle;
  str->setLineScale(AcGeScale2d(1.0, -3.0));
  str->setLineColour(5);
  str->setLineThickness(AcDb::kLnWt211);

  // Both labels share one text header. The third text copies that header and changes colour and
  // height, so it becomes a second group.
  TelkText labels;
  labels.textStyleId = refs.textStyle;
  labels.colour = 0;
  labels.height = 2.5;
  labels.widthFactor = 0.8;
  str->appendText(labels, TelkTextElement("CH 0+000", AcGePoint3d(0, -2, 10.25), 0.25));
  // The label holds one byte above 0x7F, so this text is not plain ASCII.
  str->appendText(labels, TelkTextElement("Kerb line \xe9", AcGePoint3d(40, -2, 12), 1.5));
  TelkText levels = labels;
  levels.colour = 2;
  levels.height = 1.25;
  str->appendText(levels, TelkTextElement("10.250", AcGePoint3d(0, 1, -998), 0));

  // Two symbol groups, one per block: the tree group holds two placed symbols and the pit group
  // one.
  TelkSymbol trees;
  trees.blockId = refs.treeBlock;
  trees.colour = 0;
  trees.size = AcGePoint3d(1.5, 1.5, 1);
  str->appendSymbol(trees, TelkSymbolElement{AcGePoint3d(5, 5, 10), 0.5});
  str->appendSymbol(trees, TelkSymbolElement{AcGePoint3d(6, 7, 10), 1.0});
  TelkSymbol pits;
  pits.blockId = refs.pitBlock;
  pits.colour = 7;
  pits.size = AcGePoint3d(0.5, 0.75, 1);
  str->appendSymbol(pits, TelkSymbolElement{AcGePoint3d(50, 2, 14), 0});

  // Each pip is given as a pair of points.
  str->appendPip(AcGePoint3d(10, -1, 0), AcGePoint3d(10, 1, 0));
  str->appendPip(AcGePoint3d(20, 4, 0), AcGePoint3d(20, 6, 0));
  // The tests check that feature type 16 comes back after each trip.
  str->setFeatureType(16);
  str->startNextStyle();
  return str;
}

AcDbObjectId addToModelSpace(AcDbDatabase* db, TELKString* str) {
  // The string is handed to the drawing here; callers keep a separate copy when they need to
  // compare against it later.
  AcDbObjectId id = appendToModelSpace(*db, str);
  EXPECT_FALSE(id.isNull());
  return id;
}

// a is only the reference. The currentStyle check applies to b, the string that was read.
void expectSameStringData(const TELKString& a, const TELKString& b) {
  EXPECT_TRUE(zqtest::sameFiledItems(a, b));
  EXPECT_EQ(b.currentStyle, b.styles.length()) << "a read leaves currentStyle at the segment count";
}
void StringTest::SetUp() {
  // The base fixture must run first, because it makes db_, which addStyleTables writes into.
  ModuleDrawingTest::SetUp();
  refs_ = addStyleTables(db_.get());
}

// Static, so tests can take its address as a plain function pointer and loop over it together with
// dxfRoundTrip. A write error returns before anything is read, leaving out untouched.
Acad::ErrorStatus StringTest::dwgRoundTrip(const TELKString& str, TELKString& out, AcDb::AcDbDwgVersion ver,
                                           AcDb::FilerType type) {
  AcDbTapeDwgFiler tape(type, ver);
  Acad::ErrorStatus es = str.dwgOutFields(&tape);
  if (es != Acad::eOk) return es;
  tape.rewind();
  es = out.dwgInFields(&tape);
  // A reader that stops before the end of the record leaves items on the tape, which this catches
  // even when it answers eOk.
  EXPECT_EQ(tape.remaining(), 0u) << "the reader takes every item the writer wrote";
  return es;
}

// No check is made here that every group was read; the tests that need one call atEOF or itemsLeft
// themselves.
Acad::ErrorStatus StringTest::dxfRoundTrip(const TELKString& str, TELKString& out, AcDb::AcDbDwgVersion ver,
                                           AcDb::FilerType type) {
  AcDbMemoryDxfFiler filer(type, ver);
  Acad::ErrorStatus es = str.dxfOutFields(&filer);
  if (es != Acad::eOk) return es;
  filer.rewind();
  return out.dxfInFields(&filer);
}
