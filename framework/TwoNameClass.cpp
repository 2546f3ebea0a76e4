/*
 * Registers and looks up the runtime classes of objects that exist under both a current and a
 * legacy name. The global useOldClassNames chooses which of the two classes a lookup returns. Each
 * choice has its own cached pointer.
 */
#include "TwoNameClass.h"

#include <string>

#include "rx/AcRxDictionary.h"

int useOldClassNames = 0;

const ACHAR* const kObjectEnablerMessage =
    L"The object enabler for these objects can be downloaded from http://www.quarvane.com/downloads||"
    L"Set the search criteria as follows:||"
    L"    Platform: Intel and compatible PCs running Windows 2000||"
    L"    Category: Enhancements and updates||"
    L"    Files: within the last year, sorted by date||"
    L"    Discipline: Civil engineering||"
    L"    Language: English||||"
    L"Then click Search: the object enabler will appear in the listing.";

AcRxClass* twoNameDesc(AcRxClass*& gpDesc, AcRxClass*& gpDescOld, const TwoNameInfo& info) {
  // The cache for the chosen name set is filled from the class dictionary on first use. A null
  // result, meaning the name is unregistered or not a class, is not cached and is looked up again
  // on the next call.
  AcRxClass*& slot = useOldClassNames ? gpDescOld : gpDesc;
  if (slot == nullptr)
    slot =
        dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(useOldClassNames ? info.legacyName : info.currentName));
  return slot;
}

void twoNameRxInit(AcRxClass*& gpDesc, AcRxClass*& gpDescOld, const TwoNameInfo& info) {
  // Each class is created only while its pointer is null, so repeated init calls add nothing. The
  // application string is the name-set prefix followed by the shared enabler message.
  if (gpDesc == nullptr) {
    std::wstring app = std::wstring(L"ZQACCUST|") + kObjectEnablerMessage;
    gpDesc = newAcRxClass(info.currentName, info.currentParent, 27, 1, info.proxyFlags, info.ctor, info.currentDxfName,
                          app.c_str());
  }
  if (gpDescOld == nullptr) {
    std::wstring app = std::wstring(L"TELKCUST|") + kObjectEnablerMessage;
    gpDescOld = newAcRxClass(info.legacyName, info.legacyParent, 27, 1, info.proxyFlags, info.ctor, info.legacyDxfName,
                             app.c_str());
  }
}
