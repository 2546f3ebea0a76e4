#pragma once
// The automation classes of the object module's entities, as getClassID answers them. The automation
// module's type library names the same ids.
#include "com/Guid.h"

inline constexpr CLSID CLSID_ZQACString = makeGuid("{18D337F5-DE19-11D2-B0B7-00600857EB90}");
inline constexpr CLSID CLSID_ZQACTriangle = makeGuid("{BB2FDB6D-6B60-4893-80D4-96B3835405B5}");
