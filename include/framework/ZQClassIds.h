#pragma once
// The automation classes of the object module's entities, as getClassID answers them. The automation
// module's type library names the same ids.
#include "com/Guid.h"

inline constexpr CLSID CLSID_ZQACString = makeGuid("{18D337F5-DE19-11D2-B0B7-00600857EB90}");
inline constexpr CLSID CLSID_ZQACTriangle = makeGuid("{BB2FDB6D-6B60-4893-80D4-96B3835405B5}");
inline constexpr CLSID CLSID_ZQACXSectionData = makeGuid("{359DCDAE-3F4B-11D3-B119-006097AA8D3C}");
inline constexpr CLSID CLSID_ZQACXSectionStyle = makeGuid("{359DCDB0-3F4B-11D3-B119-006097AA8D3C}");
inline constexpr CLSID CLSID_ZQACXSection = makeGuid("{359DCDAC-3F4B-11D3-B119-006097AA8D3C}");
