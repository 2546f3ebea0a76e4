/*
 * Declares the host's COM interfaces for binding an automation wrapper to a database object and
 * for creating or adding objects through automation. It also declares the interface that passes
 * the host application object to a wrapper. Each interface gets its IID through COM_DECLARE_IID.
 */
#pragma once
// The host's base-object interfaces, through which the host binds an automation wrapper to a database
// object and creates new objects through automation; and the application link.
#include "com/Dispatch.h"
#include "db/AcDbObjectId.h"

class AcDbObject;

struct IAcadBaseObject : IUnknown {
  // ownerId and keyName have defaults, so AcAxGetIUnknownOfObject binds a new wrapper with the id
  // alone.
  STDMETHOD(SetObjectId)
  (AcDbObjectId& objectId, AcDbObjectId ownerId = AcDbObjectId::kNull, TCHAR* keyName = nullptr) PURE;
  STDMETHOD(GetObjectId)(AcDbObjectId* objectId) PURE;
  STDMETHOD(Clone)(AcDbObjectId ownerId, LPUNKNOWN* clone) PURE;
  STDMETHOD(GetClassID)(CLSID& clsid) PURE;
  STDMETHOD(NullObjectId)() PURE;
  STDMETHOD(OnModified)() PURE;
};
COM_DECLARE_IID(IAcadBaseObject, "{5F3C54C0-49E1-11CF-93D5-0800099B3F5D}")

struct IAcadBaseObject2 : IUnknown {
  STDMETHOD(ForceDbResident)(VARIANT_BOOL* forceDbResident) PURE;
  STDMETHOD(AddToDb)(AcDbObjectId& objectId, AcDbObjectId ownerId = AcDbObjectId::kNull, TCHAR* keyName = nullptr) PURE;
  STDMETHOD(CreateObject)(AcDbObjectId ownerId = AcDbObjectId::kNull, TCHAR* keyName = nullptr) PURE;
  STDMETHOD(ObjectExists)(VARIANT_BOOL* objectExists) PURE;
  STDMETHOD(SetObject)(AcDbObject*& object) PURE;
  STDMETHOD(GetObject)(AcDbObject*& object) PURE;
  // Unlike IAcadBaseObject::OnModified, this one takes the changed DISPID, defaulting to
  // DISPID_UNKNOWN.
  STDMETHOD(OnModified)(DISPID dispId = DISPID_UNKNOWN) PURE;
};
COM_DECLARE_IID(IAcadBaseObject2, "{A5EA3F3D-6A4E-4D35-A1E6-BAD7F2D4E0C6}")

struct IRetrieveApplication : IUnknown {
  STDMETHOD(SetApplicationObject)(LPDISPATCH application) PURE;
  STDMETHOD(GetApplicationObject)(LPDISPATCH* application) PURE;
};
COM_DECLARE_IID(IRetrieveApplication, "{765B4640-9703-11D1-A1C5-0060B0A1F8C8}")
