#include "GoldenObjects.h"

#include <cstring>

#include "CTELKARXDatabaseInfo.h"
#include "TELKData.h"
#include "TELKString.h"
#include "TELKUndo.h"
#include "ZQAcDpfData.h"
#include "ZQAcSystemVars.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ed/AcApDocManager.h"
#include "ClassList.h"
#include "EditorHooks.h"
#include "ModuleClasses.h"

ACRX_DXF_DEFINE_MEMBERS(GoldenTELKEntity, AcDbEntity, 27, 1, 0, GOLDENTELKENTITY, L"GOLDENTEST");

Acad::ErrorStatus GoldenTELKEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(value);
  return filer->filerStatus();
}
Acad::ErrorStatus GoldenTELKEntity::dwgInFields(AcDbDwgFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readDouble(&value);
  return filer->filerStatus();
}
Acad::ErrorStatus GoldenTELKEntity::dxfOutFields(AcDbDxfFiler* filer) const {
  if (Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"GoldenTELKEntity");
  if (Acad::ErrorStatus es = TELKBase::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(40, value);
  return filer->filerStatus();
}
Acad::ErrorStatus GoldenTELKEntity::dxfInFields(AcDbDxfFiler* filer) {
  if (Acad::ErrorStatus es = AcDbEntity::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"GoldenTELKEntity")) return Acad::eBadDxfSequence;
  return TELKBase::dxfInFields(filer);
}
Acad::ErrorStatus GoldenTELKEntity::subClose() {
  if (Acad::ErrorStatus es = AcDbEntity::subClose(); es != Acad::eOk) return es;
  return TELKBase::subClose();
}

namespace {

TELKBase* goldenBaseOf(const AcDbObject* obj) {
  return const_cast<GoldenTELKEntity*>(static_cast<const GoldenTELKEntity*>(obj));
}

template <class Table, class Record, class Setup>
AcDbObjectId addRecord(AcDbDatabase* db, Acad::ErrorStatus (AcDbDatabase::*get)(Table*&, AcDb::OpenMode),
                       const ACHAR* name, Setup setup) {
  Table* table = nullptr;
  AcDbObjectId id;
  if ((db->*get)(table, AcDb::kForWrite) != Acad::eOk) return id;
  auto* rec = new Record;
  rec->setName(name);
  setup(*rec);
  if (table->add(id, rec) == Acad::eOk)
    rec->close();
  else
    delete rec;
  table->close();
  return id;
}

AcDbObjectId addToDictionary(AcDbDictionary* dict, const ACHAR* key, AcDbObject* obj) {
  AcDbObjectId id;
  if (dict->setAt(key, obj, id) == Acad::eOk)
    obj->close();
  else
    delete obj;
  return id;
}

AcDbObjectId appendEntity(AcDbDatabase* db, AcDbObjectId block, AcDbEntity* e) {
  AcDbBlockTableRecord* rec = nullptr;
  AcDbObjectId id;
  if (acdbOpenObject(rec, block, AcDb::kForWrite) != Acad::eOk) return id;
  if (rec->appendAcDbEntity(id, e) == Acad::eOk)
    e->close();
  else
    delete e;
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
  for (AcGePoint3d p : {AcGePoint3d(0, 0, 10.25), AcGePoint3d(10, 0, -999), AcGePoint3d(20, 5, -998),
                        AcGePoint3d(30, 5, 11.5)})
    str->appendPoint(p);
  str->startNextStyle();
  for (int i = 0; i < 6; ++i) str->appendPoint(AcGePoint3d(40 + i, i * 0.5, 12 + i));
  str->appendDiscontinuity(2);
  str->appendDiscontinuity(-4);
  str->styles.data[1].macroId = kerb;
  str->setLineColour(3);
  str->setLineThickness(0.35);
  str->setCurveFit(0.05);
  str->setLineScale(AcGeScale2d(2.5, 0.75));
  str->startNextStyle();
  for (AcGePoint3d p : {AcGePoint3d(100, 100, 5), AcGePoint3d(110, 100, 5), AcGePoint3d(110, 110, 5),
                        AcGePoint3d(100, 100, 5)})
    str->appendPoint(p);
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
  str->startNextStyle();
  return str;
}

}  // namespace

GoldenDrawing::GoldenDrawing() {
  zqtest::registerModuleClasses();
  GoldenTELKEntity::rxInit();
  acrxBuildClassHierarchy();
  TELKBase::AddTELKBaseClass(GoldenTELKEntity::desc(), &goldenBaseOf);
  db_ = std::make_unique<AcDbDatabase>();
  acDocManager->appendDocument(db_.get());
  acdbHostApplicationServices()->setWorkingDatabase(db_.get());
  AcDbDatabase* db = db_.get();
  databaseData_s* rec = getCustDatabase()->getDatabase(db);
  rec->data.getModelIndex("EXISTING");
  rec->data.getModelIndex("DESIGN");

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
  ids_["TextStyle"] = addRecord<AcDbTextStyleTable, AcDbTextStyleTableRecord>(
      db, &AcDbDatabase::getTextStyleTable, L"LABELS", [](AcDbTextStyleTableRecord& r) {
        r.setTextSize(2.5);
        r.setXScale(0.8);
        r.setObliquingAngle(0.1);
        r.setPriorSize(2.0);
        r.setFileName(L"romans.shx");
        r.setBigFontFileName(L"bigfont.shx");
      });
  ids_["Layer"] = addRecord<AcDbLayerTable, AcDbLayerTableRecord>(
      db, &AcDbDatabase::getLayerTable, L"KERBS", [&](AcDbLayerTableRecord& r) {
        AcCmColor c;
        c.setColorIndex(3);
        r.setColor(c);
        r.setLinetypeObjectId(ids_["Linetype"]);
        r.setLineWeight(AcDb::kLnWt035);
        r.setIsOff(true);
        r.setIsPlottable(false);
      });
  const AcDbObjectId tree = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(
      db, &AcDbDatabase::getBlockTable, L"TREE", [](AcDbBlockTableRecord& r) {
        r.setOrigin(AcGePoint3d(1, 2, 0));
        r.setComments(L"A tree symbol");
      });
  const AcDbObjectId pit = addRecord<AcDbBlockTable, AcDbBlockTableRecord>(
      db, &AcDbDatabase::getBlockTable, L"PIT", [](AcDbBlockTableRecord&) {});
  ids_["BlockTableRecord"] = tree;

  AcDbDictionary* nod = nullptr;
  db->getNamedObjectsDictionary(nod, AcDb::kForWrite);
  auto* telk = new AcDbDictionary;
  AcDbObjectId telkId;
  nod->setAt(L"GOLDEN", telk, telkId);
  telk->setTreatElementsAsHard(true);
  telk->setMergeStyle(2);
  ids_["Dictionary"] = telkId;
  auto* hatches = new AcDbDictionary;
  AcDbObjectId hatchesId;
  telk->setAt(L"TELKHatch", hatches, hatchesId);
  const AcDbObjectId grass = addToDictionary(hatches, L"GRASS", new AcDbXrecord);
  hatches->close();

  // An Xrecord with groups of several kinds, a persistent reactor and an extension dictionary: it pins the
  // object common part too.
  auto* xrec = new AcDbXrecord;
  resbuf* head = acutNewRb(1);
  head->resval.rstring = new ACHAR[6];
  std::wcscpy(head->resval.rstring, L"hello");
  resbuf* r = head;
  auto add = [&r](int type) {
    r->rbnext = acutNewRb(type);
    r = r->rbnext;
    return r;
  };
  add(40)->resval.rreal = 2.25;
  resbuf* p = add(10);
  p->resval.rpoint[0] = 1;
  p->resval.rpoint[1] = 2.5;
  p->resval.rpoint[2] = -3;
  add(70)->resval.rint = 42;
  add(90)->resval.rlong = 123456;
  add(290)->resval.rint = 1;
  acdbGetAdsName(add(340)->resval.rlname, tree);
  acdbGetAdsName(add(360)->resval.rlname, grass);
  xrec->setFromRbChain(*head, db);
  acutRelRb(head);
  ids_["Xrecord"] = addToDictionary(telk, L"XREC", xrec);

  auto* data = new TELKData;
  // The fixed fields are zero-filled here: the class leaves the bytes after a name's terminator unset.
  std::memset(data->dpfName, 0, sizeof data->dpfName);
  std::memset(data->projName, 0, sizeof data->projName);
  data->setdpfName("C:\\Projects\\Bypass\\bypass.dpf");
  data->setProjName("A12 Bypass");
  data->setSheetNumber(3);
  for (const char* m : {"EXISTING", "DESIGN"}) {
    TELKData::ModelName name = {};
    std::strcpy(name, m);
    data->modelNames.append(name);
  }
  AcGeMatrix3d m;
  m.entry[0][3] = 100;
  m.entry[1][3] = 200;
  m.entry[0][0] = m.entry[1][1] = 0.5;
  data->setTELKVPort(0, tree, m, 1);
  ids_["TELKData"] = addToDictionary(telk, L"TelkData", data);

  auto* vars = new ZQAcSystemVars;
  vars->setScale(500);
  vars->setPaperScale(1);
  vars->setPageWidthHeight(841, 594);
  vars->setImperial(1);
  ids_["ZQAcSystemVars"] = addToDictionary(telk, L"SystemVars", vars);

  auto* dpf = new ZQAcDpfData;
  unsigned char bytes[] = {0x5a, 0x51, 0x00, 0x01, 0xff, 0x7f};
  dpf->setData(sizeof bytes, bytes);
  ids_["ZQAcDpfData"] = addToDictionary(telk, L"DpfData", dpf);

  ids_["TELKUndo"] = addToDictionary(telk, L"Undo", new TELKUndo);
  telk->close();
  nod->close();

  // The Xrecord's common part: a persistent reactor and an extension dictionary.
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, ids_["Xrecord"], AcDb::kForWrite) == Acad::eOk) {
    obj->addPersistentReactor(ids_["TELKData"]);
    obj->createExtensionDictionary();
    obj->close();
  }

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
  ids_["Entity"] = ids_["TELKBase"];

  ids_["TELKString"] = appendEntity(db, db->modelSpaceId(), fullString(ids_["Linetype"], grass, ids_["TextStyle"], tree, pit));

  // Model names are fixed 33-byte fields; the table copies only up to a name's terminator into storage it
  // leaves unset, so the bytes after it are zero-filled here to file the same bytes every run.
  TELKData* stored = nullptr;
  if (acdbOpenObject(stored, ids_["TELKData"], AcDb::kForWrite) == Acad::eOk) {
    for (int i = 0; i < stored->modelNames.length(); ++i) {
      char* name = stored->modelNames.data[i];
      const std::size_t n = strnlen(name, TELKData::kNameSize - 1);
      std::memset(name + n, 0, TELKData::kNameSize - n);
    }
    stored->close();
  }
}

GoldenDrawing::~GoldenDrawing() {
  TELKBase::RemoveTELKBaseClass(GoldenTELKEntity::desc());
  removeTELKBaseClasses();
  acdbHostApplicationServices()->setWorkingDatabase(nullptr);
  getCustDatabase()->closeDatabase(db_.get());
  acDocManager->closeAll();
  db_.reset();
}

AcDbObjectId GoldenDrawing::id(const std::string& name) const {
  auto it = ids_.find(name);
  return it == ids_.end() ? AcDbObjectId() : it->second;
}
