#pragma once
// A drawing's references once it is read: owners that cannot hold their objects, the ownership lists of
// tables, blocks and dictionaries, and references that name no object of the drawing, mended where a
// reader can and warned either way. A warning names the object as a DXF file would (its DXF name and
// handle: "LAYER 9", "TABLE LAYER 2"), what names the other (an entry, an item of what it files) and the
// handle named.
//
// The container read runs both passes, ownership first. A DXF read, whose reader mends owners from the
// groups as it reads them, can run the second.
#include <string>
#include <vector>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"

namespace AcDbDrawingReferences {

// A reference of a live object that names no object of its drawing: a dictionary entry naming nothing (the
// null id or a handle the drawing does not hold), or an id the holder files naming a handle it does not hold.
struct Unresolved {
  AcDbObjectId holder;
  AcDbDwgItem::Tag kind = AcDbDwgItem::kSoftPointerId;  // the id's kind
  std::size_t item = 0;                                 // its place among the items the holder files
  bool entry = false;                                   // a dictionary entry (key, the handle named)
  std::wstring key;
  AcDbHandle missing;  // null for an entry naming the null id
};
// Every such reference of db, the holders in handle order and each holder's in filing order.
ZQ_EXPORT std::vector<Unresolved> unresolved(AcDbDatabase* db);
// A warning's text of one: 'DICTIONARY 1E: entry "ZQACGEOM" names 999, which the drawing does not hold',
// 'LAYER 9: hard pointer (item 6) names 999, which the drawing does not hold'.
ZQ_EXPORT std::string describe(const Unresolved& u);

// An extension dictionary that cannot be one (the object itself, nothing held, no dictionary, the
// named-object dictionary, or one its owner has as its extension dictionary or lists) is replaced by
// the unlisted dictionary naming the object as its owner, else dropped. Owners that cannot hold their
// objects are given the one that can (as the DXF reader mends them): a table record its table, an entity
// the block that lists it (else model space), an object the dictionary that lists it or the object whose
// extension dictionary it is (else the named-object dictionary), as for one owned by a dictionary that does
// not list it when another does or it is an extension dictionary; the named-object dictionary and a table
// have none. What a proxy holds is not known: a proxy's owner, or an owner that is a proxy, is mended only
// when it is none, the object itself or nothing held. Then each table's and block's list holds exactly the
// records and entities it owns: entries naming nothing, the holder, what it cannot hold or what another
// owns are dropped, and what it owns but does not list joins it in handle order; a dictionary's entry
// naming a table, a table record, an entity or what another owns is dropped. An entity's layer that is no
// layer record becomes layer 0, its linetype that is no linetype record ByLayer, a text's style that is no
// text style record Standard; a block reference naming no block record, and blocks that insert themselves,
// are warned of as they are. Each mend is a warning.
ZQ_EXPORT void mendOwnership(AcDbDatabase* db, std::vector<std::string>& warnings);
// Each unresolved reference is a warning; a dictionary entry naming nothing, or the dictionary itself, is
// dropped with it. Other references stay as read.
ZQ_EXPORT void mendUnresolved(AcDbDatabase* db, std::vector<std::string>& warnings);

// How the warnings name obj: its DXF name (a proxy's original one, a table's "TABLE" and its records'
// name) and handle.
ZQ_EXPORT std::string label(const AcDbObject* obj);

}  // namespace AcDbDrawingReferences
