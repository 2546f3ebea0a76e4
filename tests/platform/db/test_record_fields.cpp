// The host records described as one table of rows: the DXF groups of a record's subclass read as the rows
// say (keyed, counted, repeated, once-only), and a record refused is left as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbArc.h"
#include "db/AcDbCircle.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHatch.h"
#include "db/AcDbLine.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbSpline.h"
#include "db/AcDbText.h"

namespace {

// Each helper builds one group. A real fills v[0], an integer fills i, and text fills s. A point
// fills v[0..2] plus dims, where 2 marks a 2-D point such as a light polyline vertex.
AcDbDxfValue real(int code, double d) {
  AcDbDxfValue v(code);
  v.v[0] = d;
  return v;
}
AcDbDxfValue integer(int code, Adesk::Int64 i) {
  AcDbDxfValue v(code);
  v.i = i;
  return v;
}
AcDbDxfValue point(int code, double x, double y, double z = 0.0, int dims = 3) {
  AcDbDxfValue v(code);
  v.v[0] = x, v.v[1] = y, v.v[2] = z;
  v.dims = dims;
  return v;
}
AcDbDxfValue text(int code, const wchar_t* s) {
  AcDbDxfValue v(code);
  v.s = s;
  return v;
}
using Groups = std::vector<AcDbDxfValue>;

// Each sample returns a new entity that the test deletes once it finishes.
AcDbEntity* sampleLine() { return new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6)); }
// The normal +Y and thickness 3 differ from the defaults. A read that omits both groups therefore
// shows up as neither being written afterwards.
AcDbEntity* sampleCircle() {
  auto* c = new AcDbCircle(AcGePoint3d(0, 0, 0), AcGeVector3d(0, 1, 0), 2.0);
  c->setThickness(3.0);
  return c;
}
AcDbEntity* sampleArc() { return new AcDbArc(AcGePoint3d(1, 1, 0), 2.0, 0.0, 1.0); }
AcDbEntity* sampleText() { return new AcDbText(AcGePoint3d(1, 2, 0), L"abc", AcDbObjectId::kNull, 2.5, 0.0); }
// The first vertex gets bulge 0.5, the second widths 1 and 2. These are the values
// kPolylineVertices repeats, so reading them back writes the same groups.
AcDbEntity* samplePolyline() {
  auto* p = new AcDbPolyline;
  p->addVertexAt(0, AcGePoint2d(0, 0), 0.5);
  p->addVertexAt(1, AcGePoint2d(3, 4), 0.0, 1.0, 2.0);
  return p;
}
// A degree-1 spline with two control points needs 2 + 1 + 1 = 4 knots: 0, 0, 1, 1. The weights
// array is empty.
AcDbEntity* sampleSpline() {
  AcGePoint3dArray control;
  control.append(AcGePoint3d(0, 0, 0));
  control.append(AcGePoint3d(5, 5, 0));
  AcGeDoubleArray knots;
  for (double k : {0.0, 0.0, 1.0, 1.0}) knots.append(k);
  return new AcDbSpline(1, false, false, false, control, knots, AcGeDoubleArray());
}
// A single loop of three points with loop flag 1 and no bulges.
AcDbEntity* sampleHatch() {
  auto* h = new AcDbHatch;
  AcGePoint2dArray pts;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(4, 0), AcGePoint2d(4, 3)}) pts.append(p);
  h->appendLoop(1, pts, AcGeDoubleArray());
  return h;
}
AcDbEntity* sample3dPolyline() {
  AcGePoint3dArray pts;
  pts.append(AcGePoint3d(0, 0, 1));
  pts.append(AcGePoint3d(2, 3, 4));
  return new AcDb3dPolyline(AcDb::k3dSimplePoly, pts);
}

// The sub-records of a 3-D polyline: one VERTEX per point given, then SEQEND.
Groups polylineRecords(std::vector<Groups> vertices) {
  Groups out;
  for (const Groups& v : vertices) {
    out.push_back(text(0, L"VERTEX"));
    for (const wchar_t* m : {L"AcDbEntity", L"AcDbVertex", L"AcDb3dPolylineVertex"}) out.push_back(text(100, m));
    out.insert(out.end(), v.begin(), v.end());
  }
  out.push_back(text(0, L"SEQEND"));
  out.push_back(text(100, L"AcDbEntity"));
  return out;
}
// a is taken by value, so neither argument is changed.
Groups join(Groups a, const Groups& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// status is what dxfInFields must return for groups. written is compared against what the record
// writes after the subclass marker once the read is done.
struct FieldCase {
  const char* name;
  AcDbEntity* (*make)();
  const wchar_t* subclass;
  Groups groups;  // the subclass's groups read into the sample
  Acad::ErrorStatus status;
  Groups written;  // the groups the record then writes; empty: those it wrote before (left as it was)
};

// The groups rec writes after its subclass marker.
Groups subclassGroups(const AcDbEntity* rec, const wchar_t* subclass) {
  AcDbMemoryDxfFiler out;
  EXPECT_EQ(rec->dxfOutFields(&out), Acad::eOk);
  Groups all = out.items(), tail;
  bool after = false;
  for (const AcDbDxfValue& v : all) {
    if (after) tail.push_back(v);
    // The flag is set after the push, so the marker itself is left out of the tail.
    if (v.code == 100 && v.s == subclass) after = true;
  }
  return tail;
}

class RecordFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RecordFields, ReadAsTheRowsSayOrLeftAsItWas) {
  const FieldCase& c = GetParam();
  AcDbEntity* rec = c.make();
  const Groups before = subclassGroups(rec, c.subclass);
  AcDbMemoryDxfFiler in;
  // The record's own output is cut just after its subclass marker, and the case's groups are
  // appended. Everything before (common entity groups, earlier subclasses) reads exactly as
  // written, so only this subclass's groups vary. If the marker is missing, nothing is cut.
  ASSERT_EQ(rec->dxfOutFields(&in), Acad::eOk);
  std::vector<AcDbDxfValue>& items = in.items();
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k].code == 100 && items[k].s == c.subclass) {
      items.resize(k + 1);
      break;
    }
  items.insert(items.end(), c.groups.begin(), c.groups.end());
  in.rewind();
  // The same record is read in place. A refused read must leave it writing what it wrote before.
  EXPECT_EQ(rec->dxfInFields(&in), c.status);
  const Groups after = subclassGroups(rec, c.subclass);
  const Groups& expected = c.written.empty() ? before : c.written;
  // The sizes are asserted first so the indexed loop below stays in range.
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t k = 0; k < after.size(); ++k) EXPECT_TRUE(after[k] == expected[k]) << "group " << k;
  delete rec;
}

// Vertex (0,0) has bulge 0.5, and vertex (3,4) has start width 1 and end width 2. Each 40, 41 or
// 42 group belongs to the 2-D vertex before it.
const Groups kPolylineVertices = {point(10, 0, 0, 0, 2), real(42, 0.5), point(10, 3, 4, 0, 2), real(40, 1.0),
                                  real(41, 2.0)};

// Traced rows: the line writes 10 before 11 whatever order it read them in. A polyline count of 3
// against two vertices is refused. Four knots with count 72 = 3 give eInvalidInput rather than a
// proxy. The fit-point spline also writes the normal, a zero flag, zero knot and control counts,
// and zero 42/43 tolerances, with the start tangent 12 before the fit points. In the hatch, the
// code-10 group after seed count 98 = 1 is the seed, not the elevation.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordFields,
    ::testing::Values(
        FieldCase{"line groups in any order",
                  sampleLine,
                  L"AcDbLine",
                  {point(11, 7, 8, 9), point(10, -1, -2, -3)},
                  Acad::eOk,
                  {point(10, -1, -2, -3), point(11, 7, 8, 9)}},
        FieldCase{"line with a group it does not keep",
                  sampleLine,
                  L"AcDbLine",
                  {point(10, -1, -2, -3), integer(62, 3)},
                  Acad::eMakeMeProxy,
                  {}},
        // A circle without a thickness or a normal has none and faces +Z.
        FieldCase{"circle without thickness or normal",
                  sampleCircle,
                  L"AcDbCircle",
                  {point(10, 1, 2, 3), real(40, 4)},
                  Acad::eOk,
                  {point(10, 1, 2, 3), real(40, 4)}},
        FieldCase{"circle of negative radius",
                  sampleCircle,
                  L"AcDbCircle",
                  {point(10, 1, 2, 3), real(40, -4)},
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"arc without its own subclass",
                  sampleArc,
                  L"AcDbCircle",
                  {point(10, 5, 5, 0), real(40, 4)},
                  Acad::eMakeMeProxy,
                  {}},
        // A subclass's groups are read in that subclass only.
        FieldCase{"arc angle among the circle's groups",
                  sampleArc,
                  L"AcDbCircle",
                  {point(10, 5, 5, 0), real(40, 4), real(50, 90)},
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"text vertical mode in its first subclass",
                  sampleText,
                  L"AcDbText",
                  {point(10, 0, 0, 0), real(40, 1), text(1, L"x"), integer(73, 1)},
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"text without its second subclass",
                  sampleText,
                  L"AcDbText",
                  {point(10, 0, 0, 0), real(40, 1), text(1, L"x"), text(7, L"Standard")},
                  Acad::eOk,
                  {point(10, 0, 0, 0), real(40, 1), text(1, L"x"), text(7, L"Standard"), text(100, L"AcDbText")}},
        FieldCase{"polyline read whole", samplePolyline, L"AcDbPolyline",
                  join({integer(90, 2), integer(70, 1)}, kPolylineVertices), Acad::eOk,
                  join({integer(90, 2), integer(70, 1)}, kPolylineVertices)},
        FieldCase{"polyline count above its vertices",
                  samplePolyline,
                  L"AcDbPolyline",
                  join({integer(90, 3), integer(70, 1)}, kPolylineVertices),
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"polyline without its count",
                  samplePolyline,
                  L"AcDbPolyline",
                  join({integer(70, 1)}, kPolylineVertices),
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"polyline width before any vertex",
                  samplePolyline,
                  L"AcDbPolyline",
                  {integer(90, 1), real(40, 1.0), point(10, 0, 0, 0, 2)},
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"spline knot count below its knots",
                  sampleSpline,
                  L"AcDbSpline",
                  {integer(71, 1), integer(72, 3), integer(73, 2), real(40, 0), real(40, 0), real(40, 1), real(40, 1),
                   point(10, 0, 0, 0), point(10, 1, 1, 0)},
                  Acad::eInvalidInput,
                  {}},
        FieldCase{"spline without its degree",
                  sampleSpline,
                  L"AcDbSpline",
                  {integer(72, 4), integer(73, 2), real(40, 0), real(40, 0), real(40, 1), real(40, 1),
                   point(10, 0, 0, 0), point(10, 1, 1, 0)},
                  Acad::eInvalidInput,
                  {}},
        FieldCase{
            "spline given by fit points read whole",
            sampleSpline,
            L"AcDbSpline",
            {integer(71, 3), integer(74, 2), point(11, 0, 0, 0), point(11, 4, 2, 0), point(12, 1, 0, 0),
             real(44, 0.01)},
            Acad::eOk,
            {point(210, 0, 0, 1), integer(70, 0), integer(71, 3), integer(72, 0), integer(73, 0), integer(74, 2),
             real(42, 0), real(43, 0), real(44, 0.01), point(12, 1, 0, 0), point(11, 0, 0, 0), point(11, 4, 2, 0)}},
        FieldCase{
            "spline fit count above its fit points",
            sampleSpline,
            L"AcDbSpline",
            {integer(71, 3), integer(72, 0), integer(73, 0), integer(74, 3), point(11, 0, 0, 0), point(11, 1, 1, 0)},
            Acad::eInvalidInput,
            {}},
        FieldCase{"hatch vertex with two bulges",
                  sampleHatch,
                  L"AcDbHatch",
                  {point(10, 0, 0, 0), text(2, L"SOLID"), integer(70, 1), integer(91, 1), integer(92, 3),
                   integer(72, 1), integer(73, 1), integer(93, 1), point(10, 0, 0, 0, 2), real(42, 0.5), real(42, 0.5),
                   integer(97, 0), integer(75, 0), integer(76, 1), integer(98, 0)},
                  Acad::eMakeMeProxy,
                  {}},
        // The elevation point and the seeds share code 10: the seed comes after the seed count.
        FieldCase{"hatch seed after its count",
                  sampleHatch,
                  L"AcDbHatch",
                  {point(10, 0, 0, 2), text(2, L"SOLID"), integer(70, 1), integer(91, 0), integer(75, 0),
                   integer(76, 1), integer(98, 1), point(10, 5, 6, 0, 2)},
                  Acad::eOk,
                  {point(10, 0, 0, 2), point(210, 0, 0, 1), text(2, L"SOLID"), integer(70, 1), integer(71, 0),
                   integer(91, 0), integer(75, 0), integer(76, 1), integer(98, 1), point(10, 5, 6, 0, 2)}},
        FieldCase{"3-D polyline vertex with two points",
                  sample3dPolyline,
                  L"AcDb3dPolyline",
                  join({integer(66, 1), integer(70, 8)},
                       polylineRecords({{point(10, 1, 1, 1)}, {point(10, 2, 2, 2), point(10, 3, 3, 3)}})),
                  Acad::eMakeMeProxy,
                  {}},
        FieldCase{"3-D polyline without its sequence flag",
                  sample3dPolyline,
                  L"AcDb3dPolyline",
                  join({integer(70, 8)}, polylineRecords({{point(10, 1, 1, 1)}})),
                  Acad::eMakeMeProxy,
                  {}}),
    zqtest::caseNames);

}  // namespace
