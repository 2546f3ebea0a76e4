// The cross section's drawing (runs, gaps, null levels, colours and linetypes, the label, dragging), its
// frame and the queries on its drawn lines (extents, snaps, intersections), grips, transforms, explode and
// the listing.
#include <cmath>

#include "CaseNames.h"
#include "EntityRegen.h"
#include "XSectionFixture.h"
#include "db/AcDbExtents.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/acutPrintf.h"
#include "ed/EditCommands.h"
#include "ed/GripCommands.h"

using namespace xsectiontest;

namespace {

// Adds helpers to the shared section fixture for the drawing tests: a one-model data object, a
// draw routed through the regen recorder, a polyline filter and a colour setter.
class XSectionDraw : public XSectionTest {
 protected:
  // A data object "ONE" with one model (prefix E) holding points at chainage 0.
  AcDbObjectId oneModel(const std::vector<Pt>& points) {
    auto* data = new TELKXSecData;
    data->setModel("EXIST", "Existing ground", 'E');
    data->setChainage(0);
    // Each point goes in with its plan position, its offset and the string "EG"; the braces in the
    // tests give offset, level and, where present, a flag.
    for (const Pt& p : points) data->addPoint(planPoint(p), p.offset, "EG");
    // EXPECT rather than ASSERT, because an ASSERT cannot return early from a function that
    // returns an id.
    EXPECT_EQ(TELKXSecData::addData(data, "ONE", db_.get()), Acad::eOk);
    // The id is read while the object is still open; after close the pointer must not be used.
    const AcDbObjectId id = data->objectId();
    data->close();
    return id;
  }
  // Draws the section as the host does (fresh recorder; dragging when asked).
  std::vector<gistub::Primitive> draw(AcDbObjectId id, bool dragging = false) {
    // Opened for read only: drawing may rebuild the cached lines but writes nothing to the
    // section's record.
    TELKXSection* s = open<TELKXSection>(id);
    gitest::RegenOptions options;
    options.dragging = dragging;
    // A single plan view; the world log is the one the tests inspect, with the dragging flag
    // passed through to the host options.
    gitest::RegenResult r = gitest::regen(s, {gistub::View::plan()}, options);
    s->close();
    return r.world;
  }
  // Keeps the polylines in drawn order, so index 0 is the first drawn run or model line and its
  // marker is 1.
  static std::vector<gistub::Primitive> polylines(const std::vector<gistub::Primitive>& log) {
    std::vector<gistub::Primitive> out;
    for (const auto& p : log)
      if (p.kind == gistub::Kind::kPolyline) out.push_back(p);
    return out;
  }
  // Sets the section's own colour index; 256 is ByLayer, which the colour cases set against a
  // fixed index such as 5.
  void setColour(AcDbObjectId id, Adesk::UInt16 colour) {
    TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
    s->setColorIndex(colour);
    s->close();
  }
};

// Section points in the plain frame at origin (100, 50, 0), datum 0, scale 1.
AcGePoint3d plain(double offset, double level) { return AcGePoint3d(100 + offset, 50 + level, 0); }

}  // namespace

TEST_F(XSectionDraw, FlagsSplitTheRunsAndNullLevelsAreLeftOut) {
  // Flags 0, 1, 0, 2, 0: vertices 1 and 2, then 4 and 5; the -999 level of the last drops without a break.
  const AcDbObjectId data = oneModel({{0, 1}, {1, 2, 1}, {2, 3}, {3, 4, 2}, {4, 5}, {5, -999}, {6, 7}});
  const AcDbObjectId id = addSection(data, makeStyle(), 0);
  const auto lines = polylines(draw(id));
  // Two runs from one model line: the flags split it, the null level does not.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].model, (std::vector<AcGePoint3d>{plain(0, 1), plain(1, 2)}));
  EXPECT_EQ(lines[1].model, (std::vector<AcGePoint3d>{plain(3, 4), plain(4, 5), plain(6, 7)}));
  // Markers start at 1 for the first line; the label test relies on the next free number.
  EXPECT_EQ(lines[0].traits.marker, 1);

  // Grips and the exploded polyline keep every vertex, the null level too.
  EXPECT_EQ(edstub::gripPointsOf(id).length(), 1) << "a line not drawn while dragging has no grips";
  AcDbVoidPtrArray pieces;
  TELKXSection* s = open<TELKXSection>(id);
  // Explode works on the whole model line, not the drawn runs, so one piece comes back.
  ASSERT_EQ(s->explode(pieces), Acad::eOk);
  s->close();
  ASSERT_EQ(pieces.length(), 1);
  // Explode hands the new polyline to the caller, which deletes it once checked.
  auto* pl = static_cast<AcDbPolyline*>(pieces[0]);
  EXPECT_EQ(pl->numVerts(), 7u);
  AcGePoint3d p;
  // Vertex 5 is the null-level point, kept in place with its -999 level.
  pl->getPointAt(5, p);
  EXPECT_EQ(p, plain(5, -999));
  delete pl;

  // The extents leave the null level out, as the drawing does.
  s = open<TELKXSection>(id);
  AcDbExtents ext;
  ASSERT_EQ(s->getGeomExtents(ext), Acad::eOk);
  s->close();
  // With the null level included the minimum would drop to y = 50 − 999; here it stays (100, 51)
  // and the maximum is (106, 57).
  EXPECT_EQ(ext.minPoint(), plain(0, 1));
  EXPECT_EQ(ext.maxPoint(), plain(6, 7));
}

// One colour case: whether the section has a style, the section's own colour, and the expected
// colours per model in drawn and exploded order.
struct ColourCase {
  std::string name;
  bool withStyle;
  Adesk::UInt16 sectionColour;
  std::vector<Adesk::UInt16> drawn;     // per model E, D
  std::vector<Adesk::UInt16> exploded;  // per model E, D
};
class XSectionColours : public XSectionDraw, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(XSectionColours, DrawingAndExplodeKeepTheirOwnColourRules) {
  const AcDbObjectId data = makeData();
  // The style is optional; a null id gives a section with no style and its built-in colours.
  const AcDbObjectId id = addSection(data, GetParam().withStyle ? makeStyle() : AcDbObjectId(), 10);
  setColour(id, GetParam().sectionColour);
  std::vector<Adesk::UInt16> drawn;
  for (const auto& p : polylines(draw(id))) drawn.push_back(p.traits.color);
  EXPECT_EQ(drawn, GetParam().drawn);
  AcDbVoidPtrArray pieces;
  TELKXSection* s = open<TELKXSection>(id);
  ASSERT_EQ(s->explode(pieces), Acad::eOk);
  s->close();
  std::vector<Adesk::UInt16> exploded;
  // Every piece is taken as a polyline and deleted after its colour is read.
  for (int i = 0; i < pieces.length(); ++i) {
    auto* pl = static_cast<AcDbPolyline*>(pieces[i]);
    exploded.push_back(pl->colorIndex());
    delete pl;
  }
  EXPECT_EQ(exploded, GetParam().exploded);
}

// The cases pin two rules, e.g. with a style and section colour 5 both models draw in 5, yet
// explode gives model E its style colour 3; with ByLayer the style's 3 shows only in the drawing.
INSTANTIATE_TEST_SUITE_P(Colours, XSectionColours,
                         ::testing::Values(ColourCase{"StyleByLayerSection", true, 256, {3, 256}, {256, 256}},
                                           ColourCase{"StyleColour5Section", true, 5, {5, 5}, {3, 5}},
                                           ColourCase{"NoStyleByLayerSection", false, 256, {256, 1}, {256, 256}},
                                           ColourCase{"NoStyleColour5Section", false, 5, {5, 5}, {5, 1}}),
                         zqtest::caseNames);

TEST_F(XSectionDraw, TheLabelHasItsOwnMarkerAndEndsWithANewline) {
  const AcDbObjectId id = addSection(makeData(), makeStyle(), 10);
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // Scale 2 shows that the label's position and height do not follow the section's scale.
  s->setScale(2);
  s->close();
  const auto log = draw(id);
  const gistub::Primitive* label = nullptr;
  for (const auto& p : log)
    if (p.kind == gistub::Kind::kText) label = &p;
  ASSERT_NE(label, nullptr);
  // The chainage 10 is printed to two decimals, and the trailing newline is part of the string.
  EXPECT_EQ(label->text, L"Chainage   10.00\n");
  EXPECT_EQ(label->traits.marker, 3) << "past both lines' markers 1 and 2";
  // The label sits 15 left of and 1.5 below the origin (100, 50).
  EXPECT_EQ(label->points.at(0), AcGePoint3d(85, 48.5, 0)) << "placed in drawing units, not scaled";
  EXPECT_EQ(label->height, 3.0);
}

TEST_F(XSectionDraw, DraggingDrawsOnlyTheLinesMarkedForIt) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  const AcDbObjectId id = addSection(data, style, 10);
  // A full draw first builds the cached lines; the dragging draw uses what it built.
  draw(id);  // builds the lines
  // With the fixture's style, one of the two lines is marked for drawing while dragging.
  EXPECT_EQ(polylines(draw(id, true)).size(), 1u) << "only the design line is drawn while dragging";

  TELKXSectionStyle* st = open<TELKXSectionStyle>(style, AcDb::kForWrite);
  // The style's line entries are edited on a copy and written back as a whole.
  ArrayClass<TELKXSectionStyle::line> lines = st->getAllStyles();
  // Entry 1 is the one whose flag kept its line drawn while dragging; clearing it leaves no line
  // for the drag.
  lines[1].flag = 0;
  st->setAllStyles(lines);
  st->close();
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // The same chainage value still marks the lines for rebuilding, so the next draw picks up the
  // new flags.
  s->setChainage(10);  // marks the lines for rebuilding
  s->close();
  draw(id);
  const auto dragged = draw(id, true);
  EXPECT_TRUE(polylines(dragged).empty());
  // Only the label is left while dragging.
  ASSERT_EQ(dragged.size(), 1u);
  EXPECT_EQ(dragged[0].kind, gistub::Kind::kText);

  s = open<TELKXSection>(id, AcDb::kForWrite);
  // The override makes a dragging draw behave as a full one.
  s->setIgnoreDragging();
  s->close();
  EXPECT_EQ(polylines(draw(id, true)).size(), 2u) << "ignoreDragging draws in full";
}

// ---- frame, snaps, intersections ----

TEST_F(XSectionDraw, TheEcsIsTheInverseOfTheFrame) {
  const AcDbObjectId id = addSection(makeData(), makeStyle(), 10, AcGePoint3d(5, 6, 7));
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // A tilted normal, so the round trip also covers rotation, not just scale and offset.
  s->setNormal(AcGeVector3d(1, -2, 0.5).normal());
  s->setScale(3);
  s->setVertE(4);
  s->setDatm(2);
  s->close();
  s = open<TELKXSection>(id);
  AcGeMatrix3d ecs;
  s->getECS(ecs);
  // The ECS times the section frame gives the identity, so each undoes the other.
  EXPECT_TRUE((ecs * s->sectionMatrix()).isEqualTo(AcGeMatrix3d()));
  // A drawn point goes back to (offset, exaggerated height) divided by the scale.
  const AcGePoint3d drawn = s->toDrawing(s->sectionMatrix(), AcGePoint2d(10, 10));
  const AcGePoint3d back = AcGePoint3d(drawn).transformBy(ecs);
  // The 32 matches (10 − datum 2) × exaggeration 4, and the offset 10 comes back unchanged.
  EXPECT_TRUE(back.isEqualTo(AcGePoint3d(10, 32, 0)));
  s->close();
}

TEST_F(XSectionDraw, SnapsAndIntersectionsFindTheDrawnLinesUnderATiltedNormal) {
  const AcDbObjectId id = addSection(makeData(), makeStyle(), 10, AcGePoint3d(5, 6, 7));
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // The normal is tilted 45° about the x axis, so drawn points leave the XY plane.
  s->setNormal(AcGeVector3d(0, -1, 1).normal());
  s->setScale(2);
  s->setVertE(3);
  s->close();
  // Lines are drawn before snapping; the snaps are checked against these drawn points.
  const auto lines = polylines(draw(id));
  ASSERT_EQ(lines.size(), 2u);
  s = open<TELKXSection>(id);
  // Marker n picks lines[n − 1], matching the order in which the lines are drawn.
  for (int marker : {1, 2}) {
    AcGePoint3dArray snaps;
    // The pick point is the line's first drawn vertex; end snaps return the ends of each segment
    // of the marked line.
    ASSERT_EQ(edstub::snapQuery(*s, AcDb::kOsModeEnd, marker, lines[marker - 1].model.front(), snaps), Acad::eOk);
    // Every segment's ends: each drawn vertex is among them and each of them is a drawn vertex.
    const std::vector<AcGePoint3d>& drawn = lines[marker - 1].model;
    // The tilt brings in rounding, so points are compared within 1e-9.
    auto near = [](const AcGePoint3d& a, const AcGePoint3d& b) { return a.isEqualTo(b, AcGeTol(1e-9, 1e-9)); };
    for (const AcGePoint3d& v : drawn) {
      bool found = false;
      for (int k = 0; k < snaps.length(); ++k) found = found || near(snaps[k], v);
      EXPECT_TRUE(found) << marker;
    }
    // The reverse check: no snap point lies off the drawn vertices.
    for (int k = 0; k < snaps.length(); ++k) {
      bool found = false;
      for (const AcGePoint3d& v : drawn) found = found || near(snaps[k], v);
      EXPECT_TRUE(found) << marker << " " << k;
    }
  }
  AcGePoint3dArray none;
  EXPECT_EQ(edstub::snapQuery(*s, AcDb::kOsModeEnd, 3, lines[0].model.front(), none), Acad::eOk);
  EXPECT_EQ(none.length(), 0) << "the label's marker names no line";

  // A line through the first vertex of the design line meets it there.
  const AcGePoint3d at = lines[1].model[1];
  // A horizontal line two units long, centred on the chosen vertex.
  AcDbLine cross(at - AcGeVector3d(1, 0, 0), at + AcGeVector3d(1, 0, 0));
  AcGePoint3dArray hits;
  // The trailing 2 is this entity's marker, so only the design line is tested for hits.
  ASSERT_EQ(s->intersectWith(&cross, AcDb::kOnBothOperands, hits, 2), Acad::eOk);
  ASSERT_GE(hits.length(), 1);
  EXPECT_TRUE(hits[0].isEqualTo(at, AcGeTol(1e-9, 1e-9)));
  s->close();
}

// ---- transforms and grips ----

TEST_F(XSectionDraw, OnlyTheMasterMovesAndScales) {
  const AcDbObjectId data = makeData(), style = makeStyle();
  // Both sections sit at the same chainage of the same data; the first added is the master.
  const AcDbObjectId master = addSection(data, style, 10, AcGePoint3d(10, 0, 0));
  const AcDbObjectId other = addSection(data, style, 10, AcGePoint3d(10, 0, 0));
  // Doubling about (0, 5, 0) takes the origin (10, 0, 0) to (0, 5) + 2 × (10, −5) = (20, −5, 0).
  const AcGeMatrix3d doubling = AcGeMatrix3d::scaling(2, AcGePoint3d(0, 5, 0));
  ASSERT_EQ(edstub::transformCommand(L"SCALE", master, doubling), Acad::eOk);
  ASSERT_EQ(edstub::transformCommand(L"SCALE", other, doubling), Acad::eOk);
  TELKXSection* s = open<TELKXSection>(master);
  EXPECT_EQ(s->getScale(), 2);
  EXPECT_EQ(s->getOrigin(), AcGePoint3d(20, -5, 0));
  // The normal stays (0, 0, 1); the scale factor goes into the section's scale, not its
  // orientation.
  EXPECT_EQ(s->getNormal(), AcGeVector3d(0, 0, 1));
  s->close();
  s = open<TELKXSection>(other);
  // The non-master section ignores the transform and keeps its scale and origin.
  EXPECT_EQ(s->getScale(), 1);
  EXPECT_EQ(s->getOrigin(), AcGePoint3d(10, 0, 0));
  // A transformed copy has no id: it counts as master and moves.
  AcDbEntity* copy = nullptr;
  // The copy has no id yet, so it counts as master and the translation applies.
  ASSERT_EQ(s->getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(1, 1, 0)), copy), Acad::eOk);
  s->close();
  ASSERT_NE(copy, nullptr);
  // (10, 0, 0) moved by (1, 1, 0) gives (11, 1, 0).
  EXPECT_EQ(TELKXSection::cast(copy)->getOrigin(), AcGePoint3d(11, 1, 0));
  // The transformed copy belongs to the caller.
  delete copy;
  EXPECT_EQ(edstub::gripPointsOf(other).length(), 0) << "a section that is not the master has no grips";
}

TEST_F(XSectionDraw, GripsMoveTheOriginAndWriteVerticesIntoTheData) {
  const AcDbObjectId data = makeData();
  const AcDbObjectId id = addSection(data, makeStyle(), 10);
  // The vertex grips come from the lines built by this draw.
  draw(id);
  const AcGePoint3dArray grips = edstub::gripPointsOf(id);
  // Grip 0 is the origin, and grip k ≥ 1 is vertex k − 1 of the design line.
  ASSERT_EQ(grips.length(), 1 + 4) << "the origin and the design line's vertices";
  EXPECT_EQ(grips[0], AcGePoint3d(100, 50, 0));
  // Grip 2 is the design line's second vertex, at offset −4 and level 8.
  EXPECT_EQ(grips[2], plain(-4, 8));

  AcDbIntArray origin;
  origin.append(0);
  // Moving grip 0 shifts only the origin: (100, 50) + (1, 2) = (101, 52).
  ASSERT_EQ(edstub::gripEdit(id, origin, AcGeVector3d(1, 2, 0)), Acad::eOk);
  TELKXSection* s = open<TELKXSection>(id);
  EXPECT_EQ(s->getOrigin(), AcGePoint3d(101, 52, 0));
  s->close();

  TELKXSecData* d = open<TELKXSecData>(data);
  // The chainage's version goes up by one for each write of its points.
  const int before = d->chainageVersion(10);
  d->close();
  AcDbIntArray vertex;
  vertex.append(2);  // the design line's second vertex, (-4, 8)
  // With scale 1, exaggeration 1 and datum 0, (−4, 8) moved by (0.5, −1) becomes offset −3.5 and
  // level 7.
  ASSERT_EQ(edstub::gripEdit(id, vertex, AcGeVector3d(0.5, -1, 0)), Acad::eOk);
  d = open<TELKXSecData>(data);
  EXPECT_EQ(d->chainageVersion(10), before + 1);
  // Model index 1 is the design model and point index 1 the vertex that was moved.
  const XSecPoint& moved = (*d->getChainage(10))[1][1];
  EXPECT_DOUBLE_EQ(moved.offset, -3.5);
  EXPECT_DOUBLE_EQ(moved.point.z, 7);
  d->close();
  s = open<TELKXSection>(id);
  // The write into the data marks the section for rebuilding.
  EXPECT_TRUE(s->needsUpdate());
  s->close();
}

TEST_F(XSectionDraw, AFlatFrameRefusesVertexMoves) {
  const AcDbObjectId data = makeData();
  const AcDbObjectId id = addSection(data, makeStyle(), 10);
  draw(id);
  TELKXSection* s = open<TELKXSection>(id, AcDb::kForWrite);
  // An exaggeration of 0 flattens the frame, so a drawn point cannot be mapped back to a level.
  s->setVertE(0);
  AcDbIntArray vertex;
  vertex.append(2);
  // The vertex move is refused before anything changes.
  EXPECT_EQ(s->moveGripPointsAt(vertex, AcGeVector3d(1, 1, 0)), Acad::eInvalidInput);
  EXPECT_EQ(s->cachedLines()[1].vertices[1], AcGePoint2d(-4, 8));
  AcDbIntArray origin;
  origin.append(0);
  // The origin grip does not depend on the exaggeration.
  EXPECT_EQ(s->moveGripPointsAt(origin, AcGeVector3d(1, 1, 0)), Acad::eOk) << "the origin still moves";
  EXPECT_EQ(s->getOrigin(), AcGePoint3d(101, 51, 0));
  s->close();
}

// ---- listing ----

TEST_F(XSectionDraw, TheListingShowsTheSectionAndItsStyledModels) {
  const AcDbObjectId id = addSection(makeData(), makeStyle(), 10);
  // Clears the captured printf output so that only the listing is searched.
  acutPrintfClear();
  TELKXSection* s = open<TELKXSection>(id);
  s->list();
  s->close();
  const std::wstring out = acutPrintfOutput();
  // Each piece must appear somewhere in the output, which checks content rather than the full
  // layout.
  for (const wchar_t* expected :
       {L"ZQ Model : SECTIONS\n", L"Vertical Exaggeration : 1", L"Reference Model : DESIGN\n",
        L"Reference String : CL01\n", L"\nModel EXIST\n", L"Prefix D\n", L"X, Y, Z, Offset, String Cut\n", L" DS01\n"})
    EXPECT_NE(out.find(expected), std::wstring::npos) << std::wstring(expected);
  EXPECT_EQ(out.find(L"Skewed"), std::wstring::npos);
}
