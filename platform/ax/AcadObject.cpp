/*
 * Builds the host's automation type library description and reports the fixed product language.
 * The description is built on first call and kept as a static. It lists IAcadObject's members and
 * then IAcadEntity, which derives from it. A namespace-level initializer registers the same
 * description at start-up, so dispatch lookups find the host interfaces before any wrapper asks.
 */
#include "ax/AcadObject.h"

// Always the English LCID named in the header.
LCID acrxProductLCID() { return 0x409; }

const comstub::TypeLibDesc& acaxHostTypeLib() {
  using namespace comstub;
  // Built once by the lambda on first call, with thread-safe static initialization; later calls
  // return the same object.
  static const TypeLibDesc lib = [] {
    TypeLibDesc d{LIBID_AXDBLib, L"AXDBLib", 1, 0, 0x409, L"Host ObjectDBX Type Library", {}, {}, {}, {}};
    // The shared out-parameter shapes: a by-reference value that is both out and the return value,
    // as each property get takes.
    const ParamDesc bstrOut{L"bstr", VT_BSTR | VT_BYREF, kOut | kRetval};
    const ParamDesc longOut{L"id", VT_I4 | VT_BYREF, kOut | kRetval};
    d.interfaces.push_back(
        {IID_IAcadObject,
         L"IAcadObject",
         IID_IDispatch,
         L"IDispatch",
         kDual | kOleAutomation,
         L"The standard interface for a basic database object",
         {{kDispHandle, L"Handle", kGet, {bstrOut}, 0, L"Returns the handle of the object"},
          {kDispObjectName, L"ObjectName", kGet, {bstrOut}, 0, L"Returns the class name of the object"},
          {kDispObjectID, L"ObjectID", kGet, {longOut}, 0, L"Returns the object ID of the object"},
          {kDispOwnerID, L"OwnerID", kGet, {longOut}, 0, L"Returns the object ID of the owner"},
          {kDispErase, L"Erase", kMethod, {}, 0, L"Erases the object"}}});
    // IAcadEntity names IAcadObject as its base, so its 0x500-range members come after the object
    // members.
    d.interfaces.push_back(
        {IID_IAcadEntity,
         L"IAcadEntity",
         IID_IAcadObject,
         L"IAcadObject",
         kDual | kOleAutomation,
         L"The standard interface for a basic entity",
         {{kDispLayer, L"Layer", kGet, {bstrOut}, 0, L"Specifies the current layer of the entity"},
          {kDispLayer, L"Layer", kPut, {{L"Layer", VT_BSTR, kIn}}, 0, L"Specifies the current layer of the entity"},
          {kDispVisible,
           L"Visible",
           kGet,
           {{L"bVisible", VT_BOOL | VT_BYREF, kOut | kRetval}},
           0,
           L"Specifies the visibility of the entity"},
          {kDispVisible,
           L"Visible",
           kPut,
           {{L"bVisible", VT_BOOL, kIn}},
           0,
           L"Specifies the visibility of the entity"}}});
    return d;
  }();
  return lib;
}

namespace {
// The host's library is known to dispatch lookups from the start.
const bool gHostLibRegistered = (comstub::registerTypeLibDesc(nullptr, &acaxHostTypeLib()), true);
}  // namespace
