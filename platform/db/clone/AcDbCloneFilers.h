#pragma once
// The id-translation filer (type 4): after a clone operation has cloned every object, each clone is
// written to this filer and read back, and every id it reads comes back through the operation's id map.
//
// Stand-in rules:
// An id that the map holds answers its value; an unmapped id of the destination drawing stays as it is
// (so a clone within one drawing keeps its references to objects that were not cloned); an unmapped id of
// another drawing becomes null.
#include "db/AcDbDwgFiler.h"
#include "db/clone/AcDbIdMapping.h"

class ZQ_EXPORT AcDbIdXlateFiler : public AcDbTapeDwgFiler {
 public:
  explicit AcDbIdXlateFiler(const AcDbIdMapping& map) : AcDbTapeDwgFiler(AcDb::kIdXlateFiler), map_(map) {}
  AcDbObjectId translateReadId(const AcDbObjectId& id, AcDbDwgItem::Tag kind) override;

 private:
  const AcDbIdMapping& map_;
};
