/*
 * Defines the type library id, four class ids and the nine interface ids that build in
 * TypeLibrary.cpp lists, and declares zqacTypeLib, which returns that single library description.
 */
#pragma once
// The automation module's type library, its class and interface ids.
#include "ZQClassIds.h"
#include "com/TypeLib.h"

// The library's own id, the first field of the description build fills.
inline constexpr GUID LIBID_ZQACCustCom17 = makeGuid("{770472E4-02E5-4932-9B07-25FA6E9A1DE6}");

// Class ids that build pairs with their interfaces; the bench creates its settings object through
// CLSID_ZQACCustApp.
inline constexpr CLSID CLSID_ZQACCustApp = makeGuid("{0F65E8C2-3750-11D2-82AC-0060976DF0B6}");
inline constexpr CLSID CLSID_ZQACQVAlign = makeGuid("{7A3BBB58-6171-4C94-BB0A-CD277B5EC959}");
inline constexpr CLSID CLSID_ZQACQVExist = makeGuid("{DD54B33F-5D4A-4013-A1B8-ADDEB04B5014}");
inline constexpr CLSID CLSID_ZQACStringStyle = makeGuid("{33813A1D-0D5B-11D3-B0E5-0000C052880E}");

// Each interface id here appears once in build's interface list and again as the interface of one
// coclass.
inline constexpr IID IID_IZQACString = makeGuid("{18D337F4-DE19-11D2-B0B7-00600857EB8F}");
inline constexpr IID IID_IZQACTriangle = makeGuid("{A8D76816-F313-11D2-B0C3-00104B580AE0}");
inline constexpr IID IID_IZQACStringStyle = makeGuid("{33813A1C-0D5B-11D3-B0E5-0000C052880D}");
inline constexpr IID IID_IZQACQVAlign = makeGuid("{359DCDA9-3F4B-11D3-B119-006097AA8D3B}");
inline constexpr IID IID_IZQACXSection = makeGuid("{359DCDAB-3F4B-11D3-B119-006097AA8D3B}");
inline constexpr IID IID_IZQACXSectionData = makeGuid("{359DCDAD-3F4B-11D3-B119-006097AA8D3B}");
inline constexpr IID IID_IZQACXSectionStyle = makeGuid("{359DCDAF-3F4B-11D3-B119-006097AA8D3B}");
inline constexpr IID IID_IZQACCustApp = makeGuid("{0F65E8C1-3750-11D2-82AC-0060976DF0B5}");
inline constexpr IID IID_IZQACQVExist = makeGuid("{F2507C09-7F17-11D3-B169-006097AA8D3B}");

// Returns the same description on every call.
const comstub::TypeLibDesc& zqacTypeLib();
