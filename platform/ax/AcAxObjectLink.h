#pragma once
// The link from a database object to its one live automation wrapper. The link is weak: the wrapper
// unlinks itself when its last reference goes.
//
// AcAxGetIUnknownOfObject answers the linked wrapper (a new reference), else creates one: the class id
// from the object's getClassID, or failing that the ActiveXCLSID key of its class name; CoCreateInstance
// in process; IAcadBaseObject::SetObjectId (which links it); IRetrieveApplication::SetApplicationObject.
#include "ax/AcadBaseObject.h"

class AcDbDatabase;
class AcDbObject;

ZQ_EXPORT IUnknown* acaxLinkedWrapper(const AcDbObjectId& id);  // no reference taken
ZQ_EXPORT void acaxLinkWrapper(const AcDbObjectId& id, IUnknown* wrapper);
// Removes the link only while it names this wrapper.
ZQ_EXPORT void acaxUnlinkWrapper(const AcDbObjectId& id, IUnknown* wrapper);
ZQ_EXPORT int acaxLinkCount();
// Removes every link to an id of db (its ids are about to go; the wrappers were unbound before, a link
// left by another kind of wrapper must not outlive the id it is ordered by).
ZQ_EXPORT void acaxUnlinkDatabase(const AcDbDatabase* db);

ZQ_EXPORT HRESULT AcAxGetIUnknownOfObject(LPUNKNOWN* unknown, AcDbObjectId& id, LPDISPATCH application);
ZQ_EXPORT HRESULT AcAxGetIUnknownOfObject(LPUNKNOWN* unknown, AcDbObject* object, LPDISPATCH application);
