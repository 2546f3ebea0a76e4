#pragma once
// What a clone does for a proxy, and for the groups a block record kept of its BLOCK and ENDBLK records,
// beyond copying their items (db/clone/AcDbProxyClone.cpp).
//
// Stand-in rules:
// - The clone keeps the proxy's original class, so it is written back under its own record name and CLASS.
// - The DXF groups a proxy kept name what they refer to by id or by name. Into another drawing the ids go
//   as the host's own do: 340-349 are hard pointers (noted in the map), 350-369 ownership (cloned with the
//   clone as owner); 330-339 stay soft. By name: a layer (8), a linetype (6), a text style (7), a block
//   (2 of an INSERT or a dimension), a dimension style (3 of a dimension, a leader or a tolerance) and an
//   application (1001) are noted as references to the source's record of that name; so are the layer,
//   linetype and applications of a block record's kept BLOCK and ENDBLK groups.
// - Entities a proxy entity owns (the ATTRIB and SEQEND records of an INSERT kept as read) are cloned with
//   it, the clone their owner.
// - A record of a table kept as read (DIMSTYLE, APPID ...) that a wblock follows resolves as a host record
//   does: to the destination's record of its name in its table of that name, else it is cloned, its table
//   first when the destination has none.
// - A clone whose common groups were written as read keeps writing them as read, its ids translated.
// - Records kept joined to the proxy's own (a POLYLINE's VERTEX and SEQEND) take new handles; a handle of
//   extended data (1005) takes its object's clone's, or 0 in another drawing when that was not cloned.
#include <vector>

#include "db/AcDbObject.h"
#include "db/clone/AcDbIdMapping.h"

// After src was cloned into clone (read from the clone filer): the class, and the kept groups' references
// (ownership ones appended to owned).
void acdbCloneProxyParts(const AcDbObject* src, AcDbObject* clone, AcDbIdMapping& map,
                         std::vector<AcDbObjectId>& owned);
// After the translation pass read clone back: new handles for the records it kept joined to its own, its
// extended data's handles translated, and its digest of the common groups when src wrote them as read.
void acdbProxyCloneTranslated(AcDbObject* clone, AcDbObjectId srcId, const AcDbIdMapping& map);
// A record of a table kept as read, reached by a wblock: true when it mapped to the destination's record of
// its name (nothing more to do); false when it is to be cloned (its table mapped or cloned already).
bool acdbResolveKeptRecord(AcDbIdMapping& map, const AcDbObject* obj);
