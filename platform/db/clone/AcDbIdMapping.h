#pragma once
// The id map of a clone operation: for every source object met, the object that stands for it in the
// destination, with the operation's context.
//
// Stand-in rules:
// - Pairs are kept in the order they were first assigned; assigning a key again replaces its pair in place.
//   The iterator walks them in that order.
// - A pair with isCloned false maps a source object to an object that already existed in the destination
//   (the roots of a drawing, a symbol-table record found by name); the translation pass leaves those alone.
// - references(): ids met as hard pointers while objects were cloned into another drawing; the clone
//   operations resolve the symbol-table records among them after the primary objects are cloned, and a
//   wblock follows the other objects.
#include <memory>
#include <unordered_map>
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDb.h"
#include "db/AcDbObjectId.h"

class AcDbDatabase;
class AcDbIdMappingIter;

class ZQ_EXPORT AcDbIdPair {
 public:
  AcDbIdPair() = default;
  AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false, bool isOwnerXlated = true)
      : key_(key), value_(value), cloned_(isCloned), primary_(isPrimary), ownerXlated_(isOwnerXlated) {}

  AcDbObjectId key() const { return key_; }
  AcDbObjectId value() const { return value_; }
  bool isCloned() const { return cloned_; }
  bool isPrimary() const { return primary_; }
  bool isOwnerXlated() const { return ownerXlated_; }
  void setKey(AcDbObjectId k) { key_ = k; }
  void setValue(AcDbObjectId v) { value_ = v; }
  void setIsCloned(bool v) { cloned_ = v; }
  void setIsPrimary(bool v) { primary_ = v; }
  void setIsOwnerXlated(bool v) { ownerXlated_ = v; }

 private:
  AcDbObjectId key_, value_;
  bool cloned_ = false, primary_ = false, ownerXlated_ = true;
};

class ZQ_EXPORT AcDbIdMapping {
 public:
  AcDbIdMapping();
  ~AcDbIdMapping();
  AcDbIdMapping(const AcDbIdMapping&) = delete;
  AcDbIdMapping& operator=(const AcDbIdMapping&) = delete;

  // Adds the pair, or replaces the pair of the same key. A null key answers eNullObjectId.
  Acad::ErrorStatus assign(const AcDbIdPair& pair);
  // True when the pair's key is mapped; the pair then holds the stored value and flags.
  bool compute(AcDbIdPair& pair) const;
  bool change(const AcDbIdPair& pair);
  bool del(AcDbObjectId key);
  int numPairs() const { return static_cast<int>(pairs_.size()); }

  Acad::ErrorStatus destDb(AcDbDatabase*& db) const;
  Acad::ErrorStatus setDestDb(AcDbDatabase* db);
  Acad::ErrorStatus origDb(AcDbDatabase*& db) const;
  AcDb::DeepCloneType deepCloneContext() const { return context_; }
  AcDb::DuplicateRecordCloning duplicateRecordCloning() const { return drc_; }
  AcDbIdMappingIter* newIterator() const;

  // Used by the clone operations.
  void setOrigDb(AcDbDatabase* db) { orig_ = db; }
  void setDeepCloneContext(AcDb::DeepCloneType t) { context_ = t; }
  void setDuplicateRecordCloning(AcDb::DuplicateRecordCloning d) { drc_ = d; }
  bool isCrossDatabase() const { return orig_ != nullptr && dest_ != nullptr && orig_ != dest_; }
  bool isWblock() const { return context_ == AcDb::kDcWblock || context_ == AcDb::kDcWblkObjects; }
  void noteReference(AcDbObjectId id) { references_.push_back(id); }
  std::vector<AcDbObjectId> takeReferences();
  bool hasBegun() const { return begun_; }
  void setBegun(bool b) { begun_ = b; }
  const std::vector<AcDbIdPair>& pairs() const { return pairs_; }
  // The tables kept as read of the drawings the operation meets, found when first asked
  // (db/clone/AcDbProxyClone.cpp).
  struct ProxyIndex;
  ProxyIndex& proxyIndex();

 private:
  std::unique_ptr<ProxyIndex> proxyIndex_;
  std::vector<AcDbIdPair> pairs_;
  std::unordered_map<AcDbObjectId, std::size_t> index_;
  std::vector<AcDbObjectId> references_;
  AcDbDatabase* orig_ = nullptr;
  AcDbDatabase* dest_ = nullptr;
  AcDb::DeepCloneType context_ = AcDb::kDcCopy;
  AcDb::DuplicateRecordCloning drc_ = AcDb::kDrcIgnore;
  bool begun_ = false;
};

// Walks the pairs of a map in the order they were assigned. The map must outlive the iterator and not gain
// pairs while it is walked.
class ZQ_EXPORT AcDbIdMappingIter {
 public:
  explicit AcDbIdMappingIter(const AcDbIdMapping& map) : map_(&map) {}
  Acad::ErrorStatus iterateOn(const AcDbIdMapping& map) {
    map_ = &map;
    pos_ = 0;
    return Acad::eOk;
  }
  void start() { pos_ = 0; }
  bool done() const { return pos_ >= map_->pairs().size(); }
  bool next() {
    if (!done()) ++pos_;
    return !done();
  }
  bool getMap(AcDbIdPair& pair) const {
    if (done()) return false;
    pair = map_->pairs()[pos_];
    return true;
  }

 private:
  const AcDbIdMapping* map_;
  std::size_t pos_ = 0;
};
