// A stand-in for one of the other two modules: says on the command line when it starts and unloads.
#include "db/acutPrintf.h"
#include "rx/AcRx.h"
#include "rx/AcRxDynamicLinker.h"

extern "C" ZQ_EXPORT AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode msg, void* pkt) {
  if (msg == AcRx::kInitAppMsg) {
    acrxGetDynamicLinker()->unlockApplication(pkt);
    acutPrintf(L"fake %hs started\n", FAKE_NAME);
  } else if (msg == AcRx::kUnloadAppMsg) {
    acutPrintf(L"fake %hs unloaded\n", FAKE_NAME);
  }
  return AcRx::kRetOK;
}
