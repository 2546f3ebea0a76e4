// zqhost props FILE HANDLE: the Properties palette of one entity through its automation wrapper, one line
// per shown property in the order of its interface (the host's members first): category, name, the value
// as shown (a named value by its name, a group item by item) and whether it can be edited.
#include <cstdio>
#include <string>
#include <vector>

#include "DrawingIo.h"
#include "HostSession.h"
#include "ax/AcAxObjectLink.h"
#include "ax/AcOpmPalette.h"
#include "com/Activation.h"
#include "com/Bstr.h"
#include "com/Guid.h"
#include "com/SafeArray.h"
#include "com/TypeLib.h"
#include "com/Variant.h"
#include "win/CodePage.h"
#include "win/Registry.h"

namespace {
// Converts a wide string to UTF-8 for printing; every name and value printed below passes through
// here.
std::string text(const std::wstring& w) { return winstub::wideToUtf8(w); }

// Holds one COM reference and releases it when it goes out of scope; out() hands QueryInterface
// the address of p so the call can fill it.
template <class I>
struct Ref {
  I* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  void** out() { return reinterpret_cast<void**>(&p); }
};

// The default interface of the wrapper's class, through the library its class key names.
const comstub::InterfaceDesc* interfaceOf(REFCLSID clsid) {
  // StringFromGUID2 writes the braced form, 38 characters plus the terminator, so 40 characters
  // are enough.
  wchar_t guid[40] = {};
  StringFromGUID2(clsid, guid, 40);
  std::wstring key = std::wstring(L"CLSID\\") + guid;
  HKEY h = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return nullptr;
  wchar_t value[64] = {};
  // Leaving room for one character lets value[63] = 0 below end the string even when the stored
  // value has no terminator of its own.
  DWORD bytes = sizeof(value) - sizeof(wchar_t);
  LSTATUS st = RegQueryValueExW(h, L"TypeLib", nullptr, nullptr, reinterpret_cast<LPBYTE>(value), &bytes);
  RegCloseKey(h);
  value[63] = 0;
  GUID libid{};
  // A missing class key, a missing TypeLib value or text that does not parse as a GUID all give
  // null.
  if (st != ERROR_SUCCESS || FAILED(CLSIDFromString(value, &libid))) return nullptr;
  const comstub::TypeLibDesc* lib = comstub::findTypeLib(libid);
  const comstub::CoClassDesc* cls = lib ? lib->findCoClass(clsid) : nullptr;
  // Null when the library or the coclass is not described.
  return cls ? comstub::findInterface(cls->defaultInterface) : nullptr;
}

std::string number(double d) {
  char buf[64];
  // Up to 15 significant digits with trailing zeros dropped: 2.5 prints as "2.5" and 1e20 as
  // "1e+20".
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}
// Strings are quoted, booleans print as True/False, an empty variant prints as nothing, and a
// double array prints as "(1 2 3)"; any other type prints as "(variant N)" with its numeric type
// code.
std::string shown(const VARIANT& v) {
  switch (v.vt) {
    case VT_BSTR: return "\"" + text(v.bstrVal ? v.bstrVal : L"") + "\"";
    case VT_R8: return number(v.dblVal);
    case VT_I4:
    case VT_INT: return std::to_string(v.lVal);
    case VT_I2: return std::to_string(v.iVal);
    case VT_BOOL: return v.boolVal ? "True" : "False";
    case VT_EMPTY: return "";
    default:
      if (v.vt == (VT_ARRAY | VT_R8)) {
        // With hi at -1, a failed bound query leaves the loop empty and the result is "()".
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(v.parray, 1, &lo);
        SafeArrayGetUBound(v.parray, 1, &hi);
        std::string out = "(";
        for (LONG i = lo; i <= hi; ++i) {
          double d = 0;
          SafeArrayGetElement(v.parray, &i, &d);
          out += (i > lo ? " " : "") + number(d);
        }
        return out + ")";
      }
      return "(variant " + std::to_string(v.vt) + ")";
  }
}

// Asks the wrapper for the category of the dispid and its name in locale 0x409.
std::string categoryOf(IUnknown* wrapper, DISPID id) {
  Ref<ICategorizeProperties> c;
  PROPCAT cat = PROPCAT_General;
  if (SUCCEEDED(wrapper->QueryInterface(IID_ICategorizeProperties, c.out())) &&
      c.p->MapPropertyToCategory(id, &cat) == S_OK) {
    BSTR name = nullptr;
    if (c.p->GetCategoryName(cat, 0x409, &name) == S_OK) {
      std::string n = text(name ? name : L"");
      SysFreeString(name);
      return n;
    }
  }
  // Reached when the wrapper has no categorizer or its name lookup fails; only a mapping that
  // yielded PROPCAT_Misc prints "Misc".
  return cat == PROPCAT_Misc ? "Misc" : "General";
}

// The name of a named value, else the value itself.
std::string valueOf(IUnknown* wrapper, IDispatch* d, DISPID id) {
  VARIANT v;
  VariantInit(&v);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  // A property get with no arguments.
  if (FAILED(d->Invoke(id, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr))) return "(no value)";
  std::string out = shown(v);
  Ref<IPerPropertyBrowsing> b;
  CALPOLESTR names;
  CADWORD cookies;
  if (SUCCEEDED(wrapper->QueryInterface(IID_IPerPropertyBrowsing, b.out())) &&
      b.p->GetPredefinedStrings(id, &names, &cookies) == S_OK) {
    // For an integer value, the predefined string whose cookie equals it replaces the number:
    // value 2 with cookies {1, 2} and names {"On", "Off"} prints "Off".
    for (ULONG i = 0; i < names.cElems; ++i)
      if ((v.vt == VT_I4 || v.vt == VT_INT) && static_cast<DWORD>(v.lVal) == cookies.pElems[i])
        out = text(names.pElems[i]);
    acopmFreeStrings(&names, &cookies);
  }
  // Runs only after shown() has formatted the value.
  VariantClear(&v);
  return out;
}

int props(ZqhostContext& ctx, const std::vector<std::string>& args) {
  if (!zqhostOperands("props", args, {"FILE", "HANDLE"})) return 2;
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  std::string why;
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  AcDbObjectId id;
  if (!zqhostObjectOfHandle(db, args[1], id, why)) return zqhostFail(why);
  Ref<IUnknown> wrapper;
  // The wrapper reference lands in wrapper.p and is released by Ref.
  if (FAILED(AcAxGetIUnknownOfObject(&wrapper.p, id, nullptr)) || wrapper.p == nullptr)
    return zqhostFail("the object with handle " + args[1] + " has no automation wrapper");
  Ref<IAcadBaseObject> base;
  Ref<IDispatch> dispatch;
  CLSID clsid{};
  // The class id selects the interface description, and IDispatch is needed to read the values.
  if (FAILED(wrapper.p->QueryInterface(IID_IAcadBaseObject, base.out())) || FAILED(base.p->GetClassID(clsid)) ||
      FAILED(wrapper.p->QueryInterface(IID_IDispatch, dispatch.out())))
    return zqhostFail("the wrapper of handle " + args[1] + " is no entity wrapper");
  const comstub::InterfaceDesc* itf = interfaceOf(clsid);
  if (itf == nullptr) return zqhostFail("the wrapper's interface is not described");

  // The host's members first, then the wrapper's own, each a property read without arguments.
  std::vector<const comstub::InterfaceDesc*> chain;
  // Inserting each base at the front puts the most basic interface first: D derived from B derived
  // from A gives A, B, D. The walk stops when a base is not described.
  for (const comstub::InterfaceDesc* i = itf; i; i = comstub::findInterface(i->base)) chain.insert(chain.begin(), i);
  std::vector<const comstub::FuncDesc*> gets;
  for (const comstub::InterfaceDesc* i : chain)
    for (const comstub::FuncDesc& f : i->funcs)
      if (f.kind == comstub::kGet && !(f.flags & comstub::kHidden)) gets.push_back(&f);
  std::vector<DISPID> order;
  order.reserve(gets.size());
  for (const comstub::FuncDesc* f : gets) order.push_back(f->id);
  // walk is read at the same index as gets, so its entries line up with gets one for one.
  const std::vector<AcOpmShownProperty> walk = acopmWalkPalette(wrapper.p, order);

  Ref<IOPMPropertyExtension> ext;
  Ref<IOPMPropertyExpander> expander;
  // Either interface may be absent; its Ref then stays null, and the checks below fall back to
  // editable and to the plain value.
  wrapper.p->QueryInterface(IID_IOPMPropertyExtension, ext.out());
  wrapper.p->QueryInterface(IID_IOPMPropertyExpander, expander.out());
  std::printf("Properties of %s (%s)\n", args[1].c_str(), text(itf->name).c_str());
  for (std::size_t k = 0; k < gets.size(); ++k) {
    if (!walk[k].shown) continue;
    const comstub::FuncDesc& f = *gets[k];
    BOOL editable = TRUE;
    if (!ext.p || ext.p->Editable(f.id, &editable) != S_OK) editable = TRUE;
    // Without a put function in the description, the property is read-only whatever the extension
    // said.
    if (comstub::findFunction(*itf, f.id, comstub::kPut) == nullptr) editable = FALSE;
    const char* edit = editable ? "editable" : "read-only";
    long items = 0;
    // A group with at least one item prints per item instead of a single value.
    if (expander.p && expander.p->GetGroupCount(f.id, &items) == S_OK && items > 0) {
      std::printf("%s\t%s\t%ld items\t%s\n", categoryOf(wrapper.p, f.id).c_str(), text(f.name).c_str(), items, edit);
      // The group's elements as the wrapper names them; a string's points are X, Y, Z, Rotation and Text.
      std::vector<std::string> elements = {"X", "Y", "Z", "Rotation", "Text"};
      short grouping = 0;
      // A grouping from 1 to 63 replaces the default names with that many slots marked "?", and
      // each is filled from its cookie; cookies past the grouping are ignored.
      if (expander.p->GetElementGrouping(f.id, &grouping) == S_OK && grouping > 0 && grouping < 64) {
        CALPOLESTR names{};
        CADWORD cookies{};
        if (expander.p->GetElementStrings(f.id, &names, &cookies) == S_OK) {
          elements.assign(static_cast<std::size_t>(grouping), "?");
          for (ULONG n = 0; n < names.cElems; ++n)
            if (cookies.pElems[n] < static_cast<DWORD>(grouping)) elements[cookies.pElems[n]] = text(names.pElems[n]);
          acopmFreeStrings(&names, &cookies);
        }
      }
      // Elements are numbered item by item: with width 5, element 1 of item 2 is index 11.
      const DWORD width = static_cast<DWORD>(elements.size());
      for (long i = 0; i < items; ++i) {
        std::string line;
        for (DWORD e = 0; e < width; ++e) {
          VARIANT v;
          VariantInit(&v);
          // A failed or empty element is left out of the line.
          if (expander.p->GetElementValue(f.id, static_cast<DWORD>(i) * width + e, &v) == S_OK && v.vt != VT_EMPTY)
            line += std::string(line.empty() ? "" : " ") + elements[e] + "=" + shown(v);
          VariantClear(&v);
        }
        std::printf("\t  [%ld] %s\n", i, line.c_str());
      }
      continue;
    }
    if (f.callerParams() != 0) continue;  // an indexed property shows only as a group
    std::printf("%s\t%s\t%s\t%s\n", categoryOf(wrapper.p, f.id).c_str(), text(f.name).c_str(),
                valueOf(wrapper.p, dispatch.p, f.id).c_str(), edit);
  }
  return 0;
}

// Binds the command name "props" and its usage text to props().
const ZqhostCommand kProps("props", "FILE HANDLE: the Properties palette of one entity through its wrapper", &props);
}  // namespace
