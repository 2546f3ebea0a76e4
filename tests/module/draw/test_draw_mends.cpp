// What drawing keeps per call and per drawing: the effective linetype of BYLAYER strings, the host text style
// of each drawing, linetypes that do not open, and a pattern stopped at its cap of repeats.
#include "CTELKARXDatabaseInfo.h"
#include "DrawFixture.h"
#include "TELKMacro.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/DrawScope.h"
#include "win/CodePage.h"

namespace {

using gistub::View;
using gitest::RegenResult;

// A single plan view is enough here, because these tests check what is drawn or resolved, not how
// views differ.
const std::vector<View> kPlan = {View::plan()};

// Reaches the string's piece drawing.
class PieceProbe : public TELKString {
 public:
  // Opens a draw call on draw and draws the points as one macro piece. The remaining arguments are
  // fixed values, so only what beginDrawCall resolves changes the outcome.
  Acad::ErrorStatus macroLine(AcGiCommonDraw* draw, const AcGePoint3d* pts, int n) const {
    return drawMacroLine(beginDrawCall(draw), 0, pts, n, 0, 1, AcArray<int>());
  }
  // Exposes the linetype that beginDrawCall resolved for this string, so BYLAYER handling can be
  // checked without drawing anything.
  AcDbObjectId effectiveLinetype(AcGiCommonDraw* draw) const { return beginDrawCall(draw).effectiveLinetype; }
};

// A new layer of db named name, drawn in linetype (its default where linetype is null).
AcDbObjectId addLayer(AcDbDatabase& db, const ACHAR* name, AcDbObjectId linetype) {
  AcDbLayerTable* layers = nullptr;
  AcDbObjectId id;
  EXPECT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  // When the table fails to open, the EXPECT reports it and the caller gets a null id.
  if (layers == nullptr) return id;
  auto* rec = new AcDbLayerTableRecord;
  rec->setName(name);
  if (!linetype.isNull()) rec->setLinetypeObjectId(linetype);
  EXPECT_EQ(layers->add(id, rec), Acad::eOk) << name;
  rec->close();
  layers->close();
  return id;
}

// True when any entry in db's per-drawing quickline style cache refers to linetype. The whole
// cache is scanned linearly.
bool cached(AcDbDatabase* db, AcDbObjectId linetype) {
  const ArrayClass<databaseData_s::quicklineStyle_s>* cache = custDatabase.getQuicklineStyle(db);
  for (int i = 0; i < cache->length(); ++i)
    if (cache->data[i].linetypeId == linetype) return true;
  return false;
}

// The string is given KERB, and KERB is then erased, so every later lookup of it fails to open.
// Regeneration draws nothing, findMacroForLinetype answers eLinetypeOpenFailed with no object, and
// the macro line answers eStyleOpenFailed without drawing.
TEST_F(DrawTest, LinetypeThatDoesNotOpenDrawsNoLinesAndAnswers137) {
  auto* probe = new PieceProbe;
  for (const AcGePoint3d& p : along(3)) probe->appendPoint(p);
  const AcDbObjectId id = add(probe);
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ent->setLinetype(refs_.kerb), Acad::eOk);
  ent->close();
  AcDbObject* kerb = nullptr;
  ASSERT_EQ(acdbOpenObject(kerb, refs_.kerb, AcDb::kForWrite), Acad::eOk);
  // Erasing is what makes the linetype fail to open, while the entity still refers to it.
  ASSERT_EQ(kerb->erase(), Acad::eOk);
  kerb->close();

  EXPECT_TRUE(regen(id, kPlan).nothingDrawn());
  AcDbObject* found = nullptr;
  int isMacro = -1;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(findMacroForLinetype(found, refs_.kerb, isMacro, static_cast<TELKString*>(ent)), Acad::eLinetypeOpenFailed);
  EXPECT_EQ(found, nullptr);
  gistub::RecordingDraw rec;
  const AcGePoint3d pts[2] = {{0, 0, 0}, {1, 0, 0}};
  // The macro line goes through the same lookup but reports the failure with its own status.
  EXPECT_EQ(static_cast<PieceProbe*>(ent)->macroLine(rec.world(), pts, 2), Acad::eStyleOpenFailed);
  EXPECT_TRUE(rec.nothingDrawn());
  ent->close();
}

// The first regeneration adds KERB to the drawing's cache. A later direct lookup then hits that
// entry and leaves the cache at one entry.
TEST_F(DrawTest, LinetypeLookupIsCachedPerDrawing) {
  TELKString* s = stringThrough(along(2));
  // Giving the first segment a macroId is what makes drawing look up KERB at all.
  s->styles.data[0].macroId = refs_.kerb;
  const AcDbObjectId id = add(s);
  EXPECT_FALSE(cached(db_.get(), refs_.kerb));
  regen(id, kPlan);
  EXPECT_TRUE(cached(db_.get(), refs_.kerb));
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
  AcDbObject* found = nullptr;
  int isMacro = -1;
  ASSERT_EQ(findMacroForLinetype(found, refs_.kerb, isMacro, static_cast<TELKString*>(ent)), Acad::eOk);
  EXPECT_EQ(found->objectId(), refs_.kerb) << "a linetype without a macro linetype draws as itself";
  EXPECT_EQ(isMacro, 0);
  found->close();
  ent->close();
  EXPECT_EQ(custDatabase.getQuicklineStyle(db_.get())->length(), 1) << "a hit adds no entry";
}

TEST_F(DrawTest, ByLayerStringWhoseLayerDoesNotOpenKeepsItsOwnLinetype) {
  // A first string on a layer drawn in KERB, then a BYLAYER string whose layer is gone.
  const AcDbObjectId kerbLayerId = addLayer(*db_, L"KERBS", refs_.kerb);
  // GONE has the default linetype and exists only to be erased after a string is placed on it.
  const AcDbObjectId goneLayerId = addLayer(*db_, L"GONE", AcDbObjectId::kNull);

  auto* first = new PieceProbe;
  for (const AcGePoint3d& p : along(2)) first->appendPoint(p);
  const AcDbObjectId firstId = add(first);
  auto* second = new PieceProbe;
  for (const AcGePoint3d& p : along(2)) second->appendPoint(p);
  const AcDbObjectId secondId = add(second);
  // Both layers still exist while the strings are assigned to them. GONE is erased only
  // afterwards, so setLayer succeeds for it.
  for (auto [id, layer] : {std::pair{firstId, kerbLayerId}, std::pair{secondId, goneLayerId}}) {
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(ent->setLayer(layer), Acad::eOk);
    ent->close();
  }
  AcDbObject* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, goneLayerId, AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(layer->erase(), Acad::eOk);
  layer->close();

  // The first string resolves KERB through its layer. The second must not reuse that result: its
  // layer no longer opens, so it falls back to its own linetypeId.
  gistub::RecordingDraw rec;
  AcDbEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenAcDbEntity(ent, firstId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(static_cast<PieceProbe*>(ent)->effectiveLinetype(rec.world()), refs_.kerb);
  ent->close();
  ASSERT_EQ(acdbOpenAcDbEntity(ent, secondId, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(static_cast<PieceProbe*>(ent)->effectiveLinetype(rec.world()), ent->linetypeId());
  // Without this check, the line above would pass trivially if the string's own linetype were
  // KERB.
  EXPECT_NE(ent->linetypeId(), refs_.kerb);
  ent->close();
}

// Only a linetype named BYLAYER, in whatever case, hands the string its layer's linetype: not a name that
// merely begins or ends like it.
TEST_F(DrawTest, OnlyTheWholeNameByLayerDrawsInTheLayersLinetype) {
  const AcDbObjectId kerbLayerId = addLayer(*db_, L"KERBS", refs_.kerb);
  AcDbLinetypeTable* linetypes = nullptr;
  ASSERT_EQ(db_->getLinetypeTable(linetypes, AcDb::kForWrite), Acad::eOk);
  // Adds a linetype record with the given name to the table, which stays open until every case has
  // been made.
  auto named = [&](const ACHAR* name) {
    auto* rec = new AcDbLinetypeTableRecord;
    rec->setName(name);
    AcDbObjectId id;
    EXPECT_EQ(linetypes->add(id, rec), Acad::eOk) << name;
    rec->close();
    return id;
  };
  // Each case pairs a linetype with whether it must resolve to the layer's KERB. Only the
  // drawing's own BYLAYER record does; a longer name, a prefix, a name with a leading letter and a
  // spaced form keep their own id.
  const std::vector<std::pair<AcDbObjectId, bool>> cases = {{db_->byLayerLinetype(), true},
                                                            {named(L"BYLAYERS"), false},
                                                            {named(L"BYLAYE"), false},
                                                            {named(L"XBYLAYER"), false},
                                                            {named(L"by layer"), false}};
  linetypes->close();
  for (const auto& [linetype, byLayer] : cases) {
    auto* probe = new PieceProbe;
    for (const AcGePoint3d& p : along(2)) probe->appendPoint(p);
    const AcDbObjectId id = add(probe);
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(ent->setLayer(kerbLayerId), Acad::eOk);
    ASSERT_EQ(ent->setLinetype(linetype), Acad::eOk);
    // Downgrading to read lets the probe resolve the linetype as a reader would, without closing
    // and reopening the entity.
    ent->downgradeOpen();
    gistub::RecordingDraw rec;
    EXPECT_EQ(static_cast<PieceProbe*>(ent)->effectiveLinetype(rec.world()), byLayer ? refs_.kerb : linetype);
    ent->close();
  }
}

// A draw scope keeps the effective linetype a string resolved for its length only: strings on other layers
// within it resolve their own, and an edit between two scopes shows in the second.
TEST_F(DrawTest, EffectiveLinetypeIsKeptForOneDrawScopeOnly) {
  // Outside any scope the id is zero. A scope brings a nonzero id, a nested scope shares it, and
  // leaving the outermost scope brings it back to zero.
  EXPECT_EQ(gistub::DrawScope::scope(), 0u);
  Adesk::UInt64 first = 0;
  {
    const gistub::DrawScope outer;
    first = gistub::DrawScope::scope();
    const gistub::DrawScope inner;
    EXPECT_NE(first, 0u);
    EXPECT_EQ(gistub::DrawScope::scope(), first) << "a nested scope is the outer one's";
  }
  EXPECT_EQ(gistub::DrawScope::scope(), 0u);

  const AcDbObjectId kerbs = addLayer(*db_, L"KERBS", refs_.kerb);
  const AcDbObjectId plain = addLayer(*db_, L"PLAIN", db_->continuousLinetype());
  auto byLayerOn = [&](AcDbObjectId layer) {
    auto* probe = new PieceProbe;
    for (const AcGePoint3d& p : along(2)) probe->appendPoint(p);
    const AcDbObjectId id = add(probe);
    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForWrite), Acad::eOk);
    ent->setLayer(layer);
    ent->setLinetype(db_->byLayerLinetype());
    ent->close();
    return id;
  };
  // Two BYLAYER strings on KERBS and one on PLAIN. Within one scope, the same layer must keep
  // giving the same answer while the other layer gives its own.
  const AcDbObjectId onKerbs = byLayerOn(kerbs), alsoOnKerbs = byLayerOn(kerbs), onPlain = byLayerOn(plain);
  auto effective = [](AcDbObjectId id) {
    AcDbEntity* ent = nullptr;
    EXPECT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
    gistub::RecordingDraw rec;
    const AcDbObjectId lt = static_cast<PieceProbe*>(ent)->effectiveLinetype(rec.world());
    ent->close();
    return lt;
  };
  {
    const gistub::DrawScope scope;
    EXPECT_NE(gistub::DrawScope::scope(), first) << "each outermost scope is new";
    EXPECT_EQ(effective(onKerbs), refs_.kerb);
    EXPECT_EQ(effective(alsoOnKerbs), refs_.kerb);
    EXPECT_EQ(effective(onPlain), db_->continuousLinetype());
    // Asking for onKerbs again after onPlain shows that the PLAIN result did not overwrite the
    // KERBS one within the scope.
    EXPECT_EQ(effective(onKerbs), refs_.kerb);
  }
  AcDbLayerTableRecord* layer = nullptr;
  ASSERT_EQ(acdbOpenObject(layer, kerbs, AcDb::kForWrite), Acad::eOk);
  // The layer edit falls between two scopes, so the new scope below must see the continuous
  // linetype rather than a KERB kept from before.
  layer->setLinetypeObjectId(db_->continuousLinetype());
  layer->close();
  const gistub::DrawScope scope;
  EXPECT_EQ(effective(onKerbs), db_->continuousLinetype());
}

// Each drawing's LABELS style gets a different font file. Regenerating the two strings alternately
// checks that each uses the style of its own drawing, not the one resolved last.
TEST_F(DrawTest, DrawingsDrawnInTurnEachUseTheirOwnTextStyle) {
  DrawRefs otherRefs;
  AcDbDatabase* other = newDrawing(otherRefs);
  for (auto [db, style, font] :
       {std::tuple{db_.get(), refs_.labels, L"romans"}, std::tuple{other, otherRefs.labels, L"isocp"}}) {
    AcDbTextStyleTableRecord* rec = nullptr;
    ASSERT_EQ(acdbOpenObject(rec, style, AcDb::kForWrite), Acad::eOk);
    rec->setFileName(font);
    rec->close();
  }
  auto labelled = [](AcDbObjectId style) {
    auto* s = new TELKString;
    TelkText group;
    group.textStyleId = style;
    group.height = 1;
    group.widthFactor = 1;
    s->appendText(group, TelkTextElement("L", AcGePoint3d(0, 0, 0), 0));
    return s;
  };
  const AcDbObjectId here = add(labelled(refs_.labels));
  const AcDbObjectId there = add(labelled(otherRefs.labels), other);
  // The second round makes every regeneration follow one of the other drawing, so a style kept
  // across drawings would show.
  for (int round = 0; round < 2; ++round) {
    for (auto [id, font] : {std::pair{here, L"romans"}, std::pair{there, L"isocp"}}) {
      const RegenResult r = regen(id, kPlan);
      // One text primitive per regeneration; its style carries the font file set above.
      ASSERT_EQ(r.world.size(), 1u);
      EXPECT_EQ(r.world[0].style.fileName(), font) << "round " << round;
    }
  }
}

// A coordinate far out (1e41) lays a pattern along its piece until the cap of repeats: the recorder warns
// once, naming the string, and the host's view of it (a world pass, then the viewport pass) draws no more.
TEST_F(DrawTest, APatternStoppedAtItsCapOfRepeatsWarnsNamingTheString) {
  AcArray<int> kerb;
  // The pattern data is passed to TELKMacro as given.
  for (int v : {0, 0, 3, 100, 0, 2, 50, 0, 3, 50, -25, 2, 100, 0, -1}) kerb.append(v);
  auto* macro = new TELKMacro(kerb, 1);
  // The linetype is then looked up by the same name, so the id used below relies on
  // addToDictionary having created that record.
  ASSERT_EQ(TELKMacro::addToDictionary("KERBS", macro, db_.get()), Acad::eOk);
  macro->close();
  AcDbLinetypeTable* linetypes = nullptr;
  ASSERT_EQ(db_->getLinetypeTable(linetypes, AcDb::kForRead), Acad::eOk);
  AcDbObjectId kerbs;
  linetypes->getAt(L"KERBS", kerbs);
  linetypes->close();
  // A piece running out to x = 1e41 needs more repeats of the pattern than the cap allows, so
  // drawing stops at the cap.
  TELKString* s = stringThrough({{0, 0, 0}, {1e41, 0, 0}});
  s->styles.data[0].macroId = kerbs;
  const AcDbObjectId id = add(s);

  // Counts only the polylines among the primitives the recorder forwards, so other kinds do not
  // affect the bounds below.
  struct Count : gistub::PrimitiveSink {
    long long polylines = 0;
    void take(const gistub::Primitive& p) override { polylines += p.kind == gistub::Kind::kPolyline; }
  } count;
  gistub::RecordingDraw rec;
  rec.sink = &count;
  {
    const gistub::DrawScope scope;
    AcDbEntity* ent = nullptr;
    ASSERT_EQ(acdbOpenAcDbEntity(ent, id, AcDb::kForRead), Acad::eOk);
    rec.setTraitsFrom(ent);
    // Mirrors the host: viewportDraw runs only when worldDraw answers false, and both run inside
    // the same draw scope.
    if (!ent->worldDraw(rec.world())) ent->viewportDraw(rec.viewport());
    ent->close();
  }
  // The range from the cap to twice the cap plus one allows one or two polylines per repeat
  // without depending on which. The warning list must hold exactly one entry.
  EXPECT_LE(count.polylines, 2 * kMaxMacroRepeatsPerPiece + 1);
  EXPECT_GE(count.polylines, kMaxMacroRepeatsPerPiece);
  EXPECT_EQ(rec.warnings, (std::vector<std::string>{"entity " + winstub::wideToUtf8(id.handle().toString()) +
                                                    " (ZQACString): the linetype pattern reached its cap of 1000000 "
                                                    "repeats along one piece: the rest of the piece is not drawn"}));
}

}  // namespace
