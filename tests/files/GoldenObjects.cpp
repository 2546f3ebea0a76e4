/*
 * Builds one in-memory drawing that holds an instance of each filed class with non-default field
 * values, so that what it writes can be compared with golden files. A drawing can also be narrowed
 * to one named class plus everything that class refers to. GoldenDrawing's constructor registers
 * the module's classes and a test entity built on TELKBase, then creates the database and makes it
 * the working one. It then adds table records, the golden dictionary with its data objects, and
 * model-space entities, and records each new object id under a name that id() looks up. The
 * destructor removes the registrations and closes the database and its document.
 */
#include "GoldenObjects.h"

#include <cmath>
#include <cstring>

#include "AppEventCatcher.h"
#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "ModuleClasses.h"
#include "TELKData.h"
#include "TELKHatch.h"
#include "TELKMacro.h"
#include "TELKQVAlign.h"
#include "TELKQVExist.h"
#include "TELKRaster.h"
#include "TELKString.h"
#include "TELKTriangle.h"
#include "TELKUndo.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "TELKXSectionStyle.h"
#include "ZQAcDpfData.h"
#include "ZQAcSystemVars.h"
#include "db/AcDb3dPolyline.h"
#include "db/AcDbArc.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbCircle.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbFace.h"
#include "db/AcDbHatch.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLine.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbMInsertBlock.h"
#include "db/AcDbPolyline.h"
#include "db/AcDbRasterImage.h"
#include "db/AcDbSolid.h"
#include "db/AcDbSpline.h"
#include "db/AcDbText.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ed/AcApDocManager.h"

// Declares GoldenTELKEntity's runtime class data with AcDbEntity as its parent, GOLDENTELKENTITY
// as its DXF name and GOLDENTEST as its application name.
ACRX_DXF_DEFINE_MEMBERS(GoldenTELKEntity, AcDbEntity, 27, 1, 0, GOLDENTELKENTITY, L"GOLDENTEST");

// Writes the entity part, then the TELKBase part, then value, and stops at the first part that
// fails. dwgInFields must read the parts back in this exact order, or every later field is
// misread.
Acad::ErrorStatus GoldenTELKEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(value);
  return filer->filerStatus();
}
// Reads in the same order that dwgOutFields writes. filerStatus reports a failed readDouble, which
// the read call itself does not return.
Acad::ErrorStatus GoldenTELKEntity::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readDouble(&value);
  return filer->filerStatus();
}
// Places the GoldenTELKEntity subclass marker between the entity data and the TELKBase data, and
// files value as group 40 after both.
Acad::ErrorStatus GoldenTELKEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"GoldenTELKEntity");
  if (Acad::ErrorStatus es = TELKBase::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(40, value);
  return filer->filerStatus();
}
// Returns eBadDxfSequence unless the GoldenTELKEntity subclass marker comes right after the entity
// data. Everything after the marker is left to TELKBase.
Acad::ErrorStatus GoldenTELKEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"GoldenTELKEntity")) return Acad::eBadDxfSequence;
  return TELKBase::dxfInFields(filer);
}
// Closes the entity part first; TELKBase's subClose runs only if that succeeds.
Acad::ErrorStatus GoldenTELKEntity::subClose() {
  if (Acad::ErrorStatus es = AcDbEntity::subClose(); es != Acad::eOk) return es;
  return TELKBase::subClose();
}

namespace {

// The lookup passed to AddTELKBaseClass in the constructor. It uses a static_cast with no check,
// so obj must really be a GoldenTELKEntity; the const is dropped because callers receive a mutable
// TELKBase.
TELKBase* goldenBaseOf(const AcDbObject* obj) {
  return const_cast<GoldenTELKEntity*>(static_cast<const GoldenTELKEntity*>(obj));
}

// Opens the table for write through the given member function, names a new record and lets setup
// fill it in. If the table cannot be opened, it returns a null id. After a successful add the
// table owns the record, so it is only closed; after a failed add it is deleted. The table is
// closed in both cases.
template <class Table, class Record, class Setup>
AcDbObjectId addRecord(AcDbDatabase* db, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode),
                       const ACHAR* name, Setup setup) {
  Table* table = nullptr;
  AcDbObjectId id;
  if ((db->*get)(table, AcDb::kForWrite) != Acad::eOk) return id;
  auto* rec = new Record;
  rec->setName(name);
  setup(*rec);
  if (table->add(id, rec) == Acad::eOk) rec->close();
  else delete rec;
  table->close();
  return id;
}

// Follows the same ownership rule as addRecord. The dictionary itself stays open, and the caller
// closes it.
AcDbObjectId addToDictionary(AcDbDictionary* dict, const ACHAR* key, AcDbObject* obj) {
  AcDbObjectId id;
  if (dict->setAt(key, obj, id) == Acad::eOk) obj->close();
  else delete obj;
  return id;
}

// Returns a null id if the block record cannot be opened for write. On a successful append the
// block owns e and it is closed; on a failed append e is deleted.
AcDbObjectId appendEntity(AcDbDatabase* db, AcDbObjectId block, AcDbEntity* e) {
  AcDbBlockTableRecord* rec = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(rec, block, AcDb::kForWrite) != Acad::eOk) return id;
  if (rec->appendAcDbEntity(id, e) == Acad::eOk) e->close();
  else delete e;
  rec->close();
  (void)db;
  return id;
}

// A string with every feature: a plain segment with both level markers, a macro-styled one with breaks of
// both kinds, a hatched closed one; two text groups, two symbol groups, pips.
TELKString* fullString(AcDbObjectId kerb, AcDbObjectId hatch, AcDbObjectId labels, AcDbObjectId tree,
                       AcDbObjectId pit) {
  auto* str = new TELKString;
  str->setModel("EXISTING");
  str->setStringName("KB01");
  str->setDrawingObject("KRB");
  str->setFeatureType(16);
  for (AcGePoint3d p :
       {AcGePoint3d(0, 0, 10.25), AcGePoint3d(10, 0, -999), AcGePoint3d(20, 5, -998), AcGePoint3d(30, 5, 11.5)})
    str->appendPoint(p);
  // Ends the first segment; the next points and settings belong to the segment at index 1.
  str->startNextStyle();
  for (int i = 0; i < 6; ++i) str->appendPoint(AcGePoint3d(40 + i, i * 0.5, 12 + i));
  str->appendDiscontinuity(2);
  str->appendDiscontinuity(-4);
  // Index 1 is the segment started at 187; the first segment is index 0.
  str->styles.data[1].macroId = kerb;
  str->setLineColour(3);
  str->setLineThickness(0.35);
  str->setCurveFit(0.05);
  str->setLineScale(AcGeScale2d(2.5, 0.75));
  str->startNextStyle();
  // The last point repeats the first, (100,100,5), which closes the ring that this segment
  // hatches.
  for (AcGePoint3d p :
       {AcGePoint3d(100, 100, 5), AcGePoint3d(110, 100, 5), AcGePoint3d(110, 110, 5), AcGePoint3d(100, 100, 5)})
    str->appendPoint(p);
  // Index 2 is the segment started at 196.
  str->styles.data[2].hatching = 1;
  str->styles.data[2].macroId = hatch;
  str->setLineScale(AcGeScale2d(1.0, -3.0));
  str->setLineColour(0);
  str->setLineThickness(AcDb::kLnWt211);

  TelkText group;
  group.textStyleId = labels;
  group.height = 2.5;
  group.widthFactor = 0.8;
  str->appendText(group, TelkTextElement("CH 0+000", AcGePoint3d(0, -2, 10.25), 0.25));
  str->appendText(group, TelkTextElement("Kerb line \xe9", AcGePoint3d(40, -2, 12), 1.5));
  // Copied from group, so the text style and width factor carry over, and only the colour and
  // height differ.
  TelkText levels = group;
  levels.colour = 2;
  levels.height = 1.25;
  str->appendText(levels, TelkTextElement("10.250", AcGePoint3d(0, 1, -998), 0));

  TelkSymbol trees;
  trees.blockId = tree;
  trees.size = AcGePoint3d(1.5, 1.5, 1);
  str->appendSymbol(trees, TelkSymbolElement{AcGePoint3d(5, 5, 10), 0.5});
  str->appendSymbol(trees, TelkSymbolElement{AcGePoint3d(6, 7, 10), 1.0});
  TelkSymbol pits;
  pits.blockId = pit;
  pits.colour = 7;
  pits.size = AcGePoint3d(0.5, 0.75, 1);
  str->appendSymbol(pits, TelkSymbolElement{AcGePoint3d(50, 2, 14), 0});
  str->appendPip(AcGePoint3d(10, -1, 0), AcGePoint3d(10, 1, 0));
  str->appendPip(AcGePoint3d(20, 4, 0), AcGePoint3d(20, 6, 0));
  // Closes the hatched segment, in the same way 187 and 196 close the earlier ones.
  str->startNextStyle();
  return str;
}

// The classes pinned after the first fourteen: each builder sets a few fields away from their defaults.

TELKTriangle* surface() {
  auto* t = new TELKTriangle;
  t->setModel("EXISTING");
  t->setStringName("SRF1");
  t->setDrawingObject("TIN");
  // The four corners of a 2 by 2 square. Faces a-b-c and a-c-d share the diagonal a-c and cover
  // levels 1 to 3, inside the banding range of 0.5 to 3.5 set below.
  AcGePoint3d a(0, 0, 1), b(0, 2, 2), c(2, 2, 3), d(2, 0, 2);
  t->addFace(a, b, c, 0);
  t->addFace(a, c, d, -5);
  t->setFlowArrows(1);
  t->setFlowArrowSize(2.5);
  t->setFlowArrowColour(4);
  t->setLevelBanding(1);
  t->setLevelBandingHeightRange(0.5, 3.5);
  t->setLevelBandingBandHeight(0.75);
  ArrayClass<short> bands;
  // Three band colours, one of them negative.
  for (short colour : {1, 3, -4}) bands.append(colour);
  t->setLevelBandingColours(bands);
  return t;
}

// A design profile that hangs from a baseline: its own frame, markers and colours, and the chainage table.
TELKQVAlign* designProfile(AcDbObjectId baseline) {
  auto* p = new TELKQVAlign;
  p->setModel("DESIGN");
  p->setStringName("PR01");
  p->setDrawingObject("VAL");
  // The points are (chainage, level) pairs at 0, 100 and 200.
  AcGePoint2dArray vips;
  for (const AcGePoint2d& v : {AcGePoint2d(0, 10), AcGePoint2d(100, 12), AcGePoint2d(200, 10)}) vips.append(v);
  p->setVips(vips);
  AcGeDoubleArray curves;
  // Holds one value per entry of vips; only the middle entry, at chainage 100, is nonzero.
  for (double l : {0.0, 50.0, 0.0}) curves.append(l);
  p->setVcls(curves);
  AcGePoint2dArray high;
  // Lies at the middle vip's chainage, 0.25 below its level of 12.
  high.append(AcGePoint2d(100, 11.75));
  p->setHiLowPoints(high);
  p->setOrigin(AcGePoint2d(1000, 500));
  p->setDatm(50);
  p->setScale(10);
  p->setSummit(70);
  p->setSag(20);
  p->setDrawMarkers(0);
  p->setCurveColour(5);
  p->setMarkerColour(6);
  p->setReverseProfile(1);
  p->setIsBaseline(0);
  // Links this profile to the empty TELKQVAlign that addLaterClasses appends just before it.
  p->setbaselineProfileID(baseline);
  ArrayClass<TELKQVAlign::ChainageTable> table;
  // Pairs chainage 0 with 0 and chainage 100 with 150.
  table.append(TELKQVAlign::ChainageTable{0, 0});
  table.append(TELKQVAlign::ChainageTable{100, 150});
  p->setChainageTable(table);
  return p;
}

TELKQVExist* groundProfile() {
  auto* p = new TELKQVExist;
  p->setModel("EXISTING");
  p->setStringName("EG01");
  p->setDrawingObject("VEX");
  AcGePoint2dArray points;
  for (const AcGePoint2d& v : {AcGePoint2d(0, 9.5), AcGePoint2d(60, 11.25), AcGePoint2d(200, 9.75)}) points.append(v);
  p->setPoints(points);
  // Uses the same origin, datum and scale as designProfile, so both profiles share one frame.
  p->setOrigin(AcGePoint2d(1000, 500));
  p->setDatm(50);
  p->setScale(10);
  p->setSectionNumber(4);
  // Matches the section model that sectionData sets.
  p->setSectionModel("SECTIONS");
  p->setSintTolerance(0.05);
  p->setSintOffset(1.5);
  p->setIsDrainage(1);
  p->setDrainageGap(2.5);
  p->setDrainageGapVert(0.25);
  return p;
}

// Two models at two chainages, one with a deflection.
TELKXSecData* sectionData() {
  auto* d = new TELKXSecData;
  d->setSectionModel("SECTIONS");
  d->setRefModel("DESIGN");
  d->setRefString("CL01");
  // Each call registers a model under a name, a description and a one-letter key; setModel with
  // just a letter then selects which model addPoint fills.
  d->setModel("EXISTING", "Existing ground", 'E');
  d->setModel("DESIGN", "Design", 'D');
  for (double ch : {0.0, 20.0}) {
    d->setChainage(ch);
    d->setModel('E');
    // For example, offset -10 gives level 10 - 1 = 9, and offset 0 gives 10. The design loop below
    // gives 12 - 5/5 = 11 at offset 5.
    for (double o : {-10.0, 0.0, 10.0}) d->addPoint(AcGePoint3d(o, ch, 10 - std::abs(o) / 10), o, "EG");
    d->setModel('D');
    for (double o : {-5.0, 0.0, 5.0}) d->addPoint(AcGePoint3d(o, ch, 12 - std::abs(o) / 5), o, "DS01");
  }
  // Attaches a deflection to the second of the two chainages.
  d->setDeflection(20.0, 0.125);
  return d;
}

TELKXSectionStyle* sectionStyle(AcDbObjectId linetype) {
  auto* style = new TELKXSectionStyle;
  // The letters 'E' and 'D' match the model keys used in sectionData.
  style->addStyle('E', 3, linetype, 2.0);
  style->addStyle('D', 0, linetype, 0.5);
  // lines is a local copy, so the flag change takes effect only through setAllStyles.
  ArrayClass<TELKXSectionStyle::line> lines = style->getAllStyles();
  lines[1].flag = 1;
  style->setAllStyles(lines);
  style->setDrawChainage(1);
  return style;
}

TELKXSection* section(AcDbObjectId data, AcDbObjectId style) {
  auto* s = new TELKXSection;
  s->setCrossObjectId(data);
  s->setStyleId(style);
  // Chainage 20 is one of the two chainages that sectionData fills.
  s->setChainage(20);
  s->setOrigin(AcGePoint3d(100, 50, 0));
  s->setDatm(5);
  s->setScale(2);
  s->setVertE(2.5);
  return s;
}

TELKRaster* raster() {
  auto* r = new TELKRaster;
  // The image is 40 units wide along X and 30 high along Y, with its corner at (10,20).
  r->setOrientation(AcGePoint3d(10, 20, 0), AcGeVector3d(40, 0, 0), AcGeVector3d(0, 30, 0));
  r->setModel("EXISTING");
  r->setStringName("IM01");
  r->setDrawingObject("PHOT");
  r->setFeatureType(0x4000);
  r->setWindowNumber(3);
  return r;
}

AcDbPolyline* polyline() {
  auto* pl = new AcDbPolyline;
  // Vertex 0 has bulge 0.5 and widths 0.25 at its start and 0.75 at its end.
  pl->addVertexAt(0, AcGePoint2d(0, 0), 0.5, 0.25, 0.75);
  pl->addVertexAt(1, AcGePoint2d(10, 0));
  // Because the polyline is closed, bulge -1 applies to the closing segment from (10,5) back to
  // (0,0), which makes it a clockwise half circle.
  pl->addVertexAt(2, AcGePoint2d(10, 5), -1.0);
  pl->setClosed(true);
  pl->setElevation(12.5);
  pl->setThickness(0.5);
  pl->setNormal(AcGeVector3d(0, 0, -1));
  return pl;
}

AcDbSpline* spline() {
  AcGePoint3dArray ctrl;
  for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 0), AcGePoint3d(5, 8, 1), AcGePoint3d(10, 0, 2)}) ctrl.append(p);
  AcGeDoubleArray knots, weights;
  // Three control points of degree 2 need 3 + 2 + 1 = 6 knots. Repeating 0 and 1 three times each
  // clamps the curve to its end points.
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  // A middle weight of 0.5 makes the spline rational, which the constructor's first flag declares.
  for (double w : {1.0, 0.5, 1.0}) weights.append(w);
  return new AcDbSpline(2, Adesk::kTrue, Adesk::kFalse, Adesk::kFalse, ctrl, knots, weights);
}

AcDbHatch* hostHatch() {
  auto* h = new AcDbHatch;
  h->setNormal(AcGeVector3d(0, 0, 1));
  h->setElevation(2);
  h->setPattern(AcDbHatch::kUserDefined, L"_USER");
  h->setPatternSpace(1.5);
  h->setPatternAngle(0.5);
  AcGePoint2dArray ring;
  for (const AcGePoint2d& p : {AcGePoint2d(0, 0), AcGePoint2d(20, 0), AcGePoint2d(20, 10), AcGePoint2d(0, 10)})
    ring.append(p);
  AcGeDoubleArray bulges;
  // Holds one bulge per ring vertex; the 0.5 curves the edge from (20,0) to (20,10).
  for (double b : {0.0, 0.5, 0.0, 0.0}) bulges.append(b);
  h->appendLoop(1, ring, bulges);
  h->setHatchStyle(1);
  // The seed (5,5) lies inside the 20 by 10 ring.
  h->appendSeedPoint(AcGePoint2d(5, 5));
  return h;
}

AcDbText* text(AcDbObjectId style) {
  // Height 2.5 and rotation 0.75 radians; the string ends in an accented letter.
  auto* t = new AcDbText(AcGePoint3d(1, 2, 3), L"Kerb \x00e9", style, 2.5, 0.75);
  t->setWidthFactor(0.8);
  t->setOblique(0.25);
  t->setThickness(0.1);
  return t;
}

AcDbRasterImage* image() {
  auto* r = new AcDbRasterImage;
  // Turns the image a quarter turn: its width runs 24 along +Y and its height 18 along -X.
  r->setOrientation(AcGePoint3d(-5, 5, 1), AcGeVector3d(0, 24, 0), AcGeVector3d(-18, 0, 0));
  return r;
}

// What each object refers to, by the names of GoldenDrawing::id and three helpers: "Pit" (the second
// block), "Grass" (an entry of a dictionary under the golden dictionary, a hatch segment's style) and the
// golden dictionary itself ("Dictionary"), which holds the module's data objects.
const std::map<std::string, std::vector<std::string>>& needs() {
  // Built once, on first use. Each name lists the names it refers to. For example, "Entity" needs
  // "TELKBase" because both names are given the same object id.
  static const std::map<std::string, std::vector<std::string>> table = {
      {"Layer", {"Linetype"}},
      {"Grass", {"Dictionary"}},
      {"Xrecord", {"Dictionary", "BlockTableRecord", "Grass", "TELKData"}},
      {"TELKData", {"Dictionary", "BlockTableRecord"}},
      {"ZQAcSystemVars", {"Dictionary"}},
      {"ZQAcDpfData", {"Dictionary"}},
      {"TELKUndo", {"Dictionary"}},
      {"TELKBase", {"Layer", "Linetype"}},
      {"Entity", {"TELKBase"}},
      {"TELKString", {"Linetype", "Grass", "TextStyle", "BlockTableRecord", "Pit"}},
      {"TELKHatch", {"Pit"}},
      {"TELKXSectionStyle", {"Linetype"}},
      {"TELKXSection", {"TELKXSecData", "TELKXSectionStyle"}},
      {"BlockReference", {"Pit"}},
      {"MInsertBlock", {"Pit"}},
      {"Text", {"TextStyle"}},
  };
  return table;
}

// Stops when a name is already in the set, so shared or repeated needs are visited once. Example:
// "TELKXSection" adds TELKXSecData and TELKXSectionStyle, and the style adds Linetype. A name with
// no entry, such as "Line", adds only itself.
void addWithNeeds(const std::string& name, std::set<std::string>& into) {
  if (!into.insert(name).second) return;
  auto it = needs().find(name);
  if (it == needs().end()) return;
  for (const std::string& need : it->second) addWithNeeds(need, into);
}

}  // namespace

// An empty only_ means the full drawing, so every name is wanted.
bool GoldenDrawing::wanted(const char* name) const { return only_.empty() || only_.count(name) != 0; }

// Classes are registered before the database is created. acrxBuildClassHierarchy runs again after
// the raster classes so that they join the hierarchy too. The database becomes the document's
// working database before any object is added.
GoldenDrawing::GoldenDrawing(const std::string& only) {
  if (!only.empty()) addWithNeeds(only, only_);
  zqtest::registerModuleClasses();
  GoldenTELKEntity::rxInit();
  acrxBuildClassHierarchy();
  registerRasterClasses();  // as the module's start does while the host's raster-image service is loaded
  acrxBuildClassHierarchy();
  TELKBase::AddTELKBaseClass(GoldenTELKEntity::desc(), &goldenBaseOf);
  db_ = std::make_unique<AcDbDatabase>();
  acDocManager->appendDocument(db_.get());
  acdbHostApplicationServices()->setWorkingDatabase(db_.get());
  AcDbDatabase* db = db_.get();
  // Asks the database's record for the indexes of the two models that the builders use.
  databaseData_s* rec = getCustDatabase()->getDatabase(db);
  rec->data.getModelIndex("EXISTING");
  rec->data.getModelIndex("DESIGN");

  // The two dash lengths 2.5 and -1.0 have magnitudes that sum to the pattern length 3.5. Dash 1
  // also carries a shape.
  if (wanted("Linetype"))
    ids_["Linetype"] = addRecord<AcDbLinetypeTable, AcDbLinetypeTableRecord>(
        db, &AcDbDatabase::getLinetypeTable, L"KERB", [&](AcDbLinetypeTableRecord& r) {
          r.setComments(L"Kerb __ . __");
          r.setPatternLength(3.5);
          r.setNumDashes(2);
          r.setDashLengthAt(0, 2.5);
          r.setDashLengthAt(1, -1.0);
          r.setShapeNumberAt(1, 131);
          r.setShapeOffsetAt(1, AcGeVector2d(0.1, -0.2));
          r.setShapeScaleAt(1, 0.5);
          r.setShapeRotationAt(1, 0.25);
        });
  if (wanted("TextStyle"))
    ids_["TextStyle"] = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(
        db, &AcDbDatabase::getTextStyleTable, L"LABELS", [](AcDbTextStyleTableRecord& r) {
          r.setTextSize(2.5);
          r.setXScale(0.8);
          r.setObliquingAngle(0.1);
          r.setPriorSize(2.0);
          r.setFileName(L"romans.shx");
          r.setBigFontFileName(L"bigfont.shx");
        });
  // ids_ is a map, so operator[] on a name that was never added inserts and returns a null id.
  // needs() makes Layer pull in Linetype, so that does not happen here.
  if (wanted("Layer"))
    ids_["Layer"] = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(db, &AcDbDatabase::getLayerTable, L"KERBS",
                                                                    [&](AcDbLayerTableRecord& r) {
                                                                      AcCmColor c;
                                                                      c.setColorIndex(3);
                                                                      r.setColor(c);
                                                                      r.setLinetypeObjectId(ids_["Linetype"]);
                                                                      r.setLineWeight(AcDb::kLnWt035);
                                                                      r.setIsOff(true);
                                                                      r.setIsPlottable(false);
                                                                    });
  // Both ids stay null when their blocks are not wanted. The PIT id is kept only here and passed
  // on; it is never stored in ids_, so id("Pit") is null.
  AcDbObjectId tree, pit;
  if (wanted("BlockTableRecord")) {
    tree = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, L"TREE",
                                                           [](AcDbBlockTableRecord& r) {
                                                             r.setOrigin(AcGePoint3d(1, 2, 0));
                                                             r.setComments(L"A tree symbol");
                                                           });
    ids_["BlockTableRecord"] = tree;
  }
  if (wanted("Pit"))
    pit = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(db, &AcDbDatabase::getBlockTable, L"PIT",
                                                          [](AcDbBlockTableRecord&) {});
  // Must run before TELKString is built, because addDataObjects sets grass_, which the string's
  // hatched segment refers to.
  if (wanted("Dictionary")) addDataObjects(tree);

  if (wanted("TELKBase")) {
    auto* entity = new GoldenTELKEntity("DESIGN", "FN1", "FNC");
    entity->setFeatureType(64);
    entity->setWindowNumber(2);
    entity->value = 1.5;
    entity->setLayer(ids_["Layer"]);
    entity->setLinetype(ids_["Linetype"]);
    entity->setColorIndex(5);
    entity->setLinetypeScale(2.0);
    entity->setLineWeight(AcDb::kLnWt050);
    ids_["TELKBase"] = appendEntity(db, db->modelSpaceId(), entity);
    // "Entity" and "TELKBase" name the same object.
    ids_["Entity"] = ids_["TELKBase"];
  }
  if (wanted("TELKString"))
    ids_["TELKString"] =
        appendEntity(db, db->modelSpaceId(), fullString(ids_["Linetype"], grass_, ids_["TextStyle"], tree, pit));

  if (wanted("TELKData")) {
    // Model names are fixed 33-byte fields; the table copies only up to a name's terminator into storage it
    // leaves unset, so the bytes after it are zero-filled here to file the same bytes every run.
    TELKData* stored = nullptr;
    if (acdbOpenObject(stored, ids_["TELKData"], AcDb::kForWrite) == Acad::eOk) {
      for (int i = 0; i < stored->modelNames.length(); ++i) {
        char* name = stored->modelNames.data[i];
        // Bounding strnlen by kNameSize - 1 keeps at least one byte, the terminator, cleared. For
        // example, "DESIGN" gives n = 6, and bytes 6 to 32 of a 33-byte field are zeroed.
        const std::size_t n = strnlen(name, TELKData::kNameSize - 1);
        std::memset(name + n, 0, TELKData::kNameSize - n);
      }
      stored->close();
    }
  }
  // Receives pit because PIT's id exists only as a local variable here.
  addLaterClasses(pit);
}

// The golden dictionary and what it holds: the hatch dictionary's entry, the Xrecord, the module's data
// objects.
void GoldenDrawing::addDataObjects(AcDbObjectId tree) {
  AcDbDatabase* db = db_.get();
  AcDbDictionary* nod = nullptr;
  // The returned status is not checked.
  db->getNamedObjectsDictionary(nod, AcDb::kForWrite);
  auto* telk = new AcDbDictionary;
  AcDbObjectId telkId;
  // Owns the module's objects under the key GOLDEN in the named objects dictionary;
  // id("Dictionary") returns it.
  nod->setAt(L"GOLDEN", telk, telkId);
  telk->setTreatElementsAsHard(true);
  telk->setMergeStyle(2);
  ids_["Dictionary"] = telkId;
  // A nested TELKHatch dictionary whose GRASS entry is a plain Xrecord; fullString's hatched
  // segment refers to it through grass_.
  if (wanted("Grass")) {
    auto* hatches = new AcDbDictionary;
    AcDbObjectId hatchesId;
    telk->setAt(L"TELKHatch", hatches, hatchesId);
    grass_ = addToDictionary(hatches, L"GRASS", new AcDbXrecord);
    hatches->close();
  }

  if (wanted("Xrecord")) {
    // An Xrecord with groups of several kinds, a persistent reactor and an extension dictionary: it pins the
    // object common part too.
    auto* xrec = new AcDbXrecord;
    resbuf* head = acutNewRb(1);
    // Six characters: the five of "hello" plus the terminator that wcscpy writes.
    head->resval.rstring = new ACHAR[6];
    std::wcscpy(head->resval.rstring, L"hello");
    resbuf* r = head;
    // Appends a node of the given type after r, moves r to it and returns it, so each call extends
    // the chain at its tail.
    auto add = [&r](int type) {
      r->rbnext = acutNewRb(type);
      r = r->rbnext;
      return r;
    };
    // The group codes give a real (40), a point (10), a 16-bit integer (70), a 32-bit integer
    // (90), a boolean (290), a soft pointer to TREE (340) and a hard owner pointer to GRASS (360).
    add(40)->resval.rreal = 2.25;
    resbuf* p = add(10);
    p->resval.rpoint[0] = 1;
    p->resval.rpoint[1] = 2.5;
    p->resval.rpoint[2] = -3;
    add(70)->resval.rint = 42;
    add(90)->resval.rlong = 123456;
    add(290)->resval.rint = 1;
    acdbGetAdsName(add(340)->resval.rlname, tree);
    acdbGetAdsName(add(360)->resval.rlname, grass_);
    xrec->setFromRbChain(*head, db);
    // The chain is released after the Xrecord has been set from it.
    acutRelRb(head);
    ids_["Xrecord"] = addToDictionary(telk, L"XREC", xrec);
  }
  if (wanted("TELKData")) {
    auto* data = new TELKData;
    // The fixed fields are zero-filled here: the class leaves the bytes after a name's terminator unset.
    std::memset(data->dpfName, 0, sizeof data->dpfName);
    std::memset(data->projName, 0, sizeof data->projName);
    data->setdpfName("C:\\Projects\\Bypass\\bypass.dpf");
    data->setProjName("A12 Bypass");
    data->setSheetNumber(3);
    for (const char* m : {"EXISTING", "DESIGN"}) {
      // Zero-initialised, so strcpy leaves every byte after the name zero.
      TELKData::ModelName name = {};
      std::strcpy(name, m);
      data->modelNames.append(name);
    }
    // Starts from the identity, then scales x and y by 0.5 and moves by (100,200). For example,
    // (10,10,0) maps to (105,205,0).
    AcGeMatrix3d m;
    m.entry[0][3] = 100;
    m.entry[1][3] = 200;
    m.entry[0][0] = m.entry[1][1] = 0.5;
    data->setTELKVPort(0, tree, m, 1);
    ids_["TELKData"] = addToDictionary(telk, L"TelkData", data);
  }
  if (wanted("ZQAcSystemVars")) {
    auto* vars = new ZQAcSystemVars;
    vars->setScale(500);
    vars->setPaperScale(1);
    vars->setPageWidthHeight(841, 594);
    vars->setImperial(1);
    ids_["ZQAcSystemVars"] = addToDictionary(telk, L"SystemVars", vars);
  }
  if (wanted("ZQAcDpfData")) {
    auto* dpf = new ZQAcDpfData;
    unsigned char bytes[] = {0x5a, 0x51, 0x00, 0x01, 0xff, 0x7f};
    // Passes the array's length, six, together with its bytes.
    dpf->setData(sizeof bytes, bytes);
    ids_["ZQAcDpfData"] = addToDictionary(telk, L"DpfData", dpf);
  }
  if (wanted("TELKUndo")) ids_["TELKUndo"] = addToDictionary(telk, L"Undo", new TELKUndo);
  // Both dictionaries are closed here, before the Xrecord is reopened below.
  telk->close();
  nod->close();

  // This is done only after TELKData exists, because the reactor refers to its id.
  if (wanted("Xrecord")) {
    // The Xrecord's common part: a persistent reactor and an extension dictionary.
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, ids_["Xrecord"], AcDb::kForWrite) == Acad::eOk) {
      obj->addPersistentReactor(ids_["TELKData"]);
      obj->createExtensionDictionary();
      obj->close();
    }
  }
}

void GoldenDrawing::addLaterClasses(AcDbObjectId pit) {
  AcDbDatabase* db = db_.get();
  const AcDbObjectId ms = db->modelSpaceId();
  // Each object's id is stored only when its append succeeds; otherwise ids_ holds a null id for
  // that name.
  if (wanted("TELKTriangle")) ids_["TELKTriangle"] = appendEntity(db, ms, surface());

  if (wanted("TELKHatch")) {
    auto* hatch = new TELKHatch("TREES", TelkHatchStyle{pit, 2.5, 1.25, 0.5, 0.75, 0.25, 0.5});
    // On success the hatch is closed and its id recorded; on failure the name stays absent, so
    // id("TELKHatch") returns null.
    if (TELKHatch::addToDictionary(hatch, db) == Acad::eOk) {
      ids_["TELKHatch"] = hatch->objectId();
      hatch->close();
    }
  }
  if (wanted("TELKMacro")) {
    AcArray<int> triples;
    // Twelve values, that is, four triples.
    for (int v : {0, 0, 3, 10, 2, 2, 20, 0, 2, 20, 0, -1}) triples.append(v);
    auto* macro = new TELKMacro(triples, 1);
    if (TELKMacro::addToDictionary("FENCE", macro, db) == Acad::eOk) {
      ids_["TELKMacro"] = macro->objectId();
      macro->close();
    }
  }

  if (wanted("TELKQVAlign")) {
    // An empty profile is appended first so that its id can be set as the design profile's
    // baseline.
    const AcDbObjectId baseline = appendEntity(db, ms, new TELKQVAlign);
    ids_["TELKQVAlign"] = appendEntity(db, ms, designProfile(baseline));
  }
  if (wanted("TELKQVExist")) ids_["TELKQVExist"] = appendEntity(db, ms, groundProfile());

  if (wanted("TELKXSecData")) {
    TELKXSecData* data = sectionData();
    if (TELKXSecData::addData(data, "RUN1", db) == Acad::eOk) {
      ids_["TELKXSecData"] = data->objectId();
      data->close();
    }
  }
  if (wanted("TELKXSectionStyle")) {
    TELKXSectionStyle* style = sectionStyle(ids_["Linetype"]);
    if (TELKXSectionStyle::addStyle(style, "STD", db) == Acad::eOk) {
      ids_["TELKXSectionStyle"] = style->objectId();
      style->close();
    }
  }
  if (wanted("TELKXSection"))
    ids_["TELKXSection"] = appendEntity(db, ms, section(ids_["TELKXSecData"], ids_["TELKXSectionStyle"]));
  if (wanted("TELKRaster")) ids_["TELKRaster"] = appendEntity(db, ms, raster());

  if (wanted("Line")) {
    auto* line = new AcDbLine(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6));
    line->setThickness(2);
    line->setNormal(AcGeVector3d(0, 1, 0));
    ids_["Line"] = appendEntity(db, ms, line);
  }
  if (wanted("Arc")) {
    auto* arc = new AcDbArc(AcGePoint3d(10, 20, 0.5), 7.5, 0.25, 2.5);
    arc->setThickness(1);
    ids_["Arc"] = appendEntity(db, ms, arc);
  }
  if (wanted("Circle")) {
    auto* circle = new AcDbCircle(AcGePoint3d(5, 5, 1), AcGeVector3d(0, 0, -1), 3.25);
    circle->setThickness(0.75);
    ids_["Circle"] = appendEntity(db, ms, circle);
  }
  if (wanted("Polyline")) ids_["Polyline"] = appendEntity(db, ms, polyline());
  if (wanted("Polyline3d")) {
    AcGePoint3dArray corners;
    for (const AcGePoint3d& p : {AcGePoint3d(0, 0, 1), AcGePoint3d(10, 0, 2), AcGePoint3d(10, 10, 3.5)})
      corners.append(p);
    // The last flag closes the polyline, joining (10,10,3.5) back to (0,0,1).
    ids_["Polyline3d"] = appendEntity(db, ms, new AcDb3dPolyline(AcDb::k3dSimplePoly, corners, Adesk::kTrue));
  }
  if (wanted("Spline")) ids_["Spline"] = appendEntity(db, ms, spline());
  if (wanted("Hatch")) ids_["Hatch"] = appendEntity(db, ms, hostHatch());
  if (wanted("BlockReference")) {
    auto* insert = new AcDbBlockReference(AcGePoint3d(30, 40, 0), pit);
    // The insert doubles PIT in X and Y, keeps Z, and is turned 0.5 radians.
    insert->setScaleFactors(AcGeScale3d(2, 2, 1));
    insert->setRotation(0.5);
    ids_["BlockReference"] = appendEntity(db, ms, insert);
  }
  if (wanted("Text")) ids_["Text"] = appendEntity(db, ms, text(ids_["TextStyle"]));
  if (wanted("Solid")) {
    // The corners go in Z order (first, second, then the two opposite ones), so they fill the 4 by
    // 3 rectangle without crossing.
    auto* solid = new AcDbSolid(AcGePoint3d(0, 0, 0), AcGePoint3d(4, 0, 0), AcGePoint3d(0, 3, 0), AcGePoint3d(4, 3, 0));
    solid->setThickness(0.25);
    ids_["Solid"] = appendEntity(db, ms, solid);
  }
  if (wanted("Face")) {
    ids_["Face"] = appendEntity(db, ms,
                                new AcDbFace(AcGePoint3d(0, 0, 1), AcGePoint3d(2, 0, 1.5), AcGePoint3d(2, 2, 2),
                                             AcGePoint3d(0, 2, 1.5), Adesk::kTrue, Adesk::kFalse));
  }
  if (wanted("RasterImage")) ids_["RasterImage"] = appendEntity(db, ms, image());
  if (wanted("MInsertBlock")) {
    // Three columns 12.5 apart and two rows -8 apart, so the second row lies below the insertion
    // point.
    auto* grid = new AcDbMInsertBlock(AcGePoint3d(50, 10, 0), pit, 3, 2, 12.5, -8);
    grid->setRotation(0.25);
    ids_["MInsertBlock"] = appendEntity(db, ms, grid);
  }
}

GoldenDrawing::~GoldenDrawing() {
  // The test entity's TELKBase lookup is removed before the other classes. The working database is
  // cleared before the record and the documents are closed. db_ is destroyed last.
  TELKBase::RemoveTELKBaseClass(GoldenTELKEntity::desc());
  forgetRasterClasses();
  removeTELKBaseClasses();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  getCustDatabase()->closeDatabase(db_.get());
  acDocManager->closeAll();
  db_.reset();
}

// Uses find rather than operator[], so an unknown name returns a null id without adding an entry.
AcDbObjectId GoldenDrawing::id(const std::string& name) const {
  auto it = ids_.find(name);
  return it == ids_.end() ? AcDbObjectId() : it->second;
}
