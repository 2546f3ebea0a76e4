#pragma once
// Type libraries as data. A module describes its library in C++ (TypeLibDesc) and registers the description
// under its instance handle (the stand-in's "resource TYPELIB 1"). RegisterTypeLib writes the library's and
// its interfaces' keys under HKEY_CLASSES_ROOT; IDispatch implementations look functions up by interface
// id, walking to the base interface (the host's interfaces are described by the host's own library).
//
// Keys written by RegisterTypeLib:
//   TypeLib\{LIBID}\<major>.<minor> = help string, with \0\win32 = module path, \FLAGS = "0", \HELPDIR = folder
//   Interface\{IID} = name, with \ProxyStubClsid32 and \TypeLib = {LIBID} (value Version), for each dual or
//   OLE-automation interface.
// UnRegisterTypeLib removes them again (the library's own key when no other version is left).
#include <string>
#include <vector>

#include "com/Dispatch.h"
#include "win/wintypes.h"

namespace comstub {

// Function kinds, as the dispatch flags.
enum InvokeKind : unsigned { kMethod = DISPATCH_METHOD, kGet = DISPATCH_PROPERTYGET, kPut = DISPATCH_PROPERTYPUT };
// Parameter flags.
enum : unsigned { kIn = 0x1, kOut = 0x2, kRetval = 0x8, kOptional = 0x10, kHasDefault = 0x20 };
// Function flags.
enum : unsigned { kRestricted = 0x1, kHidden = 0x40 };
// Interface flags.
enum : unsigned { kDual = 0x40, kOleAutomation = 0x100 };

struct ParamDesc {
  const wchar_t* name;
  VARTYPE type;  // VT_BYREF marks a pointer; VT_USERDEFINED with typeName for enumerations
  unsigned flags = 0;
  const wchar_t* typeName = nullptr;
  const wchar_t* defaultValue = nullptr;  // text of the default of an optional parameter
};

struct FuncDesc {
  DISPID id;
  const wchar_t* name;
  InvokeKind kind;
  std::vector<ParamDesc> params;
  unsigned flags = 0;
  const wchar_t* help = L"";
  // Parameters a caller passes (all but the [out, retval] one).
  unsigned callerParams() const;
  unsigned requiredParams() const;
};

struct InterfaceDesc {
  IID iid;
  const wchar_t* name;
  IID base;  // IID_IDispatch for a plain dispatch interface
  const wchar_t* baseName;
  unsigned flags;
  const wchar_t* help;
  std::vector<FuncDesc> funcs;  // own functions only, in table order
};

struct CoClassDesc {
  CLSID clsid;
  const wchar_t* name;
  const wchar_t* help;
  IID defaultInterface;
  IID defaultSource;  // GUID_NULL: no event source
};

struct EnumDesc {
  const wchar_t* name;
  std::vector<std::pair<const wchar_t*, LONG>> values;
};

struct ImportDesc {
  const wchar_t* file;
  GUID libid;
  WORD major, minor;
};

struct TypeLibDesc {
  GUID libid;
  const wchar_t* name;
  WORD major, minor;
  LCID lcid;
  const wchar_t* help;
  std::vector<ImportDesc> imports;
  std::vector<InterfaceDesc> interfaces;
  std::vector<CoClassDesc> coclasses;
  std::vector<EnumDesc> enums;

  // Type descriptions in order: interfaces, coclasses, enumerations.
  UINT typeInfoCount() const { return UINT(interfaces.size() + coclasses.size() + enums.size()); }
  const wchar_t* typeName(UINT index) const;
  const InterfaceDesc* findInterface(REFIID iid) const;
  const CoClassDesc* findCoClass(REFCLSID clsid) const;
};

// Makes a library's interfaces known to dispatch lookups; module: the instance whose resource it is (null for
// the host's own libraries). The description must outlive its registration.
void registerTypeLibDesc(HINSTANCE module, const TypeLibDesc* lib);
void unregisterTypeLibDesc(const TypeLibDesc* lib);
const TypeLibDesc* typeLibOfModule(HINSTANCE module);
const TypeLibDesc* findTypeLib(const GUID& libid);
const InterfaceDesc* findInterface(REFIID iid);

// A function by DISPID and kind, in the interface or its bases. A get asked with method|get flags also
// finds a method, and the other way round.
const FuncDesc* findFunction(const InterfaceDesc& itf, DISPID id, WORD flags);
// DISPIDs by name, without case, in the interface or its bases; DISP_E_UNKNOWNNAME leaves DISPID_UNKNOWN.
HRESULT idsOfNames(const InterfaceDesc& itf, LPOLESTR* names, UINT count, DISPID* ids);
// Number of the interface's own functions.
inline std::size_t ownFunctionCount(const InterfaceDesc& itf) { return itf.funcs.size(); }

}  // namespace comstub

// The library of a module path (Windows form) registered with registerTypeLibDesc; TYPE_E_CANTLOADLIBRARY.
HRESULT LoadTypeLibDesc(LPCOLESTR modulePath, const comstub::TypeLibDesc** lib);
// The registered library by id and version (its TypeLib key and the module that declares it).
HRESULT LoadRegTypeLibDesc(const GUID& libid, WORD major, WORD minor, LCID lcid, const comstub::TypeLibDesc** lib);
HRESULT RegisterTypeLib(const comstub::TypeLibDesc* lib, LPCOLESTR fullPath, LPCOLESTR helpDir);
HRESULT UnRegisterTypeLib(const GUID& libid, WORD major, WORD minor, LCID lcid);
