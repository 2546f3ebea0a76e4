#pragma once
// The block table and its records. A block record owns its entities; "*Model_Space" and "*Paper_Space"
// are the two layouts.
//
// Stand-in rules: each block record holds two handles of its own for the BLOCK and ENDBLK records of DXF files, taken
// when it is added to a table (or when a DXF file is written, for records that lack them). A record read from a
// DXF file keeps those records' groups that it does not hold itself (the layer, 102 groups, extended data) and
// the BLOCK's flags as read, and writes them back; a record made here writes flags 1 when anonymous, else 0.
#include <vector>

#include "db/AcDbDxfValue.h"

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
  // The path of the drawing an external reference names ("" for an ordinary block).
  const ACHAR* pathName() const;
  Acad::ErrorStatus setPathName(const ACHAR* path);
  // The BLOCK's flags as read: 4 external reference, 8 overlay (false for a record made here).
  bool isFromExternalReference() const;
  bool isFromOverlayReference() const;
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
    // A record's groups that the block record does not hold: those before its owner (102 groups), its entity
    // part (layer, paper-space flag ...), and those after its own subclass's groups (extended data ...).
    struct Groups {
      std::vector<AcDbDxfValue> head, entity, tail;
    };
    bool read = false;       // the groups and flags below are the BLOCK's and ENDBLK's of a file
    Adesk::Int16 flags = 0;  // the BLOCK's 70: 1 anonymous, 2 attributes, 4 external reference, 8 overlay ...
    Groups beginGroups, endGroups;
  };
  const FileParts& fileParts() const { return parts_; }
  void setFileParts(const FileParts& p) { parts_ = p; }
  void setOriginFromFile(const AcGePoint3d& origin) { origin_ = origin; }
  void setTextsFromFile(const std::wstring& comments, const std::wstring& path) {
    comments_ = comments;
    pathName_ = path;
  }
  // Joins an entity read from a file; check: skip one the list holds already (a scan of the list).
  void attachFromFile(AcDbObjectId entityId, bool check = true);
  // The entities as a read's owner pass mended the list it read (db/files/DrawingReferences.h).
  void setEntityIdsFromFile(std::vector<AcDbObjectId> ids) { entities_ = std::move(ids); }

 private:
  struct Layout;  // the filed layout, in the .cpp
  struct LayoutBeforeFileGroups;
  void dropOpenAppends();
  std::vector<AcDbObjectId> entities_;
  std::vector<AcDbObjectId> openAppends_;  // appended during the current write open (cancel drops them)
  AcGePoint3d origin_;
  std::wstring comments_;
  std::wstring pathName_;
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
