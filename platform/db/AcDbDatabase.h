#pragma once
// A drawing database: its objects by handle, the default tables and dictionaries, header variables, files
// and undo.
//
// S (the stand-in's rules):
// - A new default drawing holds, in this order of handles: the block table, layer table, text style table,
//   linetype table and named-object dictionary; then linetypes "ByBlock", "ByLayer", "Continuous", layer "0"
//   (colour 7, Continuous), text style "Standard", block records "*Model_Space" and "*Paper_Space".
// - Objects are kept by handle; the handle seed exceeds every handle in use.
// - Destruction: goodbye() to every object (and to their reactors), then deletion.
// - Files: saveAs/readDwgFile use the stand-in's own container (extension ".sdwg"); dxfOut/dxfIn real DXF
//   text. A failed read or save answers an error status; lastFileError() tells what was wrong and where.
//   lastSaveWarnings() tells what the last dxfOut could not write as the drawing holds it (one line each).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDb.h"
#include "db/AcDbHandleTable.h"
#include "db/AcDbObjectId.h"
#include "db/AcDbStableBlocks.h"
#include "rx/AcRxObject.h"

class AcDbDwgFiler;
class AcDbObject;
class AcDbSymbolTable;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbDictionary;
class AcDbUndoManager;
struct AcDbFileKeep;
class AcDbIdMapping;
class AcGePoint3d;

class ZQ_EXPORT AcDbDatabase : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDatabase);
  explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
  ~AcDbDatabase() override;
  AcDbDatabase(const AcDbDatabase&) = delete;
  AcDbDatabase& operator=(const AcDbDatabase&) = delete;

  // Adds a non-resident object: a new handle and a stub. The object is left open for write and "new"
  // until the caller closes it.
  Acad::ErrorStatus addAcDbObject(AcDbObject* obj);
  Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* obj);
  // The id of a handle; with createIfNotFound a stub is made for a handle not yet known (a reference read
  // before its object), and the handle seed moves past it.
  Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& h,
                                    Adesk::UInt32 xRefId = 0);
  AcDbHandle handseed() const { return handseed_; }
  // Every stub in handle order (the objects' listing order).
  std::vector<AcDbStub*> stubsInHandleOrder() const;

  // Tables and dictionaries.
  AcDbObjectId namedObjectsDictionaryId() const { return nod_; }
  AcDbObjectId blockTableId() const { return blockTable_; }
  AcDbObjectId layerTableId() const { return layerTable_; }
  AcDbObjectId linetypeTableId() const { return linetypeTable_; }
  AcDbObjectId textStyleTableId() const { return textStyleTable_; }
  Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead);
  Acad::ErrorStatus getSymbolTable(AcDbBlockTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
    return getBlockTable(t, m);
  }
  Acad::ErrorStatus getSymbolTable(AcDbLayerTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
    return getLayerTable(t, m);
  }
  Acad::ErrorStatus getSymbolTable(AcDbLinetypeTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
    return getLinetypeTable(t, m);
  }
  Acad::ErrorStatus getSymbolTable(AcDbTextStyleTable*& t, AcDb::OpenMode m = AcDb::kForRead) {
    return getTextStyleTable(t, m);
  }
  Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead);
  AcDbObjectId byLayerLinetype() const { return byLayer_; }
  AcDbObjectId byBlockLinetype() const { return byBlock_; }
  AcDbObjectId continuousLinetype() const { return continuous_; }
  AcDbObjectId modelSpaceId() const { return modelSpace_; }
  AcDbObjectId paperSpaceId() const { return paperSpace_; }

  // Header variables.
  AcDbObjectId clayer() const { return clayer_; }
  Acad::ErrorStatus setClayer(AcDbObjectId id);
  AcDbObjectId celtype() const { return celtype_; }
  Acad::ErrorStatus setCeltype(AcDbObjectId id);
  AcDbObjectId textstyle() const { return textstyle_; }
  Acad::ErrorStatus setTextstyle(AcDbObjectId id);
  double elevation() const { return elevation_; }
  Acad::ErrorStatus setElevation(double v) {
    elevation_ = v;
    return Acad::eOk;
  }
  double pdsize() const { return pdsize_; }
  Acad::ErrorStatus setPdsize(double v) {
    pdsize_ = v;
    return Acad::eOk;
  }
  Adesk::Int16 lunits() const { return lunits_; }
  Acad::ErrorStatus setLunits(Adesk::Int16 v);
  Adesk::Int16 luprec() const { return luprec_; }
  Acad::ErrorStatus setLuprec(Adesk::Int16 v);

  // Whole drawings.
  Acad::ErrorStatus readDwgFile(const ACHAR* fileName);
  Acad::ErrorStatus saveAs(const ACHAR* fileName, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT);
  Acad::ErrorStatus dxfIn(const ACHAR* fileName);
  Acad::ErrorStatus dxfOut(const ACHAR* fileName, int precision = 16, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT);
  // The version of the drawing last read (kDHL_CURRENT for a new drawing).
  AcDb::AcDbDwgVersion originalFileVersion() const { return fileVersion_; }
  const std::string& lastFileError() const { return fileError_; }
  const std::vector<std::string>& lastSaveWarnings() const { return saveWarnings_; }

  AcDbUndoManager& undoManager() { return *undo_; }

  // Cloning (db/clone/AcDbCloneOperations.h tells the rules). The objects are this drawing's; the owner
  // decides the destination.
  Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner, AcDbIdMapping& idMap,
                                     bool deferXlation = false);
  Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId owner, AcDbIdMapping& idMap,
                                       AcDb::DuplicateRecordCloning drc, bool deferXlation = false);
  Acad::ErrorStatus wblock(AcDbDatabase*& out);
  Acad::ErrorStatus wblock(AcDbDatabase*& out, AcDbObjectId blockId);
  Acad::ErrorStatus wblock(AcDbDatabase*& out, const AcDbObjectIdArray& ids, const AcGePoint3d& base);
  Acad::ErrorStatus insert(AcDbObjectId& blockId, const ACHAR* name, AcDbDatabase* source);

  // Used by the drawing readers.
  struct Access;

 private:
  friend struct Access;
  friend class AcDbObject;
  void buildDefaultDrawing();
  AcDbStub* makeStub(const AcDbHandle& h);
  void destroyAll();
  void clearContents();

  AcDbStableBlocks<AcDbStub, 16, 1024> stubs_;  // never move: ids point at them
  AcDbHandleTable byHandle_;                    // every stub of stubs_, by handle
  AcDbHandle handseed_{1};
  AcDbObjectId nod_, blockTable_, layerTable_, linetypeTable_, textStyleTable_;
  AcDbObjectId byLayer_, byBlock_, continuous_, modelSpace_, paperSpace_;
  AcDbObjectId clayer_, celtype_, textstyle_;
  double elevation_ = 0.0;
  double pdsize_ = 0.0;
  Adesk::Int16 lunits_ = 2;
  Adesk::Int16 luprec_ = 4;
  AcDb::AcDbDwgVersion fileVersion_ = AcDb::kDHL_CURRENT;
  std::string fileError_;
  std::vector<std::string> saveWarnings_;
  std::unique_ptr<AcDbUndoManager> undo_;
  std::function<void(AcDbStub*)> pendingReader_;
  std::shared_ptr<AcDbFileKeep> fileKeep_;  // what a DXF read kept beyond the objects (null when nothing)
  bool noDocument_;
};

// What the drawing readers and writers need of a database beyond its public members.
struct ZQ_EXPORT AcDbDatabase::Access {
  // Places obj under an existing handle (the drawing readers): the stub of that handle gets the object.
  static Acad::ErrorStatus addWithHandle(AcDbDatabase* db, AcDbObject* obj, const AcDbHandle& h);
  // As addWithHandle, given the stub of that handle in db (a reader that holds it already).
  static Acad::ErrorStatus addToStub(AcDbDatabase* db, AcDbObject* obj, AcDbStub* stub);
  static void setRoots(AcDbDatabase* db, AcDbObjectId nod, AcDbObjectId blocks, AcDbObjectId layers,
                       AcDbObjectId linetypes, AcDbObjectId styles);
  static void findStandardRecords(AcDbDatabase* db);
  static void setHandseed(AcDbDatabase* db, AcDbHandle seed);
  // A handle of its own for something that is not an object (the BLOCK and ENDBLK records of a block).
  static AcDbHandle takeHandle(AcDbDatabase* db) { return db->handseed_++; }
  static void setFileVersion(AcDbDatabase* db, AcDb::AcDbDwgVersion v) { db->fileVersion_ = v; }
  static void setFileError(AcDbDatabase* db, std::string why) { db->fileError_ = std::move(why); }
  static std::vector<std::string>& saveWarnings(AcDbDatabase* db) { return db->saveWarnings_; }
  static void setPendingReader(AcDbDatabase* db, std::function<void(AcDbStub*)> reader) {
    db->pendingReader_ = std::move(reader);
  }
  static void readPending(AcDbStub* stub);
  // Room for n more stubs (a reader about to make them).
  static void reserveStubs(AcDbDatabase* db, std::size_t n);
  // Ends the write open a reader made with addWithHandle, without subClose or notifications.
  static void endRead(AcDbObject* obj);
  // Drops an object a reader could not use from its stub (the caller deletes it).
  static void dropRead(AcDbObject* obj);
  static void clear(AcDbDatabase* db) { db->clearContents(); }
  // What the last DXF read kept beyond the objects (made empty on first use).
  static AcDbFileKeep& fileKeep(AcDbDatabase* db);
  static const AcDbFileKeep* fileKeepIf(const AcDbDatabase* db) { return db->fileKeep_.get(); }
  // Asserts a write open for a change that only appends to or removes from the object's member list: no
  // full-state snapshot is taken (its cost grows with the list); the object records the change itself
  // through undoFiler() (AcDbMemberUndo).
  static void assertMemberChange(AcDbObject* obj);
  // The filer such a change is recorded in: the open's undoFiler(), packed when the open has none yet.
  static AcDbDwgFiler* memberUndoFiler(AcDbObject* obj);
  static void setHeaderIds(AcDbDatabase* db, AcDbObjectId clayer, AcDbObjectId celtype, AcDbObjectId textstyle) {
    db->clayer_ = clayer;
    db->celtype_ = celtype;
    db->textstyle_ = textstyle;
  }
};
