// Transforms of a string: levels and their markers, the sizes that scale, the geometry text's refusal, the
// contour guard, the partial undo record and exact undo and redo, and the transformed copy.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CaseNames.h"
#include "StringFixture.h"
#include "TELKString.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbUndoManager.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ed/EditCommands.h"
#include "ed/HostCommands.h"

namespace {

using P = AcGePoint3d;

// The fixture's helpers work against StringTest's database db_, so a test can add a string with
// addString and reread its points with points after a command has run on it.
class TransformTest : public StringTest {
 protected:
  // A string with a real level, both markers, a text, a symbol and pips, in model space.
  AcDbObjectId addString(std::unique_ptr<TELKString> str) { return addToModelSpace(db_.get(), str.release()); }

  // The points at 10 and 12 are real levels, and -999 and -998 are the markers that every
  // transform test expects to keep their z. The text at z -999 and the first pip at -998 check the
  // same rule on the other parts of the string.
  static std::unique_ptr<TELKString> markerString() {
    auto str = std::make_unique<TELKString>();
    for (P p : {P(0, 0, 10), P(1, 0, -999), P(2, 0, -998), P(3, 0, 12)}) str->appendPoint(p);
    TelkText labels;
    labels.height = 2;
    str->appendText(labels, TelkTextElement("A", P(0, 1, -999), 0.5));
    TelkSymbol sym;
    sym.size = P(1, 2, 1);
    str->appendSymbol(sym, TelkSymbolElement{P(4, 4, 3), 0.25});
    str->appendPip(P(0, 0, -998), P(0, 1, 4));
    return str;
  }

  // The string's points of segment 0 (read under a read open).
  AcGePoint3dArray points(AcDbObjectId id) {
    TELKString* s = nullptr;
    EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
    // If the open fails, s stays null, the expectation records a failure and an empty array comes
    // back, so nothing is dereferenced.
    AcGePoint3dArray out = s ? s->styles.data[0].points : AcGePoint3dArray();
    if (s) s->close();
    return out;
  }
};

TEST_F(TransformTest, MoveKeepsTheMarkersAndADeepDropKeepsEveryLevel) {
  auto str = markerString();
  ASSERT_EQ(str->transformBy(AcGeMatrix3d::translation(AcGeVector3d(10, 20, 5))), Acad::eOk);
  // pts refers into the string, so the checks after the second transform see its new points
  // without another lookup.
  const AcGePoint3dArray& pts = str->styles.data[0].points;
  // With a shift of (10, 20, 5), the real level 10 becomes 15. The markers move in x and y but
  // keep -999 and -998, and the symbol at (4, 4, 3) lands on (14, 24, 8).
  EXPECT_EQ(pts[0], P(10, 20, 15));
  EXPECT_EQ(pts[1], P(11, 20, -999));
  EXPECT_EQ(pts[2], P(12, 20, -998));
  EXPECT_EQ(pts[3], P(13, 20, 17));
  EXPECT_EQ(str->text.data[0].elements[0].position, P(10, 21, -999));
  EXPECT_EQ(str->symbols.data[0].elements[0].position, P(14, 24, 8));
  EXPECT_EQ(str->pips[0], P(10, 20, -998));
  EXPECT_EQ(str->pips[1], P(10, 21, 9));

  // A drop of 2000 would take level 15 to -1985, below -998. Each such level keeps its old value
  // instead: point 0 stays at 15, the pip stays at 9 and the marker stays at -999.
  ASSERT_EQ(str->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, -2000))), Acad::eOk);
  EXPECT_EQ(pts[0], P(10, 20, 15)) << "a level that would drop below -998 stays";
  EXPECT_EQ(pts[1].z, -999.0);
  EXPECT_EQ(str->pips[1].z, 9.0);
}

TEST_F(TransformTest, ScaleScalesSizesButNotCodes) {
  auto str = std::make_unique<TELKString>();
  str->appendPoint(P(1, 1, 1));
  str->appendPoint(P(2, 2, 2));
  str->styles.data[0].lineScale = AcGeScale2d(1.5, 0.5);
  str->styles.data[0].curveFit = 0.25;
  str->startNextStyle();
  str->appendPoint(P(3, 3, 3));
  str->appendPoint(P(4, 4, 4));
  str->styles.data[1].lineScale = AcGeScale2d(-3, 0.5);  // a repeat count
  // Hatched: y is a colour code, a packed x (100 and more) holds codes, a plain x is the hatch scale.
  const double hatchX[] = {2.0, 60.0, 250.0};
  // These become segments 2, 3 and 4. After a scale of 2, x 2 is a plain hatch scale and becomes
  // 4, 60 would become 120 and read as packed, so it is held just under 100, and 250 is packed and
  // stays.
  for (double x : hatchX) {
    str->startNextStyle();
    str->appendPoint(P(0, 0, 0));
    str->appendPoint(P(1, 0, 0));
    str->appendPoint(P(0, 1, 0));
    // startNextStyle moves currentStyle to the new segment, so seg names the segment whose points
    // were just appended.
    TelkStyleIndex& seg = str->styles.data[str->currentStyle];
    seg.hatching = 1;
    seg.lineScale = AcGeScale2d(x, 5);
  }
  TelkText labels;
  labels.height = 1.25;
  labels.widthFactor = 0.75;
  str->appendText(labels, TelkTextElement("A", P(1, 0, 0), 0.5));
  TelkSymbol sym;
  sym.size = P(1, 2, 1);
  str->appendSymbol(sym, TelkSymbolElement{P(0, 1, 0), 0.25});

  // A uniform scale of 2 doubles the points, lineScale (1.5, 0.5) to (3, 1), curveFit, the text
  // height and the symbol size. The repeat count -3, every hatch y of 5 and the width factor 0.75
  // stay as they were.
  ASSERT_EQ(str->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
  EXPECT_EQ(str->styles.data[0].points[1], P(4, 4, 4));
  EXPECT_EQ(str->styles.data[0].lineScale.sx, 3.0);
  EXPECT_EQ(str->styles.data[0].lineScale.sy, 1.0);
  EXPECT_EQ(str->styles.data[0].curveFit, 0.5);
  EXPECT_EQ(str->styles.data[1].lineScale.sx, -3.0);
  EXPECT_EQ(str->styles.data[2].lineScale.sx, 4.0);
  EXPECT_LT(str->styles.data[3].lineScale.sx, 100.0) << "a scaled hatch scale never reads as packed";
  EXPECT_GT(str->styles.data[3].lineScale.sx, 99.999);
  EXPECT_EQ(str->styles.data[4].lineScale.sx, 250.0);
  for (int s = 2; s < 5; ++s) EXPECT_EQ(str->styles.data[s].lineScale.sy, 5.0);
  EXPECT_EQ(str->text.data[0].height, 2.5);
  EXPECT_EQ(str->text.data[0].widthFactor, 0.75);
  EXPECT_EQ(str->symbols.data[0].size, P(2, 4, 2));
}

// A quarter turn about z takes point 3 from (3, 0) to (0, 3) and the symbol from (4, 4) to (-4,
// 4). The stored rotations 0.5 and 0.25 are expected to be left as they are.
TEST_F(TransformTest, RotationMovesPositionsAndKeepsRotations) {
  auto str = markerString();
  ASSERT_EQ(str->transformBy(AcGeMatrix3d::rotation(M_PI / 2, AcGeVector3d::kZAxis)), Acad::eOk);
  EXPECT_NEAR(str->styles.data[0].points[3].x, 0.0, 1e-12);
  EXPECT_NEAR(str->styles.data[0].points[3].y, 3.0, 1e-12);
  EXPECT_NEAR(str->symbols.data[0].elements[0].position.x, -4.0, 1e-12);
  EXPECT_EQ(str->text.data[0].elements[0].rotation, 0.5);
  EXPECT_EQ(str->symbols.data[0].elements[0].rotation, 0.25);
}

TEST_F(TransformTest, NonUniformScaleFailsOnlyWithGeometryText) {
  // The default matrix is the identity, so this stretch doubles x only, and a plain string's (3,
  // 0, 12) becomes (6, 0, 12).
  AcGeMatrix3d stretch;
  stretch.entry[0][0] = 2.0;
  const AcDbObjectId plain = addString(markerString());
  ASSERT_EQ(edstub::transformCommand(L"SCALE", plain, stretch), Acad::eOk);
  EXPECT_EQ(points(plain)[3], P(6, 0, 12));

  const AcDbObjectId coded = addString(markerString());
  {
    TELKString* str = nullptr;
    ASSERT_EQ(acdbOpenObject(str, coded, AcDb::kForWrite), Acad::eOk);
    // The extension dictionary's id is taken while the string is still open for write, and the
    // string is closed before the dictionary itself is opened.
    str->createExtensionDictionary();
    const AcDbObjectId dictId = str->extensionDictionary();
    str->close();
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    auto* xrec = new AcDbXrecord;
    // A single group-1000 string ends with the 0 terminator. The xrecord keeps its own copy
    // through setFromRbChain, so the chain can be released at once.
    resbuf* chain = acutBuildList(1000, L"(A)1,0,0,10,0.5,30,", 0);
    ASSERT_EQ(xrec->setFromRbChain(*chain), Acad::eOk);
    acutRelRb(chain);
    AcDbObjectId xid;
    ASSERT_EQ(dict->setAt(L"ZQACGEOM", xrec, xid), Acad::eOk);
    // Both objects are closed before the command opens the string. With this record present, the
    // command returns eGeometryNotTransformable and the points stay as they were read before.
    xrec->close();
    dict->close();
  }
  const AcGePoint3dArray before = points(coded);
  EXPECT_EQ(edstub::transformCommand(L"SCALE", coded, stretch), Acad::eGeometryNotTransformable);
  EXPECT_EQ(points(coded), before);
}

// A contour keeps its level plane: a matrix whose level depends on both x and y is refused (3), anything
// else applies.
TEST_F(TransformTest, ContourGuard) {
  auto str = markerString();
  // Feature type 1 marks the string as a contour for the guard.
  str->setFeatureType(1);
  AcGeMatrix3d tiltBoth, tiltX;
  tiltBoth.entry[2][0] = 0.1;
  tiltBoth.entry[2][1] = 0.1;
  tiltX.entry[2][0] = 0.1;
  // tiltBoth sets z' = z + 0.1x + 0.1y and is refused with eInvalidInput, leaving point 3
  // untouched. tiltX sets z' = z + 0.1x, so point 3 rises to 12 + 0.1 * 3 = 12.3.
  EXPECT_EQ(str->transformBy(tiltBoth), Acad::eInvalidInput);
  EXPECT_EQ(str->styles.data[0].points[3], P(3, 0, 12));
  ASSERT_EQ(str->transformBy(tiltX), Acad::eOk);
  EXPECT_NEAR(str->styles.data[0].points[3].z, 12.3, 1e-12);
}

// The partial record: the class, kind 0 and the 16 doubles of the inverse, row by row.
TEST_F(TransformTest, UndoRecordHoldsTheInverse) {
  const AcDbObjectId id = addString(markerString());
  // The undo group is begun before the write open so that the transform's partial record falls
  // inside it. The group is ended only after the close.
  db_->undoManager().beginGroup(L"MOVE");
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  const AcGeMatrix3d m = AcGeMatrix3d::rotation(0.5, AcGeVector3d::kZAxis, P(1, 2, 0)) *
                         AcGeMatrix3d::translation(AcGeVector3d(10, 20, 5));
  ASSERT_EQ(str->transformBy(m), Acad::eOk);
  auto* tape = static_cast<AcDbTapeDwgFiler*>(str->undoFiler());
  ASSERT_NE(tape, nullptr);
  // The tape is rewound so that the record is read from its start: the class's desc address, kind
  // 0, then the inverse matrix. After the 16 doubles, nothing should remain.
  tape->rewind();
  void* cls = nullptr;
  tape->readAddress(&cls);
  EXPECT_EQ(cls, TELKString::desc());
  Adesk::Int16 kind = -1;
  tape->readInt16(&kind);
  EXPECT_EQ(kind, 0);
  const AcGeMatrix3d inverse = m.inverse();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double v = 0;
      tape->readDouble(&v);
      EXPECT_EQ(v, inverse(r, c)) << r << "," << c;
    }
  EXPECT_EQ(tape->remaining(), 0u);
  str->close();
  db_->undoManager().endGroup();
}

// Undo and redo restore exactly, also when a level was clamped (the inverse could not bring it back).
TEST_F(TransformTest, UndoThenRedoRestoreExactly) {
  auto make = [](std::initializer_list<P> pts) {
    auto str = std::make_unique<TELKString>();
    for (P p : pts) str->appendPoint(p);
    return str;
  };
  // Undo brings back both the real level 10 and the marker -999, and redo gives (10.5, 20.25, 15)
  // again.
  const AcDbObjectId moved = addString(make({P(0.5, 0.25, 10), P(1, 0, -999), P(2, 0, -998)}));
  ASSERT_EQ(edstub::moveCommand(moved, AcGeVector3d(10, 20, 5)), Acad::eOk);
  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_EQ(points(moved)[0], P(0.5, 0.25, 10));
  EXPECT_EQ(points(moved)[1], P(1, 0, -999));
  ASSERT_EQ(edstub::redoCommand(db_.get()), 1);
  EXPECT_EQ(points(moved)[0], P(10.5, 20.25, 15));

  const AcDbObjectId clamped = addString(make({P(0, 0, -500), P(1, 0, 100)}));
  // Moving down by 600 would take -500 to -1100, so that level is held at -500, while 100 becomes
  // -500. An inverse shift of +600 would wrongly give 100 for point 0, yet undo must give back
  // -500 and 100.
  ASSERT_EQ(edstub::moveCommand(clamped, AcGeVector3d(0, 0, -600)), Acad::eOk);
  EXPECT_EQ(points(clamped)[0].z, -500.0);
  EXPECT_EQ(points(clamped)[1].z, -500.0);
  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_EQ(points(clamped)[0].z, -500.0);
  EXPECT_EQ(points(clamped)[1].z, 100.0);
  ASSERT_EQ(edstub::redoCommand(db_.get()), 1);
  EXPECT_EQ(points(clamped)[1].z, -500.0);
}

// name labels the instance through caseNames, hatchScale is segment 0's starting hatch x, and
// factor is the uniform scale about the origin.
struct HatchScaleCase {
  const char* name;
  double hatchScale;
  double factor;
};

class HatchScaleUndo : public TransformTest, public ::testing::WithParamInterface<HatchScaleCase> {
 protected:
  double hatchScale(AcDbObjectId id) {
    TELKString* s = nullptr;
    EXPECT_EQ(acdbOpenObject(s, id, AcDb::kForRead), Acad::eOk);
    const double x = s ? s->styles.data[0].lineScale.sx : 0.0;
    if (s) s->close();
    return x;
  }
};

// UNDO of a SCALE gives back a hatched segment's hatch scale, also when the scale was held below the packed
// codes or fell out of the scaled range (the inverse matrix could not bring it back).
TEST_P(HatchScaleUndo, UndoGivesBackTheHatchScale) {
  const HatchScaleCase& c = GetParam();
  auto str = std::make_unique<TELKString>();
  for (P p : {P(0, 0, 0), P(10, 0, 0), P(0, 10, 0)}) str->appendPoint(p);
  str->styles.data[0].hatching = 1;
  str->styles.data[0].lineScale = AcGeScale2d(c.hatchScale, 5);
  const AcDbObjectId id = addString(std::move(str));
  ASSERT_EQ(edstub::scaleCommand(id, P(0, 0, 0), c.factor), Acad::eOk);
  const double scaled = hatchScale(id);
  // Every case's scaled value must stay under the packed codes at 100. Undo must then give back
  // the exact starting value and redo the scaled one.
  EXPECT_LT(scaled, 100.0);
  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  EXPECT_DOUBLE_EQ(hatchScale(id), c.hatchScale);
  ASSERT_EQ(edstub::redoCommand(db_.get()), 1);
  EXPECT_DOUBLE_EQ(hatchScale(id), scaled);
}
const HatchScaleCase kHatchScaleCases[] = {
    {"scaled within the range", 20.0, 4.0},
    {"held below the packed codes", 50.0, 4.0},
    {"scaled below the least hatch scale", 50.0, 1e-7},
};
INSTANTIATE_TEST_SUITE_P(Transform, HatchScaleUndo, ::testing::ValuesIn(kHatchScaleCases), zqtest::caseNames);

// A partial record whose class is no longer registered is dropped by undo; a record of another class goes
// to the host's entity; a kind other than 0 is ignored.
TEST_F(TransformTest, PartialRecordsOfUnknownClassesAndKinds) {
  const AcDbObjectId id = addString(markerString());
  // Its address stands in the record where a registered class's desc would be, and no class has
  // it.
  static int notAClass = 0;
  db_->undoManager().beginGroup(L"TEST");
  TELKString* str = nullptr;
  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  // The write is flagged without automatic undo, so the record written by hand below is the only
  // undo data for this open.
  str->assertWriteEnabled(false, true);
  AcDbDwgFiler* undo = str->undoFiler();
  ASSERT_NE(undo, nullptr);
  // The record follows the layout transformBy writes: an address, kind 0 and a matrix row by row.
  // Here the matrix is a +1 shift in x.
  undo->writeAddress(&notAClass);
  undo->writeInt16(0);
  const AcGeMatrix3d shift = AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) undo->writeDouble(shift(r, c));
  str->close();
  db_->undoManager().endGroup();
  ASSERT_EQ(edstub::undoCommand(db_.get()), 1);
  // Undo drops the record because its class is unknown, so point 3 stays at (3, 0, 12) rather than
  // (4, 0, 12).
  EXPECT_EQ(points(id)[3], P(3, 0, 12));

  ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
  AcDbTapeDwgFiler other(AcDb::kUndoFiler);
  // A kind of 5 is applied with no class and with the base entity's class. Both calls return eOk
  // and leave the points as they were.
  other.writeInt16(5);
  other.rewind();
  EXPECT_EQ(str->applyPartialUndo(&other, nullptr), Acad::eOk);
  EXPECT_EQ(str->applyPartialUndo(&other, AcDbEntity::desc()), Acad::eOk);
  EXPECT_EQ(str->styles.data[0].points[3], P(3, 0, 12));
  str->close();
}

TEST_F(TransformTest, TransformedCopyCarriesDataAndPersistentFlagsOnly) {
  auto str = markerString();
  str->setModel("DESIGN");
  str->setStringName("M001");
  str->setFeatureType(16);
  str->setColorIndex(4);
  // These flags check which state the copy keeps: kIgnoreModified survives, while kLoading and
  // kAnnounced must not.
  str->stateFlags |= TELKBase::kLoading | TELKBase::kAnnounced | TELKBase::kIgnoreModified;
  AcDbEntity* copy = nullptr;
  ASSERT_EQ(str->getTransformedCopy(AcGeMatrix3d::translation(AcGeVector3d(1, 0, 0)), copy), Acad::eOk);
  // The unique_ptr takes the copy whether or not the cast succeeds, so the copy is freed at the
  // end of the test.
  std::unique_ptr<TELKString> out(TELKString::cast(copy));
  ASSERT_NE(out, nullptr);
  // The copy is moved by +1 in x and keeps colour 4. The feature type 16 and the name M001 are
  // reset, kCopied is set and the geometry cache starts out empty.
  EXPECT_EQ(out->styles.data[0].points[0], P(1, 0, 10));
  EXPECT_EQ(out->colorIndex(), 4);
  EXPECT_EQ(out->featureType(), 0u);
  EXPECT_STREQ(out->getStringName(), "");
  EXPECT_TRUE(out->stateFlags & TELKBase::kCopied);
  EXPECT_TRUE(out->stateFlags & TELKBase::kIgnoreModified);
  EXPECT_FALSE(out->stateFlags & (TELKBase::kLoading | TELKBase::kAnnounced));
  EXPECT_TRUE(out->geometryCache.length() == 0);
  EXPECT_EQ(out->text.data[0].elements[0].position, P(1, 1, -999));
}

}  // namespace
