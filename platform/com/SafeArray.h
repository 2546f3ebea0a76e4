#pragma once
// SAFEARRAYs. Element types: I1, UI1, I2, UI2, I4, UI4, INT, UINT, R4, R8, BOOL, ERROR, BSTR, VARIANT,
// UNKNOWN, DISPATCH. Elements are zeroed at creation. Get/PutElement copy (BSTR and VARIANT deeply,
// interfaces with a reference); an index outside the bounds answers DISP_E_BADINDEX.
// Dimensions as on Windows: rgsabound[0] holds the last dimension; SafeArrayGet*Bound number them from 1.
#include "com/Variant.h"

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};
using LPSAFEARRAY = SAFEARRAY*;

#define FADF_BSTR 0x0100
#define FADF_UNKNOWN 0x0200
#define FADF_DISPATCH 0x0400
#define FADF_VARIANT 0x0800
#define FADF_HAVEVARTYPE 0x0080

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* bounds);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG elements);
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT dim, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT dim, LONG* bound);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* vt);
// indices: one per dimension, first dimension first.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* indices, void* value);
HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* indices, void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** out);

namespace comstub {
// Test hook: the next n SafeArrayCreate calls succeed, the one after fails (-1: never fail).
void failSafeArrayCreateAfter(int n);
// Test hook: the next n SafeArrayPutElement calls succeed, the one after answers E_OUTOFMEMORY.
void failSafeArrayPutAfter(int n);
}  // namespace comstub
