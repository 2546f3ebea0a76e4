/*
 * Value types that name one piece of an entity. AcDbSubentId pairs a sub-entity type with a marker
 * index. AcDbFullSubentPath adds the list of object ids that leads to the entity holding that
 * piece. By default both hold the null sub-entity type, index 0 and an empty id list, and two of
 * them compare equal only when every part matches.
 */
#pragma once
// Sub-entity ids and paths: a type and an index inside an entity reached through a path of object ids.
#include "db/AcDb.h"
#include "db/AcDbObjectId.h"

class AcDbSubentId {
 public:
  AcDbSubentId() = default;
  AcDbSubentId(AcDb::SubentType type, Adesk::GsMarker index) : type_(type), index_(index) {}
  AcDb::SubentType type() const { return type_; }
  void setType(AcDb::SubentType t) { type_ = t; }
  Adesk::GsMarker index() const { return index_; }
  void setIndex(Adesk::GsMarker i) { index_ = i; }
  // Type and index must both match, so every default-built id equals any other built from
  // kNullSubentType and index 0.
  bool operator==(const AcDbSubentId& o) const { return type_ == o.type_ && index_ == o.index_; }

 private:
  AcDb::SubentType type_ = AcDb::kNullSubentType;
  Adesk::GsMarker index_ = 0;
};

class AcDbFullSubentPath {
 public:
  AcDbFullSubentPath() = default;
  AcDbFullSubentPath(AcDb::SubentType type, Adesk::GsMarker index) : subent_(type, index) {}
  // The one-entity form: the path's id list holds just that entity.
  AcDbFullSubentPath(AcDbObjectId entity, AcDb::SubentType type, Adesk::GsMarker index) : subent_(type, index) {
    ids_.append(entity);
  }
  AcDbFullSubentPath(const AcDbObjectIdArray& ids, AcDbSubentId subent) : ids_(ids), subent_(subent) {}
  AcDbObjectIdArray& objectIds() { return ids_; }
  const AcDbObjectIdArray& objectIds() const { return ids_; }
  // Fills the caller's array with the path's ids, replacing whatever it held before.
  void objectIds(AcDbObjectIdArray& out) const { out = ids_; }
  AcDbSubentId& subentId() { return subent_; }
  const AcDbSubentId& subentId() const { return subent_; }
  bool operator==(const AcDbFullSubentPath& o) const { return ids_ == o.ids_ && subent_ == o.subent_; }

 private:
  AcDbObjectIdArray ids_;
  AcDbSubentId subent_;
};
