#pragma once
// The host's standard automation interfaces of database objects and entities (the subset this host has),
// its object-events source interface, its automation type library and the product language.
//
// Host members keep DISPIDs of their own range (0x400 for objects, 0x500 for entities), apart from every
// member DISPID the system's interfaces use; an interface derived from these has them ahead of its own.
#include "adesk/adesk.h"
#include "com/Dispatch.h"
#include "com/TypeLib.h"

struct IAcadObject : IDispatch {
  STDMETHOD(get_Handle)(BSTR* handle) PURE;
  STDMETHOD(get_ObjectName)(BSTR* name) PURE;
  STDMETHOD(get_ObjectID)(LONG* id) PURE;
  STDMETHOD(get_OwnerID)(LONG* id) PURE;
  STDMETHOD(Erase)() PURE;
  // S: the host application object the wrapper belongs to (a vtable member only, outside the type library);
  // a wrapper that does not say answers E_NOTIMPL.
  STDMETHOD(get_Application)(IDispatch** application) {
    if (application) *application = nullptr;
    return E_NOTIMPL;
  }
};
COM_DECLARE_IID(IAcadObject, "{EF942C4F-A848-4192-B7C2-94C680C264A1}")

struct IAcadEntity : IAcadObject {
  STDMETHOD(get_Layer)(BSTR* layer) PURE;
  STDMETHOD(put_Layer)(BSTR layer) PURE;
  STDMETHOD(get_Visible)(VARIANT_BOOL* visible) PURE;
  STDMETHOD(put_Visible)(VARIANT_BOOL visible) PURE;
};
COM_DECLARE_IID(IAcadEntity, "{E460D811-DFF0-4FCD-9D75-B440FA38263B}")

// The host's object-events source interface, a dispatch interface: Modified (DISPID 1, the changed
// object as its one IAcadObject argument) is called through Invoke.
struct IAcadObjectEvents : IDispatch {};
COM_DECLARE_IID(IAcadObjectEvents, "{62998C8F-62F6-455F-806B-1604A1892F62}")
inline constexpr DISPID kDispObjectEventsModified = 1;

// The host's automation type library ("axdb17enu.tlb").
inline constexpr GUID LIBID_AXDBLib = makeGuid("{11A32D00-9E89-4C16-82CB-629DEBA56AE2}");

enum : DISPID {
  kDispHandle = 0x400,
  kDispObjectName = 0x401,
  kDispObjectID = 0x402,
  kDispOwnerID = 0x403,
  kDispErase = 0x404,
  kDispLayer = 0x500,
  kDispVisible = 0x501,
};

// The host product's language (English, 0x409).
ZQ_EXPORT LCID acrxProductLCID();
ZQ_EXPORT const comstub::TypeLibDesc& acaxHostTypeLib();

// Where the host finds the automation class of a database class by its class name
// (HKEY_LOCAL_MACHINE; one sub-key per class name holding the value "CLSID").
#define ACAX_ACTIVEXCLSID_KEY L"SOFTWARE\\CADHost\\ObjectDBX\\ActiveXCLSID"
