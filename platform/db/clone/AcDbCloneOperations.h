#pragma once
// The drawing's clone operations (members of AcDbDatabase): COPY within a drawing, copy into another
// drawing, INSERT of a drawing as a block, WBLOCK of objects, of a block and of the whole drawing.
//
// Stand-in rules:
// - Each operation clones its primary objects in the order given (erased ones skipped) through their own
//   virtual deepClone or wblockClone with the owner opened for write (an owner the caller holds open for
//   write is used as it is), closes every clone, then resolves references, then translates ids.
// - Into another drawing, the source's tables, named-object dictionary, model space and paper space map to
//   the destination's own. A hard pointer to a symbol-table record resolves to the destination's record of
//   the same name (duplicate records are ignored: the destination keeps its own), else the record is
//   wblock-cloned into the destination's table; a block record brings its entities. In a deep clone, hard
//   pointers to other objects are not followed: unless cloned themselves they become null. A wblock
//   follows them to every object but an entity and clones it through its own wblockClone; a dictionary
//   brought along as an owner takes the destination's dictionary of its key or a new empty one filed there
//   (db/clone/AcDbDictionaryClone.cpp), and a clone whose source owner maps to such a dictionary (or to the
//   named-object dictionary) is filed there under its source key unless the key is taken.
// - Translation: every cloned object is opened for write, written to the id-translation filer (type 4) and
//   read back (db/clone/AcDbCloneFilers.h).
// - deferXlation leaves resolution and translation to the next call on the same map without it.
// - Notifications go out as clone events through the hook table (db/AcDbHostHooks.h); the editor, when the
//   host has one, passes them to its reactors. deepCloneObjects and wblockCloneObjects send beginDeepClone
//   (first call on a map), beginDeepCloneXlation and endDeepClone; the three wblock forms send their
//   beginWblock form, then the deep-clone notifications of their map, then endWblock. A failed operation
//   sends abortDeepClone (and abortWblock) instead of the end notifications.
// - wblock(out) copies the whole drawing, every owned object from the roots down, into a new drawing (new
//   handles); wblock(out, blockId) and wblock(out, ids, base) copy entities into the model space of a new
//   default drawing (the base point is not kept: the stand-in has no insertion base). Each new drawing takes
//   the source's elevation, point size and linear units and precision. insert() deep-clones
//   the source's model-space entities into a new block of this drawing (eDuplicateRecordName when the name
//   is taken).
// - Duplicate-record rules other than kDrcIgnore are treated as kDrcIgnore.
// - Proxies and the groups block records kept from DXF bring what they name: db/clone/AcDbProxyClone.h.
#include "db/AcDbDatabase.h"
#include "db/clone/AcDbIdMapping.h"
