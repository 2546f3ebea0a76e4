#pragma once
// The reference check the whole-file fuzz targets make after a read that succeeds: every object's owner is a
// live object of the drawing that lists it (the roots have none), and every id the object files, and every
// reference its kept DXF groups hold, names a live object of the drawing. A breach on an object whose handle
// a warning of the read names (AcDbFileKeep::warnings) was mended and said so, and is passed over.
//
// "Lists it": the owner files an id naming the object, other than its own owner and reactors. The stand-in
// also knows two containers that name no members: an entity owning entities (an INSERT's attributes, a
// polyline's vertices and their SEQEND, written after it) and a table kept as read from DXF (its records
// written in it).
//
// ZQ_FUZZ_ORACLE in the environment: unset or "on", a breach stops the target (abort); "report", each
// breach is printed to stderr and the run goes on; "off", no check.
#include <string>
#include <vector>

#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbHandle.h"

namespace fuzzoracle {

enum class Fault {
  kNoOwner,           // not a root, and names no owner
  kRootOwned,         // a root (a table, the named-object dictionary) that names an owner
  kOwnerNotLive,      // the owner is no live object of the drawing
  kOwnerDoesNotList,  // the owner does not list it
  kDangling           // an id it files names no live object of the drawing
};

struct Breach {
  Fault fault = Fault::kDangling;
  AcDbHandle object;                                   // the object at fault
  std::wstring className;                              // its class (a proxy: "AcDbProxyObject of NAME")
  AcDbHandle target;                                   // the owner or the id named
  AcDbDwgItem::Tag tag = AcDbDwgItem::kSoftPointerId;  // the kind of id (kDangling); kept groups as soft pointers
  bool fromKeptGroups = false;                         // the id is in the object's kept DXF groups
  bool elsewhere = false;                              // the owner or id is of another drawing
};

enum class Mode { kOff, kAbort, kReport };
Mode mode();

// The breaches of db that no warning of its last read names.
std::vector<Breach> breaches(AcDbDatabase* db);
// One line: the fault, the object (handle and class) and the target.
std::string describe(const Breach& b);
// As the mode says: nothing, or every breach of db printed (what: the input's step) and then, unless
// reporting, abort().
void check(AcDbDatabase* db, const char* what);

}  // namespace fuzzoracle
