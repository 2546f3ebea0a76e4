#pragma once
// Conversions between VARIANTs holding one-dimensional SAFEARRAYs and the object module's containers.
// VARIANT to container: the VARIANT must be exactly VT_ARRAY with the element type, its array of that
// element type and of one dimension (E_INVALIDARG, target unchanged); the target is sized to the array's element count
// with every element 0, then elements are read at indices 0, 1, ...; a failed read ends it with that HRESULT (so an
// array with another lower bound fails with DISP_E_BADINDEX, the unread elements staying 0). Container to VARIANT: the
// target is cleared first and is VT_EMPTY on every failure.
#include "ArrayClass.h"
#include "adesk/AcArray.h"
#include "com/SafeArray.h"

HRESULT variantToDoublePair(double pair[2], const VARIANT& value);
HRESULT variantToShortArray(ArrayClass<short>& target, const VARIANT& value);
HRESULT variantToIntArray(AcArray<int>& target, const VARIANT& value);
HRESULT shortArrayToVariant(VARIANT* target, const ArrayClass<short>& source);
HRESULT intArrayToVariant(VARIANT* target, const AcArray<int>& source);
HRESULT doublePairToVariant(VARIANT* target, const double pair[2]);
