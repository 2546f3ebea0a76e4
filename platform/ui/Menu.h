#pragma once
// Menus: templates as module resources, menu handles over a table of stand-in menus, the MFC CMenu over them.
//
// A module registers each menu template (a popup is an item with items of its own) under its HINSTANCE and a resource
// id at load (beside its dialog templates); LoadMenuW makes a menu tree from it. Items are addressed by position
// (MF_BYPOSITION) or by command id (MF_BYCOMMAND, the default, searched through submenus); a position or id that names
// no item answers (UINT)-1 from CheckMenuItem, EnableMenuItem and GetMenuState, 0 from ModifyMenu and GetMenuString.
#include <memory>
#include <string>
#include <vector>

#include "adesk/adesk.h"
#include "win/wintypes.h"

#define MF_BYCOMMAND 0x0000
#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_BYPOSITION 0x0400

struct MenuItemTemplate {
  UINT id = 0;  // 0 for a popup
  std::wstring text;
  std::vector<MenuItemTemplate> popup;  // a popup's items
};
using MenuTemplate = std::vector<MenuItemTemplate>;

ZQ_EXPORT HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name);
ZQ_EXPORT HMENU CreatePopupMenu();
ZQ_EXPORT BOOL DestroyMenu(HMENU menu);  // with its submenus
ZQ_EXPORT BOOL IsMenu(HMENU menu);
ZQ_EXPORT int GetMenuItemCount(HMENU menu);  // -1 for no menu
ZQ_EXPORT HMENU GetSubMenu(HMENU menu, int pos);
ZQ_EXPORT UINT GetMenuItemID(HMENU menu, int pos);  // (UINT)-1 for a popup or no item
// The text's length; copies at most size - 1 characters, terminated.
ZQ_EXPORT int GetMenuStringW(HMENU menu, UINT item, LPWSTR buf, int size, UINT flags);
ZQ_EXPORT BOOL ModifyMenuW(HMENU menu, UINT item, UINT flags, UINT_PTR newId, LPCWSTR text);
// Both answer the item's previous check or grey state.
ZQ_EXPORT DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
ZQ_EXPORT BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
ZQ_EXPORT UINT GetMenuState(HMENU menu, UINT item, UINT flags);

// The module searched for resources by default: the top of the document manager's resource stack, else
// the host executable (null).
ZQ_EXPORT HINSTANCE AfxGetResourceHandle();

// The MFC menu object: owns its menu until DestroyMenu or destruction; submenus answered by GetSubMenu
// are wrappers kept by this object.
class ZQ_EXPORT CMenu {
 public:
  CMenu() = default;
  ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  BOOL LoadMenu(UINT id);  // from AfxGetResourceHandle()
  BOOL DestroyMenu();
  CMenu* GetSubMenu(int pos);
  UINT GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
  UINT GetMenuItemID(int pos) const { return ::GetMenuItemID(m_hMenu, pos); }
  int GetMenuString(UINT item, LPWSTR buf, int size, UINT flags) const {
    return ::GetMenuStringW(m_hMenu, item, buf, size, flags);
  }
  BOOL ModifyMenu(UINT item, UINT flags, UINT_PTR newId, LPCWSTR text) {
    return ::ModifyMenuW(m_hMenu, item, flags, newId, text);
  }
  UINT CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
  UINT EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  HMENU m_hMenu = nullptr;

 private:
  std::vector<std::unique_ptr<CMenu>> subMenus_;
  bool borrowed_ = false;  // a submenu's wrapper: the parent menu destroys it
};

namespace uistub {

ZQ_EXPORT void registerMenuTemplate(HINSTANCE instance, UINT id, MenuTemplate menu);
ZQ_EXPORT void unregisterMenuTemplates(HINSTANCE instance);
// Menus alive (made and not destroyed), for leak checks.
ZQ_EXPORT int liveMenuCount();
// The menu, one line per item with two blanks per level: its text, then " [id]" for a command, then
// " checked" and " grey" as they apply.
ZQ_EXPORT std::vector<std::wstring> describeMenu(HMENU menu);

}  // namespace uistub
