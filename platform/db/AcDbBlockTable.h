#pragma once
// The block table and its records. A block record owns its entities; "*Model_Space" and "*Paper_Space"
// are the two layouts.
//
// Stand-in rules: each block record holds two handles of its own for the BLOCK and ENDBLK records of DXF files, taken
// when it is added to a table (or when a DXF file is written, for records that lack them).
#include <vector>

#include "db/AcDbSymbolTable.h"
#include "ge/AcGePoint3d.h"
#include "gi/AcGiDrawable.h"

class AcDbEntity;
class AcDbBlockTableRecordIterator;

class ZQ_EXPORT AcDbBlockTableRecord : public AcDbSymbolTableRecord, public AcGiDrawable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTableRecord);
  AcDbBlockTableRecord();
  ~AcDbBlockTableRecord() override;

  // Adds a non-resident entity to the record's database and makes the record its owner; the entity is
  // then open for write until the caller closes it. An entity without a layer or linetype gets the
  // database's current ones.
  Acad::ErrorStatus appendAcDbEntity(AcDbEntity* entity);
  Acad::ErrorStatus appendAcDbEntity(AcDbObjectId& id, AcDbEntity* entity);
  Acad::ErrorStatus newIterator(AcDbBlockTableRecordIterator*& it, bool atBeginning = true,
                                bool skipDeleted = true) const;
  // Entity ids in order, erased ones included.
  const std::vector<AcDbObjectId>& entityIds() const { return entities_; }

  AcGePoint3d origin() const;
  void setOrigin(const AcGePoint3d& origin);
  const ACHAR* comments() const;
  Acad::ErrorStatus setComments(const ACHAR* text);
  bool isLayout() const;
  bool isAnonymous() const;
  bool isModelSpace() const;
  bool isPaperSpace() const;

  // Draws each live entity through the context's draw() (AcDbBlockTableRecordDraw.cpp).
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override;
  void viewportDraw(AcGiViewportDraw* mode) override;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;
  Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
  Acad::ErrorStatus subClose() override;

  // The drawing files' view of the record.
  struct FileParts {
    AcDbHandle begin, end;  // handles of the BLOCK and ENDBLK records
  };
  const FileParts& fileParts() const { return parts_; }
  void setFileParts(const FileParts& p) { parts_ = p; }
  void setOriginFromFile(const AcGePoint3d& origin) { origin_ = origin; }
  // Joins an entity read from a file; check: skip one the list holds already (a scan of the list).
  void attachFromFile(AcDbObjectId entityId, bool check = true);
  // The entities as a read's owner pass mended the list it read (db/files/DrawingReferences.h).
  void setEntityIdsFromFile(std::vector<AcDbObjectId> ids) { entities_ = std::move(ids); }

 private:
  struct Layout;  // the filed layout, in the .cpp
  void dropOpenAppends();
  std::vector<AcDbObjectId> entities_;
  std::vector<AcDbObjectId> openAppends_;  // appended during the current write open (cancel drops them)
  AcGePoint3d origin_;
  std::wstring comments_;
  FileParts parts_;
};

class ZQ_EXPORT AcDbBlockTableRecordIterator : public AcDbIdWalk {
 public:
  using AcDbIdWalk::AcDbIdWalk;
  Acad::ErrorStatus getEntityId(AcDbObjectId& id) const;
  Acad::ErrorStatus getEntity(AcDbEntity*& entity, AcDb::OpenMode mode, bool openErased = false) const;
};

using AcDbBlockTableIterator = AcDbTypedSymbolTableIterator<AcDbBlockTableRecord>;

#define ACDB_MODEL_SPACE L"*Model_Space"
#define ACDB_PAPER_SPACE L"*Paper_Space"

class ZQ_EXPORT AcDbBlockTable : public AcDbSymbolTable {
 public:
  ACRX_DECLARE_MEMBERS(AcDbBlockTable);
  ZQ_DB_TYPED_TABLE(AcDbBlockTableRecord, AcDbBlockTableIterator)
  const ACHAR* tableName() const override { return L"BLOCK_RECORD"; }

 protected:
  void recordAdded(AcDbSymbolTableRecord* rec) override;
};
