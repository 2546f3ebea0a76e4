// zqhost options: opens the host's Options dialog headless with the user-interface module loaded and
// prints each added tab's title and its page's controls (id, kind, text, state); the dialog is cancelled.
#include <cstdio>
#include <string>

#include "HostSession.h"
#include "rx/AcRxDynamicLinker.h"
#include "ui/TabExtension.h"
#include "win/CodePage.h"
#include "win/WinPath.h"

namespace {
int optionsDialog(ZqhostContext& ctx, const std::vector<std::string>& args) {
  if (!zqhostOperands("options", args, {})) return 2;
  if (ctx.dbxOnly) return zqhostFail("the Options dialog needs the full host (run without --dbx-only)");
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  const std::wstring module = winstub::windowsPathFromLinux(ctx.binFolder + "/ZQACCustUI17.arx");
  if (!acrxGetDynamicLinker()->findApp(L"zqaccustui17.arx") && !acrxLoadModule(module.c_str(), false, false))
    return zqhostFail("cannot load the user-interface module " + ctx.binFolder + "/ZQACCustUI17.arx");
  const std::vector<uistub::OptionsTab>& tabs = uistub::openOptionsDialog();
  for (const uistub::OptionsTab& tab : tabs) {
    std::printf("tab \"%s\" dialog %u\n", zqhostUtf8(tab.title).c_str(), tab.dialogId);
    for (const std::wstring& line : uistub::describeControls(tab.window))
      std::printf("  %s\n", zqhostUtf8(line).c_str());
  }
  const bool none = tabs.empty();
  uistub::optionsCancel();
  return none ? zqhostFail("the Options dialog has no added tab") : 0;
}

const ZqhostCommand kOptions("options", ": opens the Options dialog headless and prints its added pages' controls",
                             &optionsDialog);

}  // namespace
