/*
 * Keeps the pairs in a vector in first-assigned order, with a hash index from source id to vector
 * position, so lookups are direct while iteration follows assignment order. Every change keeps the
 * two in step.
 */
#include "db/clone/AcDbIdMapping.h"

#include "db/clone/AcDbProxyIndex.h"

AcDbIdMapping::AcDbIdMapping() = default;
AcDbIdMapping::~AcDbIdMapping() = default;

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair) {
  if (pair.key().isNull()) return Acad::eNullObjectId;
  auto it = index_.find(pair.key());
  if (it != index_.end()) {
    // A key assigned again keeps its original place in the order.
    pairs_[it->second] = pair;
  } else {
    // The position is taken before the push, so it equals the new pair's slot.
    index_.emplace(pair.key(), pairs_.size());
    pairs_.push_back(pair);
  }
  return Acad::eOk;
}

bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
  auto it = index_.find(pair.key());
  if (it == index_.end()) return false;
  pair = pairs_[it->second];
  return true;
}

bool AcDbIdMapping::change(const AcDbIdPair& pair) {
  auto it = index_.find(pair.key());
  if (it == index_.end()) return false;
  pairs_[it->second] = pair;
  return true;
}

bool AcDbIdMapping::del(AcDbObjectId key) {
  auto it = index_.find(key);
  if (it == index_.end()) return false;
  std::size_t at = it->second;
  index_.erase(it);
  pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(at));
  // Erasing shifts later pairs left, so each index past at drops by one: deleting slot 1 of 4
  // moves slots 2 and 3 to 1 and 2.
  for (auto& [k, i] : index_)
    if (i > at) --i;
  return true;
}

Acad::ErrorStatus AcDbIdMapping::destDb(AcDbDatabase*& db) const {
  db = dest_;
  return dest_ ? Acad::eOk : Acad::eNoDatabase;
}

Acad::ErrorStatus AcDbIdMapping::setDestDb(AcDbDatabase* db) {
  if (db == nullptr) return Acad::eNoDatabase;
  // A map that holds pairs already belongs to its destination.
  if (dest_ != nullptr && dest_ != db && !pairs_.empty()) return Acad::eWrongDatabase;
  dest_ = db;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbIdMapping::origDb(AcDbDatabase*& db) const {
  db = orig_;
  return orig_ ? Acad::eOk : Acad::eNoDatabase;
}

AcDbIdMappingIter* AcDbIdMapping::newIterator() const { return new AcDbIdMappingIter(*this); }

AcDbIdMapping::ProxyIndex& AcDbIdMapping::proxyIndex() {
  if (!proxyIndex_) proxyIndex_ = std::make_unique<ProxyIndex>();
  return *proxyIndex_;
}

std::vector<AcDbObjectId> AcDbIdMapping::takeReferences() {
  std::vector<AcDbObjectId> out;
  // The swap empties the stored list, so each noted reference is handed out once.
  out.swap(references_);
  return out;
}
