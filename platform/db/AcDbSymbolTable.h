#pragma once
// Symbol tables and their records: the base classes the linetype, layer, text style and block tables
// share.
//
// Stand-in rules:
// - Names compare without case. add() refuses a name already in the table (eDuplicateRecordName); only the
//   text style table takes records without a name (shape-file styles), and those never collide.
// - A name may carry "|" and "$"; control characters are refused (eInvalidInput), so a name always fits one
//   DXF line.
// - add() puts a non-resident record in the table's database; it is then open for write until the caller
//   closes it.
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/AcDbIdWalk.h"
#include "db/AcDbObject.h"
#include "db/AcString.h"

class AcDbSymbolTableRecord;
class AcDbSymbolTableIterator;
template <class R>
struct AcDbDxfField;

class ZQ_EXPORT AcDbSymbolTable : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTable);
  AcDbSymbolTable();
  ~AcDbSymbolTable() override;

  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& recordId, bool getErasedRecord = false) const;
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode,
                          bool openErasedRec = false) const;
  bool has(const ACHAR* name) const;
  bool has(AcDbObjectId id) const;
  Acad::ErrorStatus add(AcDbSymbolTableRecord* rec);
  Acad::ErrorStatus add(AcDbObjectId& recordId, AcDbSymbolTableRecord* rec);
  Acad::ErrorStatus newIterator(AcDbSymbolTableIterator*& it, bool atBeginning = true, bool skipDeleted = true) const;
  // Record ids in table order, erased ones included.
  const std::vector<AcDbObjectId>& recordIds() const { return records_; }

  // The class of the records this table holds, and the table's DXF name ("LTYPE", "LAYER" ...).
  virtual AcRxClass* recordClass() const;
  virtual const ACHAR* tableName() const { return L""; }
  virtual bool allowsEmptyNames() const { return false; }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* undoFiler, AcRxClass* classObj) override;
  Acad::ErrorStatus subOpen(AcDb::OpenMode mode) override;
  Acad::ErrorStatus subClose() override;

  // A record that a DXF file lists after this table (the record names the table as its owner).
  // check: skip a record the list holds already (a scan of the list).
  void attachFromFile(AcDbObjectId recordId, bool check = true);
  // The records as a read's owner pass mended the list it read (db/files/DrawingReferences.h).
  void setRecordIdsFromFile(std::vector<AcDbObjectId> ids) {
    nameIndexStale();
    records_ = std::move(ids);
  }

  // Every table's name index is rebuilt at its next lookup: a record in a database changed its name, or an
  // object took the place of another under its id.
  static void recordNamesChanged();

 protected:
  virtual void recordAdded(AcDbSymbolTableRecord* rec);

 private:
  friend class AcDbSymbolTableRecord;
  struct Layout;  // the filed layout, in the .cpp
  AcDbObjectId find(const std::wstring& name, bool getErased, AcDbObjectId except = AcDbObjectId::kNull) const;
  void dropOpenAdds();
  // The index of records_ by folded name (positions in records_, ascending): current while nameIndexEpoch_
  // is the rename count; add() keeps it current, other changes of records_ mark it stale.
  void nameIndexStale() {
    nameIndexEpoch_ = kStaleIndex;
    lastFound_.candidates = nullptr;
  }
  static constexpr Adesk::UInt64 kStaleIndex = ~Adesk::UInt64(0);
  mutable std::unordered_map<std::wstring, std::vector<std::size_t>> nameIndex_;
  mutable Adesk::UInt64 nameIndexEpoch_ = kStaleIndex;
  // The candidates of the name last asked for, as given (a read asks for one layer again and again); valid
  // while the index is unchanged, and not copied with the table.
  struct LastFound {
    std::wstring name;
    const std::vector<std::size_t>* candidates = nullptr;
    LastFound() = default;
    LastFound(const LastFound&) {}
    LastFound& operator=(const LastFound&) {  // NOLINT(bugprone-unhandled-self-assignment): only forgets
      candidates = nullptr;
      return *this;
    }
  };
  mutable LastFound lastFound_;
  std::vector<AcDbObjectId> records_;
  std::vector<AcDbObjectId> openAdds_;  // added during the current write open (cancel drops them)
};

class ZQ_EXPORT AcDbSymbolTableRecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);
  AcDbSymbolTableRecord();
  ~AcDbSymbolTableRecord() override;

  Acad::ErrorStatus getName(ACHAR*& name) const;  // new ACHAR[], the caller deletes it
  Acad::ErrorStatus getName(const ACHAR*& name) const;
  Acad::ErrorStatus getName(AcString& name) const;
  const ACHAR* name() const { return name_.c_str(); }
  Acad::ErrorStatus setName(const ACHAR* name);
  bool isDependent() const { return name_.find(L'|') != std::wstring::npos; }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // The name as the table compares it (no open check; the tables' lookups use it).
  const std::wstring& nameText() const { return name_; }

 protected:
  // The common groups every record writes after its own subclass marker: 2 name, 70 flags (a record
  // whose table row has no flags takes the first row only).
  static std::span<const AcDbDxfField<AcDbSymbolTableRecord>> commonDxfFields();
  Adesk::Int16 flags_ = 0;

 private:
  struct Layout;
  std::wstring name_;
};

class ZQ_EXPORT AcDbSymbolTableIterator : public AcDbIdWalk {
 public:
  using AcDbIdWalk::AcDbIdWalk;
  virtual ~AcDbSymbolTableIterator();
  Acad::ErrorStatus getRecordId(AcDbObjectId& id) const;
  Acad::ErrorStatus getRecord(AcDbSymbolTableRecord*& rec, AcDb::OpenMode mode, bool openErasedRec = false) const;
  Acad::ErrorStatus seek(AcDbObjectId id);
};

// The typed forms each table offers.
template <class RECORD>
class AcDbTypedSymbolTableIterator : public AcDbSymbolTableIterator {
 public:
  using AcDbSymbolTableIterator::AcDbSymbolTableIterator;
  using AcDbSymbolTableIterator::getRecord;
  Acad::ErrorStatus getRecord(RECORD*& rec, AcDb::OpenMode mode, bool openErasedRec = false) const {
    AcDbSymbolTableRecord* r = nullptr;
    Acad::ErrorStatus es = AcDbSymbolTableIterator::getRecord(r, mode, openErasedRec);
    rec = static_cast<RECORD*>(r);
    return es;
  }
};

#define ZQ_DB_TYPED_TABLE(RECORD, ITERATOR)                                                                      \
 public:                                                                                                         \
  using AcDbSymbolTable::add;                                                                                    \
  using AcDbSymbolTable::getAt;                                                                                  \
  using AcDbSymbolTable::newIterator;                                                                            \
  Acad::ErrorStatus getAt(const ACHAR* name, RECORD*& rec, AcDb::OpenMode mode, bool openErased = false) const { \
    AcDbSymbolTableRecord* r = nullptr;                                                                          \
    Acad::ErrorStatus es = AcDbSymbolTable::getAt(name, r, mode, openErased);                                    \
    rec = static_cast<RECORD*>(r);                                                                               \
    return es;                                                                                                   \
  }                                                                                                              \
  Acad::ErrorStatus add(RECORD* rec) { return AcDbSymbolTable::add(rec); }                                       \
  Acad::ErrorStatus add(AcDbObjectId& id, RECORD* rec) { return AcDbSymbolTable::add(id, rec); }                 \
  Acad::ErrorStatus newIterator(ITERATOR*& it, bool atBeginning = true, bool skipDeleted = true) const {         \
    assertReadEnabled();                                                                                         \
    it = new ITERATOR(recordIds(), atBeginning, skipDeleted);                                                    \
    return Acad::eOk;                                                                                            \
  }                                                                                                              \
  AcRxClass* recordClass() const override { return RECORD::desc(); }
