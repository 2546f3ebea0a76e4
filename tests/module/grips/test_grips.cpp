// Grips and stretch points of strings: which are offered under the feature type, DPF, ADE-command and
// long-model conditions, in which order, and what a drag of each moves.
#include <cmath>
#include <numbers>

#include "CaseNames.h"
#include "GripsFixture.h"
#include "Preferences.h"
#include "TELKReactor.h"
#include "ed/GripCommands.h"
#include "ed/HostCommands.h"

namespace {

using edstub::gripEdit;
using edstub::gripPointsOf;
using edstub::stretchEdit;
using edstub::stretchPointsOf;

// A reactor that counts grip edits and stretches and keeps the indices of the latest one.
struct GripEvents : TELKStringReactor {
  int grips = 0, stretches = 0;
  AcArray<int> indices;
  // The comma operator both counts and stores the indices in one statement.
  void gripEdited(AcDbEntity*, const AcArray<int>& i, const AcGeVector3d&) override { ++grips, indices = i; }
  void stretched(AcDbEntity*, const AcArray<int>& i, const AcGeVector3d&) override { ++stretches, indices = i; }
};

AcDbIntArray only(int i) {
  AcDbIntArray a;
  a.append(i);
  return a;
}

// The move under a write open, as the host makes it; the edit bits the string holds before its close.
Adesk::UInt32 editBits(AcDbObjectId id, int index, const AcGeVector3d& offset, bool stretch = false) {
  TELKString* s = nullptr;
  EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForWrite), Acad::eOk);
  if (s == nullptr) return 0;
  EXPECT_EQ(stretch ? s->moveStretchPointsAt(only(index), offset) : s->moveGripPointsAt(only(index), offset),
            Acad::eOk);
  // Only bits 0x40 and 0x80 are kept, read before close; the tests treat 0x80 as a geometry change
  // and 0xC0 as an edit of annotation only.
  const Adesk::UInt32 bits = s->stateFlags & 0xC0u;
  s->close();
  return bits;
}

template <class F>
void withString(AcDbObjectId id, F f) {
  TELKString* s = nullptr;
  // ASSERT returns from withString on a failed open, so f is never given a null string.
  ASSERT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
  f(*s);
  s->close();
}

class Grips : public GripsTest {
 protected:
  // Segment 0 of three vertices, one symbol at (5, 5) and one text at the origin.
  AcDbObjectId annotated(unsigned long type) {
    // With type 2 this offers 6 grips: 3 vertices, the symbol, the text position and the text end.
    auto s = makeString({{0, 0, 1}, {10, 0, 2}, {20, 0, 3}}, type);
    addSymbol(*s, {5, 5, 0});
    addText(*s, {0, 0, 0});
    return add(std::move(s));
  }
};

TEST_F(Grips, ATrimmableStringOffersVerticesSymbolsAndTextPositionAndEnd) {
  const AcDbObjectId id = annotated(2);
  AcGePoint3dArray g = gripPointsOf(id);
  ASSERT_EQ(g.length(), 6);
  EXPECT_EQ(g[0], AcGePoint3d(0, 0, 1));
  EXPECT_EQ(g[3], AcGePoint3d(5, 5, 0));
  EXPECT_EQ(g[4], AcGePoint3d(0, 0, 0));
  // "ABC" at height 2, width factor 1: 6 wide, its end turned a quarter turn from the rotation.
  EXPECT_TRUE(g[5].isEqualTo(AcGePoint3d(0, 6, 0)));
  // Stretch points leave out the text end: 3 vertices + 1 symbol + 1 text position = 5.
  AcGePoint3dArray st = stretchPointsOf(id);
  ASSERT_EQ(st.length(), 5) << "one stretch point per text";
  EXPECT_EQ(st[4], AcGePoint3d(0, 0, 0));
}

TEST_F(Grips, ANonTrimmableStringOffersItsAnnotationFromIndexZeroAndMovesItAsAnnotation) {
  GripEvents events;
  // The reactor is added before the string is created and removed before the counts are read.
  getTELKReact()->addReactor(&events, 1, nullptr);
  const AcDbObjectId id = annotated(0);
  AcGePoint3dArray g = gripPointsOf(id);
  // Under type 0 the vertices are not offered: symbol, text position and text end give 3, with the
  // symbol at index 0.
  ASSERT_EQ(g.length(), 3);
  EXPECT_EQ(g[0], AcGePoint3d(5, 5, 0));
  ASSERT_EQ(gripEdit(id, only(0), {1, 1, 0}), Acad::eOk);
  withString(id, [&](TELKString& s) {
    EXPECT_EQ(s.symbols.data[0].elements[0].position, AcGePoint3d(6, 6, 0));
    EXPECT_EQ(s.styles.data[0].points[0], AcGePoint3d(0, 0, 1)) << "the vertices stay";
  });
  // editBits makes a second grip edit, so the reactor counts 2 edits.
  EXPECT_EQ(editBits(id, 0, {1, 1, 0}), 0xC0u) << "an edit of annotation only";
  getTELKReact()->removeReactor(&events);
  EXPECT_EQ(events.grips, 2) << "one event per edit";
  EXPECT_EQ(events.indices, only(0));
}

TEST_F(Grips, AVertexDragIsAGeometryChange) {
  const AcDbObjectId id = annotated(2);
  ASSERT_EQ(gripEdit(id, only(1), {0, 3, 0}), Acad::eOk);
  withString(id, [](TELKString& s) { EXPECT_EQ(s.styles.data[0].points[1], AcGePoint3d(10, 3, 2)); });
  EXPECT_EQ(editBits(id, 1, {0, 1, 0}), 0x80u);
  // With 3 vertices at indices 0-2, index 3 is the symbol.
  EXPECT_EQ(editBits(id, 3, {0, 1, 0}), 0xC0u) << "a symbol beside vertices is annotation";
}

TEST_F(Grips, LevelMarkersKeepTheirMeaningUnderADrag) {
  struct Case {
    const char* name;
    double level, expected;
  };
  // A drag of 5 in z: -999 goes to 0 + 5 = 5, -998 is kept, and level 2 becomes 7.
  for (const Case& c : {Case{"no level takes the offset from 0", -999, 5}, Case{"a 2-D point stays 2-D", -998, -998},
                        Case{"a level moves", 2, 7}}) {
    SCOPED_TRACE(c.name);
    const AcDbObjectId id = add(makeString({{0, 0, c.level}, {10, 0, 0}}));
    ASSERT_EQ(gripEdit(id, only(0), {0, 0, 5}), Acad::eOk);
    withString(id, [&](TELKString& s) { EXPECT_EQ(s.styles.data[0].points[0].z, c.expected); });
  }
  // nullLevel is a shared preference; TearDown resets it.
  getGeompreferences()->nullLevel = 12;
  AcGePoint3dArray g = gripPointsOf(add(makeString({{0, 0, -999}, {10, 0, -998}})));
  ASSERT_EQ(g.length(), 2);
  EXPECT_EQ(g[0].z, 12);
  EXPECT_EQ(g[1].z, 12) << "grips without level are offered at the null level";
}

TEST_F(Grips, DraggingTheTextEndTurnsTheTextAboutItsPosition) {
  const AcDbObjectId id = annotated(2);
  // The end grip (index 5) at (0, 6) dragged to (-6, 6): the text points up-left.
  ASSERT_EQ(gripEdit(id, only(5), {-6, 0, 0}), Acad::eOk);
  withString(id, [](TELKString& s) {
    const TelkTextElement& e = s.text.data[0].elements[0];
    // The end direction from (0, 0) to (-6, 6) is 135°; minus the quarter turn this gives a
    // rotation of 45°, π/4, and the position does not move.
    EXPECT_NEAR(e.rotation, std::numbers::pi / 4, 1e-12);
    EXPECT_EQ(e.position, AcGePoint3d(0, 0, 0));
  });
  ASSERT_EQ(gripEdit(id, only(4), {1, 2, 0}), Acad::eOk);
  withString(id, [](TELKString& s) { EXPECT_EQ(s.text.data[0].elements[0].position, AcGePoint3d(1, 2, 0)); });
}

TEST_F(Grips, WhileAnAdeCommandRunsTextsComeFirstAndADragMovesTheItemGripped) {
  // Plain string: 2 vertices and 1 text, so 4 grips under ADEQUERY.
  const AcDbObjectId plain = add([&] {
    auto s = makeString({{0, 0, 0}, {10, 0, 0}});
    addText(*s, {3, 3, 0});
    return s;
  }());
  const AcDbObjectId symbols = annotated(2);
  AcGePoint3dArray g, gs;
  ASSERT_EQ(edstub::runCommand(L"ADEQUERY", db_.get(),
                               [&] {
                                 g = gripPointsOf(plain);
                                 gs = gripPointsOf(symbols);
                                 // Index 0 is the text's position: the text moves, not vertex 0.
                                 return gripEdit(plain, only(0), {1, 0, 0});
                               }),
            Acad::eOk);
  ASSERT_EQ(g.length(), 4);
  EXPECT_EQ(g[0], AcGePoint3d(3, 3, 0));
  EXPECT_EQ(g[2], AcGePoint3d(0, 0, 0)) << "the vertices set aside come last";
  ASSERT_EQ(gs.length(), 3) << "the symbols set aside replace the vertices";
  // For the annotated string the order is text position, text end, symbol, giving 3 grips.
  EXPECT_EQ(gs[2], AcGePoint3d(5, 5, 0));
  withString(plain, [](TELKString& s) {
    EXPECT_EQ(s.text.data[0].elements[0].position, AcGePoint3d(4, 3, 0));
    EXPECT_EQ(s.styles.data[0].points[0], AcGePoint3d(0, 0, 0));
  });
  ASSERT_EQ(edstub::runCommand(L"ADEEDIT", db_.get(),
                               [&] {
                                 // Under ADEEDIT the text position takes index 0, so stretch index
                                 // 1 is vertex 0, which moves to (0, 1, 0).
                                 return stretchEdit(plain, only(1), {0, 1, 0});
                               }),
            Acad::eOk);
  withString(plain, [](TELKString& s) { EXPECT_EQ(s.styles.data[0].points[0], AcGePoint3d(0, 1, 0)); });
}

TEST_F(Grips, ALongModelNameWithholdsTextAndSymbolGrips) {
  auto s = makeString({{0, 0, 0}, {10, 0, 0}});
  addSymbol(*s, {5, 5, 0});
  addText(*s, {0, 0, 0});
  // A 30-character model with 'X' as the 29th character: only the 2 vertices are offered.
  s->setModel("ABCDEFGHIJKLMNOPQRSTUVWXYZ12X4");
  AcGePoint3dArray g, st;
  AcDbIntArray modes, ids;
  s->getGripPoints(g, modes, ids);
  s->getStretchPoints(st);
  EXPECT_EQ(g.length(), 2);
  EXPECT_EQ(st.length(), 2);
  s->setModel("ABCDEFGHIJKLMNOPQRSTUVWXYZ12 4");
  // g is emptied first, so the second count is that of this call alone: 2 vertices, symbol, text
  // position and text end make 5.
  g.setLogicalLength(0);
  s->getGripPoints(g, modes, ids);
  EXPECT_EQ(g.length(), 5) << "a space at the 29th character keeps them";
}

TEST_F(Grips, StretchingATextOfAStringWithoutVerticesIsAGeometryChange) {
  // A string with no vertices, only one text, so its single stretch point is the text position.
  auto s = std::make_unique<TELKString>();
  s->setFeatureType(2);
  addText(*s, {1, 1, 0});
  const AcDbObjectId id = add(std::move(s));
  ASSERT_EQ(stretchPointsOf(id).length(), 1);
  ASSERT_EQ(stretchEdit(id, only(0), {1, 0, 0}), Acad::eOk);
  withString(id, [](TELKString& s) { EXPECT_EQ(s.text.data[0].elements[0].position, AcGePoint3d(2, 1, 0)); });
  // The same offset gives 0x80 as a stretch but 0xC0 as a grip edit.
  EXPECT_EQ(editBits(id, 0, {1, 0, 0}, true), 0x80u);
  EXPECT_EQ(editBits(id, 0, {1, 0, 0}), 0xC0u) << "a grip moves a text position as annotation unless type 0x4000";
}

}  // namespace
