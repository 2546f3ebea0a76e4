/*
 * The nine COM classes as one table, read by index both to build the module's object map and by
 * registryScript, so a row's position ties each class's factory to its registry script.
 */
#include "ComClasses.h"

#include "CZQACCustApp.h"
#include "CZQACQVAlign.h"
#include "CZQACQVExist.h"
#include "CZQACString.h"
#include "CZQACStringStyle.h"
#include "CZQACTriangle.h"
#include "CZQACXSection.h"
#include "CZQACXSectionData.h"
#include "CZQACXSectionStyle.h"

// Row i is also registryScript(i), and both are built from this table, so they stay in step when
// rows are reordered. Only ZQACCustApp and ZQACStringStyle register as Apartment and have no
// ActiveXCLSID key name. The key names for ZQACString and ZQACTriangle are not their coclass
// names.
const ComClassRegistration kComClasses[9] = {
    {&CLSID_ZQACCustApp, L"ZQACCustApp", 202, true, nullptr, &CZQACCustApp::CreateFactory},
    {&CLSID_ZQACQVAlign, L"ZQACQVAlign", 107, false, L"ZQACQVAlign", &CZQACQVAlign::CreateFactory},
    {&CLSID_ZQACQVExist, L"ZQACQVExist", 113, false, L"ZQACQVExist", &CZQACQVExist::CreateFactory},
    {&CLSID_ZQACString, L"ZQACString", 103, false, L"TELKString", &CZQACString::CreateFactory},
    {&CLSID_ZQACStringStyle, L"ZQACStringStyle", 105, true, nullptr, &CZQACStringStyle::CreateFactory},
    {&CLSID_ZQACTriangle, L"ZQACTriangle", 104, false, L"TELKTriangle", &CZQACTriangle::CreateFactory},
    {&CLSID_ZQACXSection, L"ZQACXSection", 108, false, L"ZQACXSection", &CZQACXSection::CreateFactory},
    {&CLSID_ZQACXSectionData, L"ZQACXSectionData", 109, false, L"ZQACXSectionData", &CZQACXSectionData::CreateFactory},
    {&CLSID_ZQACXSectionStyle, L"ZQACXSectionStyle", 132, false, L"ZQACXSectionStyle",
     &CZQACXSectionStyle::CreateFactory},
};
