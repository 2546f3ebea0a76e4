// IDispatch over a type library's description: names to DISPIDs, argument counts, optional arguments,
// conversions to the declared types, failing members and their error information.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseNames.h"
#include "com/ErrorInfo.h"
#include "com/atl/AtlCom.h"
#include "com/atl/AtlDispatch.h"

namespace {

using namespace comstub;

// The IID is given both to the type library's interface entry and to IDispatchImpl below, which
// ties the implementation to that description; the CLSID is used only as the error source in Fail.
inline constexpr IID IID_ICounter = makeGuid("{7D0C6A10-3E55-4B9A-8F12-6C2B9E4A0D01}");
inline constexpr CLSID CLSID_Counter = makeGuid("{7D0C6A11-3E55-4B9A-8F12-6C2B9E4A0D01}");

// The methods in vtable order after IDispatch; put_Item takes its value last, matching the Item
// put in the library, where the optional step sits between index and value.
struct ICounter : IDispatch {
  STDMETHOD(get_Value)(LONG* value) PURE;
  STDMETHOD(put_Value)(LONG value) PURE;
  STDMETHOD(Add)(LONG a, LONG b, LONG* sum) PURE;
  STDMETHOD(Kind)(VARIANT v, LONG* vt) PURE;
  STDMETHOD(Fail)() PURE;
  STDMETHOD(put_Item)(LONG index, LONG step, LONG value) PURE;
};

// Built once on the first call as a function-local static and returned by reference, so
// registerTypeLibDesc and unregisterTypeLibDesc in the suite receive the same address.
const TypeLibDesc& counterLib() {
  static const TypeLibDesc lib = [] {
    // Library version 1.0 and locale 0x409 (US English), then an empty string and four empty
    // lists; only interfaces is filled below.
    TypeLibDesc d{makeGuid("{7D0C6A12-3E55-4B9A-8F12-6C2B9E4A0D01}"), L"CounterLib", 1, 0, 0x409, L"", {}, {}, {}, {}};
    // Each member is DISPID, name, kind and parameters. Value has a get and a put under the same
    // DISPID 1. Add's b is optional with the default text "10", so Add(2) gives 2 + 10 = 12.
    // Kind's v is optional with no default. Item's optional step defaults to "1".
    d.interfaces.push_back(
        {IID_ICounter,
         L"ICounter",
         IID_IDispatch,
         L"IDispatch",
         kDual | kOleAutomation,
         L"",
         {{1, L"Value", kGet, {{L"value", VT_I4 | VT_BYREF, kOut | kRetval}}},
          {1, L"Value", kPut, {{L"value", VT_I4, kIn}}},
          {2,
           L"Add",
           kMethod,
           {{L"a", VT_I4, kIn},
            {L"b", VT_I4, kIn | kOptional | kHasDefault, nullptr, L"10"},
            {L"sum", VT_I4 | VT_BYREF, kOut | kRetval}}},
          {3, L"Kind", kMethod, {{L"v", VT_VARIANT, kIn | kOptional}, {L"vt", VT_I4 | VT_BYREF, kOut | kRetval}}},
          {4, L"Fail", kMethod, {}},
          {5,
           L"Item",
           kPut,
           {{L"index", VT_I4, kIn},
            {L"step", VT_I4, kIn | kOptional | kHasDefault, nullptr, L"1"},
            {L"value", VT_I4, kIn}}}}});
    return d;
  }();
  return lib;
}

// IDispatchImpl answers Invoke and GetIDsOfNames from the registered description, and uses
// dispatchMap to find the C++ member for each DISPID and kind.
class Counter : public CComObjectRootEx<CComSingleThreadModel>, public IDispatchImpl<Counter, ICounter, &IID_ICounter> {
 public:
  // Not aggregatable, and the COM map exposes only IDispatch; ICounter is reached through Invoke.
  DECLARE_NOT_AGGREGATABLE(Counter)
  BEGIN_COM_MAP(Counter)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  static std::span<const DispatchEntry<Counter>> dispatchMap() {
    // Each entry pairs a DISPID and a kind (get, put, method, method with a retval) with a member.
    // DISPID 1 appears twice, once for the get and once for the put, matching the two library
    // entries.
    static const DispatchEntry<Counter> map[] = {DISP_GET(1, Counter, get_Value),  DISP_PUT(1, Counter, put_Value),
                                                 DISP_METHOD_RET(2, Counter, Add), DISP_METHOD_RET(3, Counter, Kind),
                                                 DISP_METHOD(4, Counter, Fail),    DISP_PUT(5, Counter, put_Item)};
    return map;
  }
  // A null pointer gives E_POINTER and leaves value unchanged.
  STDMETHODIMP get_Value(LONG* v) override { return v ? (*v = value, S_OK) : E_POINTER; }
  STDMETHODIMP put_Value(LONG v) override { return value = v, S_OK; }
  STDMETHODIMP Add(LONG a, LONG b, LONG* sum) override { return *sum = a + b, S_OK; }
  // Reports the VARTYPE of the argument. For VT_ERROR it reports -1 when scode is
  // DISP_E_PARAMNOTFOUND, which is how a missing optional VARIANT arrives, and 0 for any other
  // error code.
  STDMETHODIMP Kind(VARIANT v, LONG* vt) override {
    *vt = v.vt == VT_ERROR ? -LONG(v.scode == DISP_E_PARAMNOTFOUND) : v.vt;
    return S_OK;
  }
  STDMETHODIMP Fail() override {
    // AtlReportError sets the error information and returns E_ACCESSDENIED. Invoke then answers
    // DISP_E_EXCEPTION with that text when the caller passes an EXCEPINFO, and E_ACCESSDENIED when
    // it does not; both cases are tested below.
    return AtlReportError(CLSID_Counter, L"Counter refused.", IID_ICounter, E_ACCESSDENIED);
  }
  // Packs the three arguments into one number so each place can be checked: index 3, step 1 (the
  // default) and value 4 give 314.
  STDMETHODIMP put_Item(LONG index, LONG step, LONG v) override { return value = index * 100 + step * 10 + v, S_OK; }
  LONG value = 0;
};

// An argument as the case table holds it (a text is made into a BSTR only when the case runs).
struct Arg {
  LONG number;
  const wchar_t* text;  // non-null: a VT_BSTR argument
};
Arg longArg(LONG v) { return {v, nullptr}; }
Arg textArg(const wchar_t* t) { return {0, t}; }
// The caller owns the returned VARIANT; VariantClear frees its BSTR.
VARIANT made(const Arg& a) {
  VARIANT v;
  VariantInit(&v);
  if (a.text) {
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(a.text);
  } else {
    v.vt = VT_I4;
    v.lVal = a.number;
  }
  return v;
}

struct InvokeCase {
  const char* name;
  DISPID id;
  WORD flags;
  std::vector<Arg> args;  // in call order; passed last first
  HRESULT hr;
  LONG result;  // the result as a long, when hr is S_OK and the call has one
  UINT argErr;  // when hr is DISP_E_TYPEMISMATCH
};

// The description is registered once for the whole suite, before any Counter exists, and
// unregistered after the last test; the TEST_F tests below share it.
class Invoke : public ::testing::TestWithParam<InvokeCase> {
 protected:
  static void SetUpTestSuite() { registerTypeLibDesc(nullptr, &counterLib()); }
  static void TearDownTestSuite() { unregisterTypeLibDesc(&counterLib()); }
};

TEST_P(Invoke, ChecksConvertsAndCalls) {
  const InvokeCase& c = GetParam();
  CComObject<Counter>* counter = nullptr;
  ASSERT_EQ(CComObject<Counter>::CreateInstance(&counter), S_OK);
  // CreateInstance returns the object with a reference count of 0. This AddRef, paired with the
  // Release at the end, keeps it alive and then destroys it.
  counter->AddRef();
  // The get case expects this starting value back.
  counter->value = 42;
  std::vector<VARIANT> args;
  // DISPPARAMS holds arguments last first, so the call-order list is reversed: for Add(2, 3),
  // rgvarg[0] is 3 and rgvarg[1] is 2.
  for (auto a = c.args.rbegin(); a != c.args.rend(); ++a) args.push_back(made(*a));
  // A property put must name its value DISPID_PROPERTYPUT, so every put passes one named argument,
  // and rgvarg[0] is the value.
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{args.data(), c.flags == DISPATCH_PROPERTYPUT ? &named : nullptr, UINT(args.size()),
                    c.flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  VARIANT result;
  VariantInit(&result);
  // 99 is a sentinel. argErr is checked only on DISP_E_TYPEMISMATCH, where it holds the rgvarg
  // index of the bad argument; "first argument mismatched" expects 1 because the first call-order
  // argument sits at rgvarg[1].
  UINT argErr = 99;
  EXPECT_EQ(counter->Invoke(c.id, IID_NULL, 0x409, c.flags, &params, &result, nullptr, &argErr), c.hr);
  // A put returns no result, so its effect is read from counter->value instead.
  if (c.hr == S_OK && c.flags != DISPATCH_PROPERTYPUT) {
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, c.result);
  }
  if (c.hr == S_OK && c.flags == DISPATCH_PROPERTYPUT) {
    EXPECT_EQ(counter->value, c.result);
  }
  if (c.hr == DISP_E_TYPEMISMATCH) {
    EXPECT_EQ(argErr, c.argErr);
  }
  VariantClear(&result);
  for (VARIANT& a : args) VariantClear(&a);
  counter->Release();
}

// Traces: "12" as text converts to VT_I4, "twelve" cannot. Add(2) and Add(2) called as
// METHOD|PROPERTYGET both use b's default 10, giving 12. The indexed put {3, 4} is index 3 and
// value 4 with step defaulting to 1, giving 314. The mismatched indexed value reports argErr 0
// because it is rgvarg[0]. Three arguments for Add, or a put with no value, give
// DISP_E_BADPARAMCOUNT. DISPID 9 is in neither the library nor the map.
INSTANTIATE_TEST_SUITE_P(
    Dispatch, Invoke,
    ::testing::Values(
        InvokeCase{"get", 1, DISPATCH_PROPERTYGET, {}, S_OK, 42, 0},
        InvokeCase{"put", 1, DISPATCH_PROPERTYPUT, {longArg(7)}, S_OK, 7, 0},
        InvokeCase{"put of a number as text", 1, DISPATCH_PROPERTYPUT, {textArg(L"12")}, S_OK, 12, 0},
        InvokeCase{
            "put of text that is no number", 1, DISPATCH_PROPERTYPUT, {textArg(L"twelve")}, DISP_E_TYPEMISMATCH, 0, 0},
        InvokeCase{"put without a value", 1, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT, 0, 0},
        InvokeCase{"method with both arguments", 2, DISPATCH_METHOD, {longArg(2), longArg(3)}, S_OK, 5, 0},
        InvokeCase{"method as a get", 2, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {longArg(2)}, S_OK, 12, 0},
        InvokeCase{"optional argument missing takes its default", 2, DISPATCH_METHOD, {longArg(2)}, S_OK, 12, 0},
        InvokeCase{
            "second argument mismatched", 2, DISPATCH_METHOD, {longArg(2), textArg(L"x")}, DISP_E_TYPEMISMATCH, 0, 0},
        InvokeCase{
            "first argument mismatched", 2, DISPATCH_METHOD, {textArg(L"x"), longArg(2)}, DISP_E_TYPEMISMATCH, 0, 1},
        InvokeCase{"required argument missing", 2, DISPATCH_METHOD, {}, DISP_E_PARAMNOTOPTIONAL, 0, 0},
        InvokeCase{
            "too many arguments", 2, DISPATCH_METHOD, {longArg(1), longArg(2), longArg(3)}, DISP_E_BADPARAMCOUNT, 0, 0},
        InvokeCase{"optional variant missing is marked", 3, DISPATCH_METHOD, {}, S_OK, -1, 0},
        InvokeCase{"optional variant given passes as it is", 3, DISPATCH_METHOD, {textArg(L"t")}, S_OK, VT_BSTR, 0},
        InvokeCase{"indexed put with its optional middle argument missing",
                   5,
                   DISPATCH_PROPERTYPUT,
                   {longArg(3), longArg(4)},
                   S_OK,
                   314,
                   0},
        // The value of a put is rgvarg[0], whatever the optional arguments before it.
        InvokeCase{"indexed put of a mismatched value",
                   5,
                   DISPATCH_PROPERTYPUT,
                   {longArg(3), textArg(L"x")},
                   DISP_E_TYPEMISMATCH,
                   0,
                   0},
        InvokeCase{"unknown member", 9, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 0, 0},
        InvokeCase{"failing member without exception info", 4, DISPATCH_METHOD, {}, E_ACCESSDENIED, 0, 0}),
    zqtest::caseNames);

// With an EXCEPINFO given, Invoke answers DISP_E_EXCEPTION and copies the member's HRESULT and its
// reported text into the structure. The caller owns the three BSTRs and frees them; SysFreeString
// accepts null.
TEST_F(Invoke, FailingMemberFillsTheExceptionInfo) {
  CComObject<Counter>* counter = nullptr;
  ASSERT_EQ(CComObject<Counter>::CreateInstance(&counter), S_OK);
  counter->AddRef();
  // No arguments, and a null result pointer, since Fail returns nothing.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXCEPINFO info{};
  EXPECT_EQ(counter->Invoke(4, IID_NULL, 0x409, DISPATCH_METHOD, &none, nullptr, &info, nullptr), DISP_E_EXCEPTION);
  EXPECT_EQ(info.scode, E_ACCESSDENIED);
  ASSERT_NE(info.bstrDescription, nullptr);
  EXPECT_EQ(std::wstring(info.bstrDescription), L"Counter refused.");
  SysFreeString(info.bstrDescription);
  SysFreeString(info.bstrSource);
  SysFreeString(info.bstrHelpFile);
  counter->Release();
}

// The first name is a member, matched without case, so "ADD" finds Add (DISPID 2). Later names are
// that member's parameters, numbered by position, so "b" is 1.
TEST_F(Invoke, NamesMapToDispidsWithoutCaseAndParametersToTheirPlaces) {
  CComObject<Counter>* counter = nullptr;
  ASSERT_EQ(CComObject<Counter>::CreateInstance(&counter), S_OK);
  counter->AddRef();
  OLECHAR add[] = L"ADD", b[] = L"b", nope[] = L"nope";
  LPOLESTR names[] = {add, b};
  DISPID ids[2] = {0, 0};
  EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, names, 2, 0x409, ids), S_OK);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], 1);
  // With an unknown parameter name the call fails, yet the member's DISPID is still filled in and
  // the unknown name gets DISPID_UNKNOWN.
  names[1] = nope;
  EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, names, 2, 0x409, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 2);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  names[0] = nope;
  // An unknown member name fails in the same way with a count of 1.
  EXPECT_EQ(counter->GetIDsOfNames(IID_NULL, names, 1, 0x409, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  counter->Release();
}

}  // namespace
