// Host hatches and block references in drawings: every member through both formats, and records another
// program may write with groups the classes do not keep, which stay proxies and are written back whole.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "CaseNames.h"
#include "DrawingRoundTrip.h"
#include "FuzzSeeds.h"
#include "HatchFixture.h"
#include "TELKString.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbHatch.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

// Copies the points into an array in the order given, so a loop's vertices keep the order the test
// writes them in.
AcGePoint2dArray ring(std::initializer_list<AcGePoint2d> pts) {
  AcGePoint2dArray a;
  for (const auto& p : pts) a.append(p);
  return a;
}
AcGeDoubleArray values(std::initializer_list<double> vs) {
  AcGeDoubleArray a;
  for (double v : vs) a.append(v);
  return a;
}

// Opens model space for write, appends the entity and closes both; the entity is closed, not
// deleted, because model space holds it once appended. Entities come back from entityIds() in the
// order this is called, which the tests below index by.
void append(AcDbDatabase* db, AcDbEntity* e) {
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(ms->appendAcDbEntity(e), Acad::eOk);
  e->close();
  ms->close();
}

// A user-defined hatch with a hole, a bulged edge and a seed; a solid one; a block reference to TREE.
void fill(AcDbDatabase* db, AcDbObjectId tree) {
  // The first hatch sets every member away from its default (a downward normal, an elevation,
  // associativity, a style, a seed) so that a format that drops any one of them fails a check on
  // reading.
  auto* lines = new AcDbHatch;
  lines->setPattern(AcDbHatch::kUserDefined, L"_USER");
  lines->setPatternSpace(0.75);
  lines->setPatternAngle(0.5);
  lines->setElevation(2.5);
  lines->setNormal(AcGeVector3d(0, 0, -1));
  lines->setAssociative(true);
  lines->setHatchStyle(1);
  // Loop type 0x40 with a bulge of 0.5 on the second edge only; the read-back test expects both
  // the type and b[1] == 0.5 unchanged.
  lines->appendLoop(0x40, ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), values({0, 0.5, 0, 0}));
  // An empty bulge array, which must come back empty rather than filled with zeros.
  lines->appendLoop(0, ring({{3, 3}, {7, 3}, {7, 7}}), AcGeDoubleArray());
  lines->appendSeedPoint(AcGePoint2d(1, 1));
  append(db, lines);
  auto* solid = new AcDbHatch;
  solid->setPattern(AcDbHatch::kPreDefined, L"SOLID");
  solid->appendLoop(0, ring({{20, 0}, {30, 0}, {25, 5}}), AcGeDoubleArray());
  append(db, solid);
  // Non-uniform scales, a rotation and a normal along y, all compared after the round trip. This
  // reference is appended third, so it is ids[2] on reading.
  auto* ref = new AcDbBlockReference(AcGePoint3d(4, 5, 6), tree);
  ref->setScaleFactors(AcGeScale3d(2, 3, 1));
  ref->setRotation(0.25);
  ref->setNormal(AcGeVector3d(0, 1, 0));
  append(db, ref);
}

// One format and drawing version per case; name also names the DXF file written for inspection.
struct FormatCase {
  const char* name;
  bool dxf;
  AcDb::AcDbDwgVersion version;
};

class HostFiling : public HatchTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(HostFiling, EveryMemberComesBack) {
  const AcDbObjectId tree = addBlock(db_.get(), L"TREE");
  fill(db_.get(), tree);
  const zqtest::RoundTrip trip = zqtest::roundTrip(
      db_.get(), GetParam().dxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, GetParam().version);
  // Written before the status is asserted, so the DXF text is on disk even when reading it back
  // fails.
  if (GetParam().dxf) std::ofstream(testOutput() + "/host_" + GetParam().name + ".dxf", std::ios::binary) << trip.bytes;
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  AcDbDatabase& read = *trip.back;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, read.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  // Hatch, solid hatch, block reference, in the order fill appended them.
  ASSERT_EQ(ids.size(), 3u);

  AcDbHatch* h = nullptr;
  ASSERT_EQ(acdbOpenObject(h, ids[0], AcDb::kForRead), Acad::eOk) << "read into the class, not a proxy";
  EXPECT_EQ(h->patternType(), AcDbHatch::kUserDefined);
  EXPECT_STREQ(h->patternName(), L"_USER");
  EXPECT_EQ(h->patternSpace(), 0.75);
  // The angle is compared within 1e-15, while space and elevation must come back exactly.
  EXPECT_NEAR(h->patternAngle(), 0.5, 1e-15);
  EXPECT_EQ(h->elevation(), 2.5);
  EXPECT_EQ(h->normal(), AcGeVector3d(0, 0, -1));
  EXPECT_TRUE(h->associative());
  EXPECT_EQ(h->hatchStyle(), 1);
  ASSERT_EQ(h->numLoops(), 2);
  Adesk::Int32 type = 0;
  AcGePoint2dArray v;
  AcGeDoubleArray b;
  ASSERT_EQ(h->getLoopAt(0, type, v, b), Acad::eOk);
  EXPECT_EQ(type, 0x40);
  ASSERT_EQ(v.length(), 4);
  EXPECT_EQ(v[2], AcGePoint2d(10, 10));
  ASSERT_EQ(b.length(), 4);
  EXPECT_EQ(b[1], 0.5);
  ASSERT_EQ(h->getLoopAt(1, type, v, b), Acad::eOk);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(v.length(), 3);
  EXPECT_EQ(b.length(), 0) << "a loop without bulges stays without";
  ASSERT_EQ(h->numSeedPoints(), 1);
  AcGePoint2d seed;
  ASSERT_EQ(h->getSeedPointAt(0, seed), Acad::eOk);
  EXPECT_EQ(seed, AcGePoint2d(1, 1));
  h->close();

  ASSERT_EQ(acdbOpenObject(h, ids[1], AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(h->patternType(), AcDbHatch::kPreDefined);
  EXPECT_STREQ(h->patternName(), L"SOLID");
  EXPECT_EQ(h->numLoops(), 1);
  h->close();

  // Ids differ between the written and the read database, so the block is looked up by name in the
  // read block table and the reference must point at that record.
  AcDbObjectId readTree;
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(read.getBlockTable(table, AcDb::kForRead), Acad::eOk);
  table->getAt(L"TREE", readTree);
  table->close();
  AcDbBlockReference* ref = nullptr;
  ASSERT_EQ(acdbOpenObject(ref, ids[2], AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(ref->blockTableRecord(), readTree);
  EXPECT_EQ(ref->position(), AcGePoint3d(4, 5, 6));
  EXPECT_EQ(ref->scaleFactors().sx, 2);
  EXPECT_EQ(ref->scaleFactors().sy, 3);
  EXPECT_EQ(ref->scaleFactors().sz, 1);
  EXPECT_NEAR(ref->rotation(), 0.25, 1e-15);
  EXPECT_EQ(ref->normal(), AcGeVector3d(0, 1, 0));
  ref->close();
}

// Both formats at the current version and at R14; zqtest::caseNames is the name generator for the
// four cases.
INSTANTIATE_TEST_SUITE_P(Formats, HostFiling,
                         ::testing::Values(FormatCase{"sdwg_current", false, AcDb::kDHL_CURRENT},
                                           FormatCase{"sdwg_r14", false, AcDb::kDHL_1014},
                                           FormatCase{"dxf_current", true, AcDb::kDHL_CURRENT},
                                           FormatCase{"dxf_r14", true, AcDb::kDHL_1014}),
                         zqtest::caseNames);

// An edge loop of every edge type, source objects, a dashed predefined pattern of two lines, double and a
// pixel size, through both formats.
AcDbHatch::Edge lineEdge(AcGePoint2d a, AcGePoint2d b) {
  AcDbHatch::Edge e;
  e.type = AcDbHatch::Edge::kLine;
  e.start = a, e.end = b;
  return e;
}

// Line, circular arc, spline, elliptic arc in that order, each starting where the last ended: (0,
// 0) to (10, 0) to (10, 4) to (0, 8) and back to (0, 0), so the four edges close one loop.
std::vector<AcDbHatch::Edge> everyEdgeType() {
  std::vector<AcDbHatch::Edge> edges{lineEdge({0, 0}, {10, 0})};
  AcDbHatch::Edge arc;  // clockwise, from (10, 0) up to (10, 4) around (10, 2)
  arc.type = AcDbHatch::Edge::kCirArc;
  arc.center.set(10, 2), arc.radius = 2, arc.startAngle = M_PI / 2, arc.endAngle = 3 * M_PI / 2, arc.ccw = false;
  edges.push_back(arc);
  AcDbHatch::Edge spline;  // a rational quadratic from (10, 4) to (0, 8) with fit points and tangents
  spline.type = AcDbHatch::Edge::kSpline;
  spline.degree = 2, spline.rational = true;
  spline.knots = values({0, 0, 0, 1, 1, 1});
  spline.controlPoints = ring({{10, 4}, {10, 8}, {0, 8}});
  spline.weights = values({1, 0.5, 1});
  spline.fitPoints = ring({{10, 4}, {0, 8}});
  // The tangents are set along with the fit points; only hasTangents and endTangent are compared
  // after reading.
  spline.hasTangents = true, spline.startTangent.set(0, 1), spline.endTangent.set(-1, 0);
  edges.push_back(spline);
  AcDbHatch::Edge ellipse;  // the left half of an ellipse around (0, 4), from (0, 8) down to (0, 0)
  ellipse.type = AcDbHatch::Edge::kEllArc;
  ellipse.center.set(0, 4), ellipse.majorAxis.set(0, 4), ellipse.minorRatio = 0.5;
  ellipse.startAngle = 0, ellipse.endAngle = M_PI;
  edges.push_back(ellipse);
  return edges;
}

// A hatch of that loop (its source: the given entity) and a triangle, with a dashed two-line pattern.
void appendEdgeHatch(AcDbDatabase* db, AcDbObjectId source) {
  auto* h = new AcDbHatch;
  h->setPattern(AcDbHatch::kPreDefined, L"ANSI37");
  h->setPatternSpace(2);
  h->setPatternDouble(true);
  h->setPixelSize(0.25);
  h->setAssociative(true);
  h->appendLoop(1, everyEdgeType());
  AcDbObjectIdArray sources;
  sources.append(source);
  // Ties loop 0 to the given entity; after reading, the source must be the read database's id of
  // that entity.
  h->setLoopSources(0, sources);
  h->appendLoop(0, ring({{2, 2}, {4, 2}, {4, 4}}), AcGeDoubleArray());
  // Two definition lines: the first has a dash, a gap and a zero-length entry, the second has no
  // dashes at all; the read-back test expects the empty list to stay empty.
  h->setPatternDefinition({{0.25, {1, 2}, {0.5, 1.5}, values({1, -0.5, 0})}, {1.25, {0, 0}, {-1, 0.5}, {}}});
  append(db, h);
}

TEST_P(HostFiling, EdgeLoopsAndPatternLinesComeBack) {
  const AcDbObjectId tree = addBlock(db_.get(), L"TREE");
  // The reference is appended before the hatch, so it is ids[0] after reading and is the id the
  // loop source must map to.
  auto* ref = new AcDbBlockReference(AcGePoint3d(0, 0, 0), tree);
  append(db_.get(), ref);
  appendEdgeHatch(db_.get(), ref->objectId());
  // The expected edges are rebuilt from the same function and compared member by member with what
  // is read.
  const std::vector<AcDbHatch::Edge> edges = everyEdgeType();
  const zqtest::RoundTrip trip = zqtest::roundTrip(
      db_.get(), GetParam().dxf ? zqtest::DrawingFormat::kDxf : zqtest::DrawingFormat::kSdwg, GetParam().version);
  if (GetParam().dxf)
    std::ofstream(testOutput() + "/edges_" + GetParam().name + ".dxf", std::ios::binary) << trip.bytes;
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, trip.back->modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  ASSERT_EQ(ids.size(), 2u);
  AcDbHatch* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, ids[1], AcDb::kForRead), Acad::eOk) << "read into the class, not a proxy";
  EXPECT_TRUE(back->patternDouble());
  EXPECT_EQ(back->pixelSize(), 0.25);
  ASSERT_EQ(back->numLoops(), 2);
  EXPECT_TRUE(back->isEdgeLoop(0));
  EXPECT_FALSE(back->isEdgeLoop(1));
  Adesk::Int32 type = 0;
  std::vector<AcDbHatch::Edge> got;
  ASSERT_EQ(back->getLoopAt(0, type, got), Acad::eOk);
  EXPECT_EQ(type, 1);
  ASSERT_EQ(got.size(), edges.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    const AcDbHatch::Edge &a = edges[i], &b = got[i];
    EXPECT_EQ(b.type, a.type);
    EXPECT_EQ(b.start, a.start);
    EXPECT_EQ(b.end, a.end);
    EXPECT_EQ(b.center, a.center);
    EXPECT_EQ(b.radius, a.radius);
    EXPECT_EQ(b.majorAxis, a.majorAxis);
    EXPECT_EQ(b.minorRatio, a.minorRatio);
    // Arc angles are compared within 1e-12; every other edge member must come back exactly.
    EXPECT_NEAR(b.startAngle, a.startAngle, 1e-12);
    EXPECT_NEAR(b.endAngle, a.endAngle, 1e-12);
    EXPECT_EQ(b.ccw, a.ccw);
    EXPECT_EQ(b.degree, a.degree);
    EXPECT_EQ(b.rational, a.rational);
    EXPECT_TRUE(b.knots == a.knots && b.controlPoints == a.controlPoints && b.weights == a.weights &&
                b.fitPoints == a.fitPoints);
    EXPECT_EQ(b.hasTangents, a.hasTangents);
    EXPECT_EQ(b.endTangent, a.endTangent);
  }
  AcDbObjectIdArray readSources;
  ASSERT_EQ(back->getLoopSources(0, readSources), Acad::eOk);
  ASSERT_EQ(readSources.length(), 1);
  EXPECT_EQ(readSources[0], ids[0]);
  const std::vector<AcDbHatch::PatternLine>& lines = back->patternDefinition();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(lines[0].angle, 0.25, 1e-12);
  EXPECT_EQ(lines[0].base, AcGePoint2d(1, 2));
  EXPECT_EQ(lines[0].offset, AcGeVector2d(0.5, 1.5));
  EXPECT_TRUE(lines[0].dashes == values({1, -0.5, 0}));
  EXPECT_TRUE(lines[1].dashes.isEmpty());
  back->close();
}

// A record as another program might write it: the drawing's DXF with one edit. Either the class keeps
// every group (it reads into the class) or the record stays a proxy and writing the drawing gives the
// edit back.
struct ForeignCase {
  const char* name;
  const char* from;  // text replaced (its first occurrence after the record's subclass marker)
  const char* to;
  bool hatch;  // the record edited: the user-defined hatch, else the block reference
  // Whether the edited record must read as a proxy (true) or into its class (false).
  bool proxy;
};

// Each case edits one spot of the written DXF text. Cases that replace a string with itself are
// controls: the untouched record must read into its class. The others either add groups the class
// must keep, or break the record (a loop count of 2 with one loop following, a block name with no
// such block), which must leave it a proxy.
std::vector<ForeignCase> foreignCases() {
  return {
      {"hatch_as_written", " 91\n", " 91\n", true, false},
      {"hatch_pixel_size", " 98\n", " 47\n0.5\n 98\n", true, false},
      {"hatch_gradient", " 98\n0\n",
       " 98\n0\n450\n1\n451\n0\n460\n0.0\n461\n0.0\n452\n0\n462\n1.0\n453\n1\n463\n0.0\n "
       "63\n5\n421\n255\n470\nLINEAR\n",
       true, false},
      {"hatch_gradient_colour_count_off", " 98\n0\n", " 98\n0\n450\n1\n453\n2\n463\n0.0\n470\nLINEAR\n", true, true},
      {"hatch_edge_loop_given_vertices", " 92\n66\n", " 92\n64\n", true, true},
      {"hatch_unknown_edge_type", " 92\n66\n 72\n0\n 73\n1\n 93\n3\n",
       " 92\n64\n 93\n1\n 72\n5\n 10\n0.0\n 20\n0.0\n 93\n3\n", true, true},
      {"hatch_source_objects_missing", " 97\n0\n", " 97\n1\n", true, true},
      {"hatch_polyline_not_flagged_closed", " 73\n1\n", " 73\n0\n", true, false},
      {"hatch_dashed_line", " 79\n0\n", " 79\n1\n 49\n0.5\n", true, false},
      {"hatch_double", " 77\n0\n", " 77\n1\n", true, false},
      {"hatch_loop_count", " 91\n1\n", " 91\n2\n", true, true},
      {"hatch_elevation_point_off_origin", " 10\n0.0\n", " 10\n1.0\n", true, true},
      {"insert_as_written", "  2\n", "  2\n", false, false},
      {"insert_attributes_follow", "  2\n", " 66\n1\n  2\n", false, true},
      {"insert_columns", " 10\n", " 70\n2\n 10\n", false, false},  // a multiple insert
      {"insert_unknown_block", "  2\nTREE\n", "  2\nBUSH\n", false, true},
  };
}

class ForeignRecords : public HatchTest, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignRecords, StayProxiesUnlessEveryGroupIsKept) {
  const ForeignCase& c = GetParam();
  const AcDbObjectId tree = addBlock(db_.get(), L"TREE");
  auto* h = new AcDbHatch;
  h->setPattern(AcDbHatch::kUserDefined, L"_USER");
  // Type 64 is 0x40, the same loop type the round trip test uses.
  h->appendLoop(64, ring({{0, 0}, {4, 0}, {4, 4}}), AcGeDoubleArray());
  append(db_.get(), h);
  append(db_.get(), new AcDbBlockReference(AcGePoint3d(1, 2, 0), tree));
  std::string text, why;
  ASSERT_EQ(AcDbDxfText::write(db_.get(), AcDb::kDHL_CURRENT, text, why), Acad::eOk) << why;
  // Searching from the subclass marker confines the edit to the chosen record, since the same
  // group text also occurs in other records of the file.
  const std::size_t marker = text.find(c.hatch ? "100\nAcDbHatch\n" : "100\nAcDbBlockReference\n");
  ASSERT_NE(marker, std::string::npos);
  const std::size_t at = text.find(c.from, marker);
  ASSERT_NE(at, std::string::npos) << c.from;
  text.replace(at, std::strlen(c.from), c.to);

  AcDbDatabase read(false, true);
  ASSERT_EQ(AcDbDxfText::read(&read, text, why), Acad::eOk) << why;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, read.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  ASSERT_EQ(ids.size(), 2u);
  AcDbObject* obj = nullptr;
  // The hatch was appended first, so it is ids[0]; the reference is ids[1].
  ASSERT_EQ(acdbOpenObject(obj, ids[c.hatch ? 0 : 1], AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(obj->isAProxy(), c.proxy);
  // A proxy is never a kind of the edited class, so this is the reverse of the proxy check.
  EXPECT_EQ(obj->isKindOf(c.hatch ? AcDbHatch::desc() : AcDbBlockReference::desc()), !c.proxy);
  obj->close();
  std::string again;
  // Writing the read drawing again must reproduce the edited text: a class read must have kept the
  // added groups, and a proxy must write back every group it was read with.
  ASSERT_EQ(AcDbDxfText::write(&read, AcDb::kDHL_CURRENT, again, why), Acad::eOk) << why;
  EXPECT_NE(again.find(c.to), std::string::npos) << "the record is written back with the edit";
}

INSTANTIATE_TEST_SUITE_P(Records, ForeignRecords, ::testing::ValuesIn(foreignCases()), zqtest::caseNames);

// What explode makes (host hatches of two families, a solid fill, block references of a symbol) saves and
// reads back into the classes.
TEST_F(HatchTest, ExplodedHatchesAndBlockReferencesAreSaved) {
  const AcDbObjectId tree = addBlock(db_.get(), L"TREE");
  TELKString str;
  for (const AcGePoint3d& p :
       {AcGePoint3d(0, 0, 0), AcGePoint3d(10, 0, 0), AcGePoint3d(10, 10, 0), AcGePoint3d(0, 10, 0)})
    str.appendPoint(p);
  str.styles.data[0].lineScale = AcGeScale2d(1, 3);
  TelkHatchStyle symbols;
  symbols.symbolId = tree;
  symbols.spacing1 = 2, symbols.spacing2 = 2, symbols.width = symbols.height = 1;
  TelkHatchStyle cross;
  cross.spacing1 = 1, cross.angle1 = 0.25, cross.spacing2 = 2, cross.angle2 = 1.25;
  TelkHatchStyle solid;
  solid.spacing1 = 0.001;
  AcArray<void*> made;
  // Three styles explode the same boundary into one array: a symbol grid, a two-angle family and a
  // style with a tiny first spacing.
  for (const TelkHatchStyle& s : {symbols, cross, solid}) {
    // A fresh copy of the boundary for each call, so each call starts from the same four points
    // whatever explodeHatching does with its argument.
    AcGePoint3dArray boundary = str.styles.data[0].points;
    ASSERT_EQ(TELKHatch("ANY", s).explodeHatching(made, boundary, &str, 0), Acad::eOk);
  }
  int refs = 0;
  for (void* e : made) {
    // cast gives null for anything other than a block reference, so this counts the symbol
    // placements among what explode made.
    refs += AcDbBlockReference::cast(static_cast<AcDbEntity*>(e)) != nullptr;
    append(db_.get(), static_cast<AcDbEntity*>(e));
  }
  ASSERT_GT(refs, 0);
  // Everything that is not a reference must be hatches: three of them.
  ASSERT_EQ(made.length() - refs, 3) << "two families and a solid fill";
  const zqtest::RoundTrip trip = zqtest::roundTrip(db_.get(), zqtest::DrawingFormat::kDxf, AcDb::kDHL_CURRENT);
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  const std::string& text = trip.bytes;
  std::ofstream(testOutput() + "/exploded.dxf", std::ios::binary) << text;
  // The families were made without a pattern name; other programs take them by the conventional one.
  auto occurrences = [&text](const std::string& s) {
    int n = 0;
    for (std::size_t at = text.find(s); at != std::string::npos; at = text.find(s, at + 1)) ++n;
    return n;
  };
  // The record head of a hatch at the origin with the +z normal, named _USER; the two families
  // must both be written under that name.
  EXPECT_EQ(occurrences("AcDbHatch\n 10\n0.0\n 20\n0.0\n 30\n0.0\n210\n0.0\n220\n0.0\n230\n1.0\n  2\n_USER\n"), 2);
  EXPECT_EQ(occurrences("  2\nSOLID\n"), 1);
  EXPECT_EQ(occurrences(" 76\n0\n"), 2) << "user-defined";
  AcDbDatabase& read = *trip.back;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, read.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  const std::vector<AcDbObjectId> ids = ms->entityIds();
  ms->close();
  // Every exploded entity is read back, and none as a proxy.
  ASSERT_EQ(static_cast<int>(ids.size()), made.length());
  int readRefs = 0;
  for (const AcDbObjectId& id : ids) {
    AcDbEntity* e = nullptr;
    ASSERT_EQ(acdbOpenObject(e, id, AcDb::kForRead), Acad::eOk);
    EXPECT_FALSE(e->isAProxy());
    readRefs += AcDbBlockReference::cast(e) != nullptr;
    e->close();
  }
  EXPECT_EQ(readRefs, refs);
}

// A DWG record whose loop count is negative, or larger than what follows, leaves the hatch as it was.
TEST(HostHatchDwg, ABadLoopCountLeavesTheHatchAsItWas) {
  // -1 is negative; 5 is more loops than follow, since the record ends right after the count.
  for (Adesk::Int32 count : {-1, 5}) {
    SCOPED_TRACE(count);
    AcDbHatch h;
    h.appendLoop(0, ring({{0, 0}, {1, 0}, {1, 1}}), AcGeDoubleArray());
    MemoryDwgFiler f(AcDb::kCopyFiler);
    // Only the entity base fields are written by the class; the hatch's own fields are then
    // written by hand in the order dwgInFields reads them: elevation, normal, a flag, pattern
    // type, name, space, angle, a 16-bit value and the loop count.
    ASSERT_EQ(h.AcDbEntity::dwgOutFields(&f), Acad::eOk);
    f.writeDouble(7);  // elevation
    f.writePoint3d(AcGePoint3d(0, 0, 1));
    f.writeBool(false);
    f.writeInt16(AcDbHatch::kUserDefined);
    f.writeString(L"_USER");
    f.writeDouble(1);
    f.writeDouble(0);
    f.writeInt16(0);
    f.writeInt32(count);
    // Rewinds so dwgInFields reads the record from its start.
    f.seek(0, AcDb::kSeekFromStart);
    EXPECT_NE(h.dwgInFields(&f), Acad::eOk);
    // None of the fields read before the bad count are applied: the elevation stays 0 rather than
    // 7 and the type stays kPreDefined, so the hatch only changes once the whole record has been
    // read.
    EXPECT_EQ(h.numLoops(), 1);
    EXPECT_EQ(h.elevation(), 0);
    EXPECT_EQ(h.patternType(), AcDbHatch::kPreDefined);
  }
}

// A record of the layout before edge loops (it ends after the seeds) reads as it did.
TEST(HostHatchDwg, TheOlderLayoutReads) {
  AcDbHatch h;
  MemoryDwgFiler f(AcDb::kCopyFiler);
  ASSERT_EQ(h.AcDbEntity::dwgOutFields(&f), Acad::eOk);
  f.writeDouble(7);  // elevation
  f.writePoint3d(AcGePoint3d(0, 0, 1));
  f.writeBool(true);
  f.writeInt16(AcDbHatch::kUserDefined);
  f.writeString(L"_USER");
  f.writeDouble(0.5);
  f.writeDouble(0.25);
  f.writeInt16(1);
  // A loop is its type, a vertex count, the vertices, a bulge count and the bulges; the vertices
  // are written as 2D vectors and read back as points.
  f.writeInt32(1);  // one loop: a triangle with a bulge
  f.writeInt32(0x40);
  f.writeInt32(3);
  for (const AcGeVector2d& v : {AcGeVector2d(0, 0), AcGeVector2d(4, 0), AcGeVector2d(4, 4)}) f.writeVector2d(v);
  f.writeInt32(3);
  for (double b : {0.0, 0.5, 0.0}) f.writeDouble(b);
  // The record ends after the seed count, with no edge-loop or pattern-definition data; reading
  // must then leave the double flag off and the definition empty.
  f.writeInt32(0);  // no seeds
  f.seek(0, AcDb::kSeekFromStart);
  ASSERT_EQ(h.dwgInFields(&f), Acad::eOk);
  EXPECT_EQ(h.elevation(), 7);
  EXPECT_EQ(h.patternSpace(), 0.5);
  ASSERT_EQ(h.numLoops(), 1);
  EXPECT_FALSE(h.isEdgeLoop(0));
  Adesk::Int32 type = 0;
  AcGePoint2dArray v;
  AcGeDoubleArray b;
  ASSERT_EQ(h.getLoopAt(0, type, v, b), Acad::eOk);
  EXPECT_EQ(type, 0x40);
  EXPECT_EQ(v.length(), 3);
  EXPECT_EQ(b[1], 0.5);
  EXPECT_FALSE(h.patternDouble());
  EXPECT_TRUE(h.patternDefinition().empty());
}

// The seeds of the fuzz targets: a drawing with both classes, an edge-loop hatch among them (rewritten by
// tools/regenerate.sh).
TEST_F(HatchTest, HostEntitySeedsReadIntoTheClasses) {
  // Only when regenerating: fill adds hatch, solid hatch and reference, and the edge hatch is
  // appended fourth with the reference (the last entity so far) as its loop source. This order
  // makes index 2 the only block reference checked below.
  if (zqtest::regenerating()) {
    fill(db_.get(), addBlock(db_.get(), L"TREE"));
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db_->modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const AcDbObjectId ref = ms->entityIds().back();
    ms->close();
    appendEdgeHatch(db_.get(), ref);
    std::string why;
    ASSERT_TRUE(zqtest::writeSeeds(db_.get(), "host_hatch_insert", AcDb::kDHL_CURRENT, why)) << why;
  }
  for (const char* file : {"sdwg/host_hatch_insert.sdwg", "dxf/host_hatch_insert.dxf"}) {
    SCOPED_TRACE(file);
    const std::string bytes = zqtest::readSeed(file);
    ASSERT_FALSE(bytes.empty());
    AcDbDatabase db(false, true);
    std::string why;
    // The seed's directory prefix picks the DXF or the DWG container reader.
    const bool dxf = std::string(file).starts_with("dxf");
    ASSERT_EQ(dxf ? AcDbDxfText::read(&db, bytes, why) : AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    const std::vector<AcDbObjectId> ids = ms->entityIds();
    ms->close();
    // Four entities, as appended when the seeds were written; each must read into its class rather
    // than a proxy.
    ASSERT_EQ(ids.size(), 4u);
    for (std::size_t i = 0; i < ids.size(); ++i) {
      AcDbEntity* e = nullptr;
      ASSERT_EQ(acdbOpenObject(e, ids[i], AcDb::kForRead), Acad::eOk);
      EXPECT_TRUE(e->isKindOf(i != 2 ? AcDbHatch::desc() : AcDbBlockReference::desc())) << i;
      e->close();
    }
  }
}

}  // namespace
