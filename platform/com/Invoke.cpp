// The argument handling of IDispatch::Invoke over a function description.
#include <cwchar>

#include "com/atl/AtlDispatch.h"

namespace comstub {

namespace {

// Fills in a missing optional argument. With no default, it becomes VT_ERROR holding
// DISP_E_PARAMNOTFOUND. Otherwise, the default text is converted to the declared type; for
// example, a default of "3" for a VT_I4 parameter gives 3.
HRESULT defaultArgument(const ParamDesc& p, VARIANT* out) {
  VariantInit(out);
  if (p.defaultValue == nullptr) {
    out->vt = VT_ERROR;
    out->scode = DISP_E_PARAMNOTFOUND;
    return S_OK;
  }
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = SysAllocString(p.defaultValue);
  HRESULT hr =
      declaredType(p) == VT_VARIANT ? VariantCopy(out, &text) : VariantChangeType(out, &text, 0, declaredType(p));
  VariantClear(&text);
  return hr;
}

}  // namespace

HRESULT invokeFunction(const FuncDesc& f, void* self, HRESULT (*call)(void*, VARIANT*, UINT, VARIANT*),
                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) {
  constexpr UINT kMaxArgs = 16;
  std::vector<const ParamDesc*> inputs;
  // Parameters flagged kRetval carry the result rather than arguments, so only the others count
  // against cArgs.
  for (const ParamDesc& p : f.params)
    if ((p.flags & kRetval) == 0) inputs.push_back(&p);
  UINT given = params ? params->cArgs : 0;
  if (given > 0 && (params->rgvarg == nullptr)) return E_INVALIDARG;
  // Fewer arguments than parameters are allowed, provided the missing ones are optional; more are
  // not. At most kMaxArgs inputs fit the local arrays.
  if (inputs.size() > kMaxArgs || given > inputs.size()) return DISP_E_BADPARAMCOUNT;
  if (f.kind == kPut && given == 0) return DISP_E_BADPARAMCOUNT;

  // Positions: the arguments come last first; a put's value (rgvarg[0]) is the last parameter.
  VARIANT args[kMaxArgs];
  bool have[kMaxArgs] = {};
  UINT n = static_cast<UINT>(inputs.size());
  UINT lead = f.kind == kPut ? given - 1 : given;
  // Example: a put with given 2 and n 3 gives lead 1, so args[0] is rgvarg[1], the value rgvarg[0]
  // goes to args[2], and parameter 1 is left to its default.
  for (UINT i = 0; i < lead; ++i) args[i] = params->rgvarg[given - 1 - i], have[i] = true;
  if (f.kind == kPut) args[n - 1] = params->rgvarg[0], have[n - 1] = true;

  VARIANT converted[kMaxArgs];
  UINT ready = 0;
  HRESULT hr = S_OK;
  // ready counts every slot VariantInit has touched, including one that failed, so the cleanup
  // below clears exactly those.
  for (; ready < n && SUCCEEDED(hr); ++ready) {
    VariantInit(&converted[ready]);
    const ParamDesc& p = *inputs[ready];
    if (!have[ready]) {
      if ((p.flags & kOptional) == 0) {
        hr = DISP_E_PARAMNOTOPTIONAL;
      } else {
        hr = defaultArgument(p, &converted[ready]);
      }
    } else if (declaredType(p) == VT_VARIANT) {
      hr = VariantCopy(&converted[ready], &args[ready]);
    } else {
      hr = VariantChangeType(&converted[ready], &args[ready], 0, declaredType(p));
      // The failing argument's place in rgvarg (a put's value is rgvarg[0]).
      if (FAILED(hr) && argErr) *argErr = ready < lead ? given - 1 - ready : 0;
    }
  }
  if (SUCCEEDED(hr)) {
    VARIANT local;
    VariantInit(&local);
    // local gives the callee somewhere to write when the caller wants no result; it is cleared
    // after the call.
    VARIANT* out = result ? result : &local;
    if (result) VariantClear(result);
    hr = call(self, converted, n, out);
    // The answer in the declared result type (an enumeration stays a 32-bit integer).
    for (const ParamDesc& p : f.params)
      if ((p.flags & kRetval) && SUCCEEDED(hr)) {
        VARTYPE want = declaredType(p);
        if (want != VT_VARIANT && out->vt != want && (out->vt & VT_ARRAY) == 0)
          hr = VariantChangeType(out, out, 0, want);
      }
    VariantClear(&local);
  }
  for (UINT i = 0; i < ready; ++i) VariantClear(&converted[i]);
  // Argument-count, missing-argument and type-mismatch errors are answered as they are. Any other
  // failure, including one from the call itself, becomes DISP_E_EXCEPTION, with the thread's error
  // description in excepInfo.
  if (FAILED(hr) && excepInfo != nullptr && hr != DISP_E_PARAMNOTOPTIONAL && hr != DISP_E_TYPEMISMATCH &&
      hr != DISP_E_BADPARAMCOUNT) {
    *excepInfo = EXCEPINFO{};
    excepInfo->scode = hr;
    std::wstring text = currentErrorDescription();
    excepInfo->bstrDescription = SysAllocStringLen(text.c_str(), static_cast<UINT>(text.size()));
    return DISP_E_EXCEPTION;
  }
  return hr;
}

}  // namespace comstub
