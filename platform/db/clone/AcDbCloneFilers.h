#pragma once
// The id-translation filer (type 4): after a clone operation has cloned every object, each clone is
// written to this filer and read back, and every id it reads comes back through the operation's id map.
//
// Stand-in rules:
// An id that the map holds answers its value; an unmapped id of the destination drawing stays as it is
// (so a clone within one drawing keeps its references to objects that were not cloned); an unmapped id of
// another drawing becomes null. Given the clone's source, an ownership id naming an object the source
// cannot own (acdbCloneCanOwn) becomes null: the clone owns no copy of it and claims no other's.
#include "db/AcDbDwgFiler.h"
#include "db/clone/AcDbIdMapping.h"

class ZQ_EXPORT AcDbIdXlateFiler : public AcDbTapeDwgFiler {
 public:
  explicit AcDbIdXlateFiler(const AcDbIdMapping& map, AcDbObjectId source = AcDbObjectId::kNull)
      : AcDbTapeDwgFiler(AcDb::kIdXlateFiler), map_(map), source_(source) {}
  AcDbObjectId translateReadId(const AcDbObjectId& id, AcDbDwgItem::Tag kind) override;

 private:
  const AcDbIdMapping& map_;
  AcDbObjectId source_;
};

// Whether the object owner names by an ownership id is one a clone of owner owns a clone of: not a root of
// its drawing (a table, the named-object dictionary, a table kept as read from DXF), nor a record of a table
// unless owner is that table. The deep-clone walk clones only these; the translation drops the others.
ZQ_EXPORT bool acdbCloneCanOwn(AcDbObjectId owner, AcDbObjectId id);
