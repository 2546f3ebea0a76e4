#pragma once
// Cloning an object together with the chain of dictionaries that own it ("TELKDict"/"TELKXData"/<key>,
// "TELKDict"/"TELKXSectionStyles"/<key>), shared by the cross section and its data and style objects.
#include <string>

#include "db/AcDbObject.h"

class AcDbDatabase;
class AcDbIdMapping;

// The object's key in its owning dictionary, narrow (any length); empty when the owner is no dictionary
// holding it.
std::string ownerKeyName(const AcDbObject* object);
// Wblock-clones (non-primary) every dictionary above the object up to the first owner that is not one.
void wblockCloneOwnerDictionaries(const AcDbObject* object, AcRxObject* owner, AcDbIdMapping& idMap);
// After a wblock clone of object into another drawing: when the counterpart of its owner dictionary holds
// object's key already (the destination's own entry), files clone there under "*S" (made unique), as
// cloneIntoOwnerDictionary does, so the clone is listed by its owner.
void fileWblockCloneUnderOwnKey(const AcDbObject* object, AcDbObject* clone, AcDbIdMapping& idMap);
// Clones object into its owner's counterpart in the destination drawing, recreating missing dictionaries;
// destination is left open (the counterpart of object). A taken key files the clone under "*S" (made unique).
void cloneIntoOwnerDictionary(const AcDbObject* object, AcDbObject*& destination, AcDbIdMapping& idMap);
// The above for id, unless the id map already holds a clone of it.
void deepCloneWithOwnerDictionaries(const AcDbObjectId& id, AcDbIdMapping& idMap);

// Adds object under "TELKDict"/<dictName>/<name> of db (null: the working drawing), creating the two
// dictionaries when missing. eOk only when the object was stored; otherwise it stays the caller's.
Acad::ErrorStatus addToTelkDictionary(AcDbObject* object, const wchar_t* dictName, const char* name, AcDbDatabase* db);
// The id under "TELKDict"/<dictName>/<name>, null when any level is missing.
AcDbObjectId telkDictionaryEntry(const wchar_t* dictName, const char* name, AcDbDatabase* db);
