// zqhost menu IN HANDLE [ITEM OUT [--version 21|23|25|27]]: reads IN as the current document, right-clicks
// the entity with HANDLE with the user-interface module loaded and prints the menu shown, one item a line
// with its command id and its check and grey states. With ITEM (a command id or an item's caption, without
// regard to case) it chooses that item, prints what was sent to the command line, completes a pending
// insert at the origin, and writes OUT through the driver's save path.
#include <cstdio>
#include <cwctype>
#include <string>

#include "DrawingIo.h"
#include "HostSession.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"
#include "ed/AcEdUIContext.h"
#include "ed/InsertCommand.h"
#include "rx/AcRxDynamicLinker.h"
#include "ui/Menu.h"
#include "win/CodePage.h"
#include "win/WinPath.h"

namespace {
// Control characters shown as \n, \r, \xNN so a sent command prints on one line.
std::string visible(const std::wstring& text) {
  std::string out;
  for (char c : zqhostUtf8(text)) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      out += buf;
    } else out += c;
  }
  return out;
}

bool sameText(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  return true;
}

// The command id of ITEM in the menu (searched through its submenus); 0 when none.
UINT itemId(HMENU menu, const std::wstring& item) {
  const int count = GetMenuItemCount(menu);
  for (int pos = 0; pos < count; ++pos) {
    if (HMENU sub = GetSubMenu(menu, pos)) {
      if (UINT id = itemId(sub, item)) return id;
      continue;
    }
    const UINT id = GetMenuItemID(menu, pos);
    wchar_t caption[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(pos), caption, 256, MF_BYPOSITION);
    if (sameText(caption, item) || std::to_wstring(id) == item) return id;
  }
  return 0;
}

int menu(ZqhostContext& ctx, const std::vector<std::string>& argsIn) {
  std::vector<std::string> args = argsIn;
  int ver = 0;
  std::string why;
  if (!zqhostTakeVersion("menu", args, ver)) return 2;
  if (args.size() <= 2 ? !zqhostOperands("menu", args, {"IN", "HANDLE"})
                       : !zqhostOperands("menu", args, {"IN", "HANDLE", "ITEM", "OUT"}))
    return 2;
  if (ctx.dbxOnly) return zqhostFail("the context menu needs the full host (run without --dbx-only)");
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  const std::wstring module = winstub::windowsPathFromLinux(ctx.binFolder + "/ZQACCustUI17.arx");
  if (!acrxGetDynamicLinker()->findApp(L"zqaccustui17.arx") && !acrxLoadModule(module.c_str(), false, false))
    return zqhostFail("cannot load the user-interface module " + ctx.binFolder + "/ZQACCustUI17.arx");

  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  AcApDocument* doc = acDocManager->appendDocument(&db, winstub::utf8ToWide(args[0]));
  acDocManager->setCurDocument(doc);
  struct Closer {
    AcApDocument* doc;
    ~Closer() { acDocManager->closeDocument(doc); }
  } closer{doc};

  AcDbObjectId id;
  if (!zqhostObjectOfHandle(db, args[1], id, why)) return zqhostFail(why);
  if (id.isErased()) return zqhostFail("no object with handle " + args[1]);
  AcDbObjectIdArray selection;
  selection.append(id);
  HMENU shown = edstub::rightClick(selection);
  if (shown == nullptr) return zqhostFail("the object with handle " + args[1] + " has no context menu");
  for (const std::wstring& line : uistub::describeMenu(shown)) std::printf("%s\n", zqhostUtf8(line).c_str());
  if (args.size() == 2) return 0;

  const UINT chosen = itemId(shown, winstub::utf8ToWide(args[2]));
  if (chosen == 0) return zqhostFail("the menu has no item " + args[2]);
  if (GetMenuState(shown, chosen, MF_BYCOMMAND) & MF_GRAYED) return zqhostFail("the item " + args[2] + " is greyed");
  edstub::chooseMenuItem(chosen);
  for (const std::wstring& sent : doc->pending) std::printf("sent \"%s\"\n", visible(sent).c_str());
  const int inserted = edstub::insertPendingAt(doc, AcGePoint3d(0, 0, 0));
  if (inserted > 0) std::printf("inserted %d block reference%s\n", inserted, inserted == 1 ? "" : "s");
  if (!zqhostWriteDrawing(db, args[3], ver, why)) return zqhostFail(why);
  return 0;
}

const ZqhostCommand kMenu("menu",
                          "IN HANDLE [ITEM OUT [--version 21|23|25|27]]: right-clicks an entity, prints its context "
                          "menu, and chooses ITEM and saves OUT",
                          &menu);

}  // namespace
