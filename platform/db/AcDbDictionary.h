#pragma once
// A dictionary of database objects by key.
//
// Stand-in rules:
// - Keys compare without case and keep their spelling ("TelkDict" finds "TELKDict").
// - A key of "*" and one letter (as "*S") is made unique by appending the smallest free number ("*S1",
//   "*S2", ...); nameAt tells the key given. Every other key is literal.
// - Entries whose object is erased are not found, counted or iterated; setAt over such an entry replaces it.
// - setAt adds a non-resident object to the dictionary's database (it is then open for write until the
//   caller closes it), makes the dictionary its owner, and replaces and erases an existing entry of the key.
// - Entries are filed as key and hard-ownership id, so they survive saves, undo and cloning.
#include <map>
#include <string>
#include <vector>

#include "db/AcDbObject.h"
#include "db/AcString.h"

class AcDbDictionaryIterator;

class ZQ_EXPORT AcDbDictionary : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDictionary);
  AcDbDictionary();
  ~AcDbDictionary() override;

  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObject*& entryObj, AcDb::OpenMode mode) const;
  Acad::ErrorStatus getAt(const ACHAR* entryName, AcDbObjectId& entryId) const;
  Acad::ErrorStatus nameAt(AcDbObjectId objId, ACHAR*& name) const;  // name: new ACHAR[], caller deletes
  Acad::ErrorStatus nameAt(AcDbObjectId objId, AcString& name) const;
  bool has(const ACHAR* entryName) const;
  bool has(AcDbObjectId objId) const;
  Adesk::UInt32 numEntries() const;

  Acad::ErrorStatus setAt(const ACHAR* srchKey, AcDbObject* newValue, AcDbObjectId& retObjId);
  Acad::ErrorStatus remove(const ACHAR* key);
  Acad::ErrorStatus remove(const ACHAR* key, AcDbObjectId& returnId);
  Acad::ErrorStatus remove(AcDbObjectId objId);
  Acad::ErrorStatus setName(const ACHAR* oldName, const ACHAR* newName);

  bool isTreatElementsAsHard() const { return hard_; }
  void setTreatElementsAsHard(bool doIt);
  Adesk::Int16 mergeStyle() const { return merge_; }
  void setMergeStyle(Adesk::Int16 style);

  // Iterates the live entries in key order (without case); the entries are taken when it is made.
  AcDbDictionaryIterator* newIterator() const;

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus subErase(Adesk::Boolean erasing) override;
  // Into another drawing, a dictionary brought along as an owner (not primary, not an entry of its owner's
  // clone) is the destination's dictionary of its key, or a new empty one filed there (db/clone/).
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;

  struct Entry {
    std::wstring key;
    AcDbObjectId id;
  };

 private:
  struct Layout;  // the filed layout, in the .cpp
  const Entry* find(const ACHAR* key) const;
  std::map<std::wstring, Entry> entries_;  // by folded key
  bool hard_ = false;
  Adesk::Int16 merge_ = 1;
};

class ZQ_EXPORT AcDbDictionaryIterator {
 public:
  explicit AcDbDictionaryIterator(std::vector<AcDbDictionary::Entry> entries) : entries_(std::move(entries)) {}
  bool done() const { return pos_ >= entries_.size(); }
  bool next();
  const ACHAR* name() const { return done() ? L"" : entries_[pos_].key.c_str(); }
  AcDbObjectId objectId() const { return done() ? AcDbObjectId::kNull : entries_[pos_].id; }
  Acad::ErrorStatus getObject(AcDbObject*& obj, AcDb::OpenMode mode) const;

 private:
  std::vector<AcDbDictionary::Entry> entries_;
  std::size_t pos_ = 0;
};
