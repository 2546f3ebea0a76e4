// The string's data model: construction, the segment builders, breaks, text and symbol grouping, the unusable
// segments checkLine drops, line scales and lineweights, styles found by name, level markers and identity.
#include <gtest/gtest.h>

#include "CaseNames.h"
#include "StringFixture.h"
#include "TELKReactor.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbLayerTable.h"
#include "rx/AcRxDictionary.h"
#include "win/wintypes.h"

namespace {

// Builds an AcArray in the order the braces give, so a test can hand setDiscontinuities an inline
// list such as {0, 1, 2}.
AcArray<int> ints(std::initializer_list<int> v) {
  AcArray<int> a;
  for (int x : v) a.append(x);
  return a;
}

// Building from an array closes the first segment, so the next appendPoint opens a second one
// (lengths 2 and 1). Building from a pointer and count leaves the segment open, so the third point
// joins it (one style, three points).
TEST(StringConstruction, PointArrayOpensTheNextSegmentPointerAndCountDoNot) {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 0));
  pts.append(AcGePoint3d(1, 0, 0));
  TELKString fromArray(pts);
  fromArray.appendPoint(AcGePoint3d(2, 0, 0));
  ASSERT_EQ(fromArray.numStyles(), 2);
  EXPECT_EQ(fromArray.styles.data[0].points.length(), 2);
  EXPECT_EQ(fromArray.styles.data[1].points.length(), 1);

  TELKString fromPointer(pts.asArrayPtr(), pts.length());
  fromPointer.appendPoint(AcGePoint3d(2, 0, 0));
  ASSERT_EQ(fromPointer.numStyles(), 1);
  EXPECT_EQ(fromPointer.numPoints(), 3);

  // A string built with no arguments has no styles and no points, and reports Notify 1 and
  // hasRealGeometry -1.
  TELKString empty;
  EXPECT_EQ(empty.Notify(), 1);
  EXPECT_EQ(empty.hasRealGeometry, -1);
  EXPECT_EQ(empty.numStyles(), 0);
  EXPECT_EQ(empty.numPoints(), 0);
  EXPECT_EQ(empty.getPoints().length(), 0);
}

TEST(StringConstruction, SegmentDefaultsAndDeepCopies) {
  // A fresh segment starts with a line scale of (1, 0), colour 0, thickness -2, no hatching, no
  // curve fit, and a point array that grows by 250.
  TelkStyleIndex seg;
  EXPECT_EQ(seg.lineScale.sx, 1.0);
  EXPECT_EQ(seg.lineScale.sy, 0.0);
  EXPECT_EQ(seg.lineColour, 0);
  EXPECT_EQ(seg.lineThickness, -2);
  EXPECT_EQ(seg.hatching, 0);
  EXPECT_EQ(seg.curveFit, 0.0);
  EXPECT_EQ(seg.points.growLength(), 250);

  StringRefs none;
  auto original = makeFullString(none);
  // makeFullString's data is copied into a separate string; the changes below then touch only the
  // original.
  TELKString copy(*original);
  expectSameStringData(*original, copy);
  // These changes come after the copy: a shared text buffer or point array would make the copy
  // read "changed" or -1.
  original->text.data[0].elements[0].setText("changed");
  original->styles.data[1].points[0].x = -1;
  EXPECT_STREQ(copy.text.data[0].elements[0].text, "CH 0+000") << "texts are owned by each copy";
  EXPECT_EQ(copy.styles.data[1].points[0].x, 40);
  TELKString assigned;
  assigned = copy;
  expectSameStringData(copy, assigned);
  // The copy is not in a database, so it has no object id of its own.
  EXPECT_TRUE(copy.objectId().isNull());
}

// One break case: before is loaded with setDiscontinuities, value is appended, answer is the
// expected return, and after is the expected list.
struct BreakCase {
  const char* name;
  std::vector<int> before;
  int value;
  int answer;
  std::vector<int> after;
};

class AppendDiscontinuity : public ::testing::TestWithParam<BreakCase> {};

// Breaks stay in increasing magnitude with one entry per vertex, whatever their sign.
TEST_P(AppendDiscontinuity, KeepsOneBreakPerVertexInOrder) {
  const BreakCase& c = GetParam();
  TELKString str;
  AcArray<int> before;
  for (int v : c.before) before.append(v);
  // The result is always read from segment 0's list, even when before is empty.
  str.setDiscontinuities(before);
  EXPECT_EQ(str.appendDiscontinuity(c.value), c.answer);
  AcArray<int> after;
  for (int v : c.after) after.append(v);
  EXPECT_EQ(str.styles.data[0].discontinuities, after);
}

// appendDiscontinuity returns 1 when it inserts and 0 when the vertex is 0 or already has a break
// of either sign. For example, -4 into {-2, 6} is placed by its magnitude 4, between 2 and 6, and
// keeps its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendDiscontinuity,
    ::testing::Values(BreakCase{"between", {2, 7}, 5, 1, {2, 5, 7}},
                      BreakCase{"sameVertexOtherSign", {2, 5, 7}, -5, 0, {2, 5, 7}},
                      BreakCase{"vertexZero", {2, 7}, 0, 0, {2, 7}}, BreakCase{"intoEmpty", {}, -3, 1, {-3}},
                      BreakCase{"afterLast", {2, 7}, 9, 1, {2, 7, 9}},
                      BreakCase{"beforeFirst", {2, 7}, 1, 1, {1, 2, 7}},
                      // A stored negative entry is compared by its vertex, so the list stays walkable.
                      BreakCase{"beforeStoredNegative", {-7}, 3, 1, {3, -7}},
                      BreakCase{"sameVertexAsStoredNegative", {-5}, 5, 0, {-5}},
                      BreakCase{"negativeBetween", {-2, 6}, -4, 1, {-2, -4, 6}}),
    zqtest::caseNames);

// Texts whose headers compare equal share a group. The colour-4 header opens a second group, and
// "C" joins group 0 as its second element.
TEST(StringText, EqualHeadersShareAGroup) {
  TELKString str;
  TelkText header;
  header.height = 2;
  header.widthFactor = 1;
  str.appendText(header, TelkTextElement("A", AcGePoint3d(0, 0, 0), 0));
  TelkText other = header;
  other.colour = 4;
  str.appendText(other, TelkTextElement("B", AcGePoint3d(1, 0, 0), 0));
  str.appendText(header, TelkTextElement("C", AcGePoint3d(2, 0, 0), 0));
  EXPECT_EQ(str.numTextStyles(), 2);
  EXPECT_EQ(str.numText(), 3);
  EXPECT_STREQ(str.text.data[0].elements[1].text, "C");

  TelkSymbol sym;
  sym.size = AcGePoint3d(1, 2, 3);
  str.appendSymbol(sym, TelkSymbolElement{AcGePoint3d(0, 0, 0), 0});
  // Symbol headers are matched on x and y of size only: changing z joins group 0, and changing y
  // to 2.5 opens a new group.
  TelkSymbol onlyZ = sym;
  onlyZ.size.z = 9;
  str.appendSymbol(onlyZ, TelkSymbolElement{AcGePoint3d(1, 1, 0), 0});
  TelkSymbol otherY = sym;
  otherY.size.y = 2.5;
  str.appendSymbol(otherY, TelkSymbolElement{AcGePoint3d(2, 2, 0), 0});
  EXPECT_EQ(str.numSymbolStyles(), 2) << "a header differing only in the z of its size joins the group";
  EXPECT_EQ(str.numSymbols(), 3);

  // getTextPoints fills at group by group, so the order is A, C from group 0, then B; at[1] is
  // therefore (2, 0, 0).
  AcGePoint3dArray at;
  EXPECT_EQ(str.getTextPoints(at), 3);
  EXPECT_EQ(at[1], AcGePoint3d(2, 0, 0)) << "group by group, in order";
  // getSymbolPoints refills the same array and returns 6 for these three symbols. appendPip then
  // takes the first two of those points as one pip.
  EXPECT_EQ(str.getSymbolPoints(at), 6);
  EXPECT_EQ(str.appendPip(at[0], at[1]), 1);
  EXPECT_EQ(str.numPipPoints(), 2);
}

// checkLine drops the one-point segment and the segment with as many breaks as points. It keeps
// the two-point segment with no break, returns 1, and leaves that segment first.
TEST(StringCheckLine, DropsUnusableSegments) {
  TELKString str;
  str.appendPoint(AcGePoint3d(0, 0, 0));  // one point
  str.startNextStyle();
  for (int i = 0; i < 3; ++i) str.appendPoint(AcGePoint3d(i, 0, 0));
  str.setDiscontinuities(ints({0, 1, 2}));  // as many breaks as points
  str.startNextStyle();
  str.appendPoint(AcGePoint3d(0, 1, 0));
  str.appendPoint(AcGePoint3d(1, 1, 0));  // two points, no break: kept
  EXPECT_EQ(str.checkLine(), 1);
  ASSERT_EQ(str.numStyles(), 1);
  EXPECT_EQ(str.styles.data[0].points[0], AcGePoint3d(0, 1, 0));

  // With every segment dropped and nothing else left, checkLine returns 0. A string holding only
  // pips still returns 1.
  TELKString nothing;
  nothing.appendPoint(AcGePoint3d(0, 0, 0));
  EXPECT_EQ(nothing.checkLine(), 0);
  TELKString onlyPips;
  onlyPips.appendPip(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0));
  EXPECT_EQ(onlyPips.checkLine(), 1);
}

TEST(StringMarkers, NullAnd2dLevels) {
  struct Case {
    double z;
    int null, flat, either;
  };
  // -999 marks a null level and -998 a 2d level, with a small tolerance. 5e-6 away still matches
  // and 1e-4 away does not. isNullOr2d is not just the or of the two: -1500 satisfies it while
  // failing both.
  for (Case c : {Case{-999, 1, 0, 1}, Case{-998, 0, 1, 1}, Case{-997.999995, 0, 1, 1}, Case{-997.9999, 0, 0, 0},
                 Case{-999.000001, 1, 0, 1}, Case{-1500, 0, 0, 1}, Case{0, 0, 0, 0}}) {
    AcGePoint3d p(1, 2, c.z);
    EXPECT_EQ(TELKString::isNull(p), c.null) << c.z;
    EXPECT_EQ(TELKString::is2d(p), c.flat) << c.z;
    EXPECT_EQ(TELKString::isNullOr2d(p), c.either) << c.z;
  }
}

TEST(StringSegments, LineScaleThicknessAndLookups) {
  struct Case {
    double entityScale, x, y, storedX, storedY;
  };
  // The stored scale is the given one divided by the entity's linetype scale. For example, (2, 3)
  // at 0.5 stores (4, 6). A negative x (-2) is kept as given. An entity scale of 0, or a scale of
  // 1, leaves the values unchanged. Indexes outside the segments read (1, 1).
  for (Case c : {Case{0.5, 2, 3, 4, 6}, Case{0.5, -2, 3, -2, 6}, Case{0, 2, 3, 2, 3}, Case{1, 0.25, -1, 0.25, -1}}) {
    TELKString str;
    str.setLinetypeScale(c.entityScale);
    str.setLineScale(AcGeScale2d(c.x, c.y));
    EXPECT_EQ(str.getLineScale(0).sx, c.storedX);
    EXPECT_EQ(str.getLineScale(0).sy, c.storedY);
    EXPECT_EQ(str.getLineScale(-1), AcGeScale2d(1, 1));
    EXPECT_EQ(str.getLineScale(str.numStyles()), AcGeScale2d(1, 1));
  }
  TELKString str;
  // A thickness given as 0.354 stores 35, while a lineweight enum is stored as is (kLnWt050 stores
  // 50). A colour of 70000 is cut down to a short.
  str.setLineThickness(0.354);
  EXPECT_EQ(str.styles.data[0].lineThickness, 35);
  str.setLineThickness(AcDb::kLnWt050);
  EXPECT_EQ(str.styles.data[0].lineThickness, 50);
  str.setLineColour(70000);
  EXPECT_EQ(str.styles.data[0].lineColour, static_cast<short>(70000));
  TelkStyleIndex out;
  str.getStyleIndex(7, out);
  EXPECT_EQ(out.lineThickness, 50) << "an index past the last segment reads the last";
}

class StringInDrawing : public StringTest {};

TEST_F(StringInDrawing, MacroAndHatchStylesByName) {
  TELKString str;
  // With no segment there is nothing to style, so setMacroStyle returns 0. After one point it sets
  // the macro and the colour on segment 0.
  EXPECT_EQ(str.setMacroStyle("KERB", 3), 0) << "no segment yet";
  str.appendPoint(AcGePoint3d(0, 0, 0));
  ASSERT_EQ(str.setMacroStyle("KERB", 3), 1);
  EXPECT_EQ(str.styles.data[0].macroId, refs_.kerb);
  EXPECT_EQ(str.styles.data[0].lineColour, 3);
  // An unknown name still returns 1 but clears the macro id.
  EXPECT_EQ(str.setMacroStyle("NO SUCH", 1), 1);
  EXPECT_TRUE(str.styles.data[0].macroId.isNull());

  // The entity's own linetype, and by layer the layer's, store null.
  str.setLinetype(refs_.fence);
  // A style named after the entity's own linetype stores null, since the entity already draws with
  // it.
  EXPECT_EQ(str.setMacroStyle("FENCE", 0), 1);
  EXPECT_TRUE(str.styles.data[0].macroId.isNull());
  str.setLinetype(db_->byLayerLinetype());
  AcDbLayerTableRecord* layer = nullptr;
  // This opens the string's layer, or the drawing's current layer when the string has none set.
  ASSERT_EQ(acdbOpenObject(layer, str.layerId().isNull() ? db_->clayer() : str.layerId(), AcDb::kForWrite), Acad::eOk);
  layer->setLinetypeObjectId(refs_.kerb);
  AcDbObjectId layerId = layer->objectId();
  layer->close();
  str.setLayer(layerId);
  // With the linetype ByLayer, the layer's linetype (KERB) stores null, while FENCE, now different
  // from it, is stored.
  EXPECT_EQ(str.setMacroStyle("KERB", 0), 1);
  EXPECT_TRUE(str.styles.data[0].macroId.isNull());
  EXPECT_EQ(str.setMacroStyle("FENCE", 0), 1);
  EXPECT_EQ(str.styles.data[0].macroId, refs_.fence);

  // A hatch name sets the hatching flag and points the macro at the hatch style; "NONE" clears the
  // macro.
  EXPECT_EQ(str.setHatchStyle("GRASS"), 1);
  EXPECT_EQ(str.styles.data[0].hatching, 1);
  EXPECT_EQ(str.styles.data[0].macroId, refs_.hatchStyle);
  EXPECT_EQ(str.setHatchStyle("NONE"), 1);
  EXPECT_TRUE(str.styles.data[0].macroId.isNull());
}

// Records each reactor callback by name, in arrival order, so the test can compare the whole
// sequence.
struct EventLog : TELKStringReactor {
  std::vector<std::string> events;
  void colourChanged(AcDbEntity*) override { events.push_back("colour"); }
  void layerChanged(AcDbEntity*) override { events.push_back("layer"); }
  void linetypeChanged(AcDbEntity*) override { events.push_back("linetype"); }
  void linetypeScaleChanged(AcDbEntity*) override { events.push_back("scale"); }
  void erased(AcDbEntity*, int erasing) override { events.push_back(erasing ? "erased" : "unerased"); }
};

TEST_F(StringInDrawing, PropertySettersAnnounceOnlyWhatSucceeded) {
  EventLog log;
  // log lives on the stack, so it is removed from the hub before the test returns.
  getTELKReact()->addReactor(&log, 1, nullptr);
  auto* str = new TELKString;
  str->appendPoint(AcGePoint3d(0, 0, 0));
  str->appendPoint(AcGePoint3d(1, 0, 0));
  AcDbObjectId id = addToModelSpace(db_.get(), str);
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  // This clears what adding to model space announced, so only the setters below are counted.
  log.events.clear();
  str->resetModifiedNotify();
  EXPECT_EQ(str->setColorIndex(3), Acad::eOk);
  EXPECT_EQ(str->setLinetype(refs_.kerb), Acad::eOk);
  EXPECT_EQ(str->setLinetypeScale(2.0), Acad::eOk);
  EXPECT_EQ(str->setLayer(L"0"), Acad::eOk);
  // The failed setLayer announces nothing, so the log holds just four events.
  EXPECT_NE(str->setLayer(L"no such layer"), Acad::eOk);
  EXPECT_EQ(log.events, (std::vector<std::string>{"colour", "linetype", "scale", "layer"}));
  EXPECT_NE(str->stateFlags & TELKBase::kPropertyChanged, 0u);
  // With notifyEnabled at 0 the setter still succeeds, but the hub gets no event.
  str->notifyEnabled = 0;
  EXPECT_EQ(str->setColorIndex(4), Acad::eOk);
  EXPECT_EQ(log.events.size(), 4u) << "notifications off: the hub hears nothing";
  str->notifyEnabled = 1;
  EXPECT_EQ(str->erase(), Acad::eOk);
  EXPECT_EQ(log.events.back(), "erased");
  str->close();
  getTELKReact()->removeReactor(&log);
}

TEST_F(StringInDrawing, IdentityUnderBothNames) {
  // The class is registered under ZQACString and is also reachable under TELKString, each with its
  // own DXF name.
  EXPECT_STREQ(TELKString::desc()->name(), L"ZQACString");
  auto* legacy = dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(L"TELKString"));
  ASSERT_NE(legacy, nullptr);
  EXPECT_STREQ(legacy->dxfName(), L"TELKSTRING");
  EXPECT_STREQ(TELKString::desc()->dxfName(), L"ZQACSTRING");
  // The object made under the legacy name is owned here and freed when the test ends.
  std::unique_ptr<AcRxObject> made(legacy->create());
  auto* str = TELKString::cast(made.get());
  ASSERT_NE(str, nullptr) << "the legacy name builds the same class";
  GUID id{};
  EXPECT_EQ(str->getClassID(&id), Acad::eOk);
  // The class id must match this fixed GUID byte for byte.
  const GUID expected = {0x18D337F5, 0xDE19, 0x11D2, {0xB0, 0xB7, 0x00, 0x60, 0x08, 0x57, 0xEB, 0x90}};
  EXPECT_EQ(std::memcmp(&id, &expected, sizeof id), 0);
  EXPECT_EQ(TELKBase::cast(str), static_cast<TELKBase*>(str)) << "found through TELKBase's class list";
}

}  // namespace

namespace {

// The string being trimmed hands its identity to a piece: the id it leaves becomes the merge target and the
// piece is no longer waiting to be merged.
TEST_F(StringInDrawing, HandOverRecordsTheTrimTarget) {
  // handOverTo gives the database string's id to piece and answers eObjectToBeDeleted. It records
  // that id as trim_obj and takes piece out of trim_ents, leaving only str.
  auto* str = new TELKString;
  str->appendPoint(AcGePoint3d(0, 0, 0));
  str->appendPoint(AcGePoint3d(5, 0, 0));
  AcDbObjectId id = addToModelSpace(db_.get(), str);
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  auto* piece = new TELKString;
  piece->appendPoint(AcGePoint3d(0, 0, 0));
  piece->appendPoint(AcGePoint3d(2, 0, 0));
  // These statics are shared by every string, so this test sets them up as a trim would and then
  // checks that deleting str empties them again.
  TELKString::main_trim = str;
  TELKString::trim_ents.append(piece);
  TELKString::trim_ents.append(str);
  ASSERT_EQ(str->handOverTo(piece), Acad::eObjectToBeDeleted);
  EXPECT_EQ(TELKString::trim_obj, id);
  ASSERT_EQ(TELKString::trim_ents.length(), 1);
  EXPECT_EQ(TELKString::trim_ents.data[0], str);
  EXPECT_EQ(piece->objectId(), id);
  piece->close();
  delete str;  // leaves the bookkeeping as it goes
  EXPECT_EQ(TELKString::trim_ents.length(), 0);
  EXPECT_EQ(TELKString::main_trim, nullptr);
  EXPECT_TRUE(TELKString::trim_obj.isNull());
}

}  // namespace
