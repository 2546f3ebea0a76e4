/*
 * Keeps menus in a mutex-guarded table keyed by handle values counted up from 0x2000, each holding
 * a list of items whose popup field is a child menu's handle. LoadMenuW builds such a tree from a
 * registered template. DestroyMenu removes a menu and, recursively, its submenus. The item, state
 * and text functions find an item by position or by command id. CMenu wraps one handle and owns
 * it, unless it is a submenu wrapper handed out by GetSubMenu.
 */
#include "ui/Menu.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "ed/AcApDocManager.h"
#include "win/Resources.h"

namespace {

struct MenuItem {
  UINT id = 0;
  std::wstring text;
  UINT state = 0;  // MF_CHECKED | MF_GRAYED
  HMENU popup = nullptr;
};

struct MenuRecord {
  std::vector<MenuItem> items;
};

struct MenuTable {
  std::mutex lock;
  std::map<std::uintptr_t, MenuRecord> menus;
  // Handles are not reused: each new menu takes the next value, so a destroyed handle stays
  // invalid.
  std::uintptr_t next = 0x2000;
  std::map<std::pair<HINSTANCE, UINT>, MenuTemplate> templates;
};

MenuTable& table() {
  static MenuTable t;
  return t;
}

// The helpers in this namespace expect the caller to hold the table lock and never lock it
// themselves; std::mutex is not recursive, and they call each other recursively.
MenuRecord* find(HMENU menu) {
  auto it = table().menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == table().menus.end() ? nullptr : &it->second;
}

HMENU makeMenu() {
  MenuTable& t = table();
  const std::uintptr_t h = t.next++;
  t.menus[h];
  return reinterpret_cast<HMENU>(h);
}

HMENU build(const MenuTemplate& items) {
  HMENU menu = makeMenu();
  std::vector<MenuItem> made;
  for (const MenuItemTemplate& item : items)
    made.push_back({item.id, item.text, 0, item.popup.empty() ? nullptr : build(item.popup)});
  find(menu)->items = std::move(made);
  return menu;
}

void destroy(HMENU menu) {
  MenuRecord* record = find(menu);
  if (record == nullptr) return;
  // The items are copied before the erase, because erasing the record would leave a reference into
  // it dangling while the children are destroyed.
  const std::vector<MenuItem> items = record->items;
  table().menus.erase(reinterpret_cast<std::uintptr_t>(menu));
  for (const MenuItem& item : items)
    if (item.popup != nullptr) destroy(item.popup);
}

// The item named by position or by command id (searched depth first through submenus).
MenuItem* item(HMENU menu, UINT which, UINT flags) {
  MenuRecord* record = find(menu);
  if (record == nullptr) return nullptr;
  // A position counts only this menu's own items; a command id matches only items without a
  // submenu, so a popup is never found by id.
  if (flags & MF_BYPOSITION) return which < record->items.size() ? &record->items[which] : nullptr;
  for (MenuItem& i : record->items) {
    if (i.popup == nullptr && i.id == which) return &i;
    if (i.popup != nullptr)
      if (MenuItem* inner = item(i.popup, which, flags)) return inner;
  }
  return nullptr;
}

void describe(HMENU menu, int depth, std::vector<std::wstring>& lines) {
  MenuRecord* record = find(menu);
  if (record == nullptr) return;
  for (const MenuItem& i : record->items) {
    std::wstring line(static_cast<size_t>(depth) * 2, L' ');
    line += i.text;
    if (i.popup == nullptr) line += L" [" + std::to_wstring(i.id) + L"]";
    if (i.state & MF_CHECKED) line += L" checked";
    if (i.state & MF_GRAYED) line += L" grey";
    lines.push_back(line);
    if (i.popup != nullptr) describe(i.popup, depth + 1, lines);
  }
}

}  // namespace

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  // Only integer resource ids are looked up; a named resource answers null.
  if (!IS_INTRESOURCE(name)) return nullptr;
  MenuTable& t = table();
  std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.templates.find({instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))});
  return it == t.templates.end() ? nullptr : build(it->second);
}

HMENU CreatePopupMenu() {
  std::lock_guard<std::mutex> guard(table().lock);
  return makeMenu();
}

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard<std::mutex> guard(table().lock);
  if (find(menu) == nullptr) return FALSE;
  destroy(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard<std::mutex> guard(table().lock);
  return find(menu) != nullptr;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard<std::mutex> guard(table().lock);
  MenuRecord* record = find(menu);
  return record == nullptr ? -1 : static_cast<int>(record->items.size());
}

HMENU GetSubMenu(HMENU menu, int pos) {
  std::lock_guard<std::mutex> guard(table().lock);
  // A negative position answers null rather than wrapping to a huge unsigned index.
  MenuItem* i = pos < 0 ? nullptr : item(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  return i == nullptr ? nullptr : i->popup;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  std::lock_guard<std::mutex> guard(table().lock);
  MenuItem* i = pos < 0 ? nullptr : item(menu, static_cast<UINT>(pos), MF_BYPOSITION);
  return i == nullptr || i->popup != nullptr ? static_cast<UINT>(-1) : i->id;
}

int GetMenuStringW(HMENU menu, UINT which, LPWSTR buf, int size, UINT flags) {
  std::lock_guard<std::mutex> guard(table().lock);
  MenuItem* i = item(menu, which, flags);
  if (i == nullptr) {
    if (buf != nullptr && size > 0) buf[0] = 0;
    return 0;
  }
  if (buf != nullptr && size > 0) {
    // With size 4 and the text "Open file", three characters are copied and terminated, yet 9 is
    // returned.
    const size_t n = std::min(i->text.size(), static_cast<size_t>(size - 1));
    std::copy_n(i->text.c_str(), n, buf);
    buf[n] = 0;
  }
  return static_cast<int>(i->text.size());
}

BOOL ModifyMenuW(HMENU menu, UINT which, UINT flags, UINT_PTR newId, LPCWSTR text) {
  std::lock_guard<std::mutex> guard(table().lock);
  MenuItem* i = item(menu, which, flags);
  if (i == nullptr) return FALSE;
  if (flags & MF_POPUP) {
    // With MF_POPUP, newId is stored as the item's submenu handle and the item's id is kept;
    // otherwise only the id changes.
    i->popup = reinterpret_cast<HMENU>(newId);
  } else {
    i->id = static_cast<UINT>(newId);
  }
  i->text = text != nullptr ? text : L"";
  // The state is replaced, so flags without MF_CHECKED or MF_GRAYED clear both.
  i->state = flags & (MF_CHECKED | MF_GRAYED);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT which, UINT check) {
  std::lock_guard<std::mutex> guard(table().lock);
  // The check flags double as the address mode, so MF_BYPOSITION in check selects the item by
  // position.
  MenuItem* i = item(menu, which, check);
  if (i == nullptr) return static_cast<DWORD>(-1);
  const DWORD before = i->state & MF_CHECKED;
  // Only MF_CHECKED changes and a grey state stays; the answer is 8 when the item was checked,
  // else 0.
  i->state = (i->state & ~MF_CHECKED) | (check & MF_CHECKED);
  return before;
}

BOOL EnableMenuItem(HMENU menu, UINT which, UINT enable) {
  std::lock_guard<std::mutex> guard(table().lock);
  MenuItem* i = item(menu, which, enable);
  if (i == nullptr) return -1;
  const BOOL before = static_cast<BOOL>(i->state & (MF_GRAYED | MF_DISABLED));
  i->state = (i->state & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT GetMenuState(HMENU menu, UINT which, UINT flags) {
  std::lock_guard<std::mutex> guard(table().lock);
  MenuItem* i = item(menu, which, flags);
  if (i == nullptr) return static_cast<UINT>(-1);
  // MF_POPUP is never stored in state; it is added here for an item that has a submenu.
  return i->state | (i->popup != nullptr ? MF_POPUP : 0);
}

HINSTANCE AfxGetResourceHandle() { return acDocManager->resourceHandle(); }

CMenu::~CMenu() { DestroyMenu(); }

BOOL CMenu::LoadMenu(UINT id) {
  DestroyMenu();
  m_hMenu = ::LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(id));
  return m_hMenu != nullptr;
}

BOOL CMenu::DestroyMenu() {
  // Submenu wrappers are dropped first, since their handles die with this menu.
  subMenus_.clear();
  if (m_hMenu == nullptr) return FALSE;
  if (borrowed_) {
    m_hMenu = nullptr;
    return TRUE;
  }
  const BOOL done = ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  return done;
}

CMenu* CMenu::GetSubMenu(int pos) {
  HMENU sub = ::GetSubMenu(m_hMenu, pos);
  if (sub == nullptr) return nullptr;
  // A submenu asked for twice answers the same wrapper, found by its handle.
  for (const auto& m : subMenus_)
    if (m->m_hMenu == sub) return m.get();
  subMenus_.push_back(std::make_unique<CMenu>());
  // The wrapper does not own the submenu: its parent destroys it.
  subMenus_.back()->m_hMenu = sub;
  subMenus_.back()->borrowed_ = true;
  return subMenus_.back().get();
}

namespace uistub {

void registerMenuTemplate(HINSTANCE instance, UINT id, MenuTemplate menu) {
  std::lock_guard<std::mutex> guard(table().lock);
  table().templates[{instance, id}] = std::move(menu);
}

void unregisterMenuTemplates(HINSTANCE instance) {
  std::lock_guard<std::mutex> guard(table().lock);
  auto& t = table().templates;
  // Removes every template of the module; menus already built from them stay alive.
  for (auto it = t.begin(); it != t.end();) it = it->first.first == instance ? t.erase(it) : std::next(it);
}

int liveMenuCount() {
  std::lock_guard<std::mutex> guard(table().lock);
  return static_cast<int>(table().menus.size());
}

std::vector<std::wstring> describeMenu(HMENU menu) {
  std::lock_guard<std::mutex> guard(table().lock);
  std::vector<std::wstring> lines;
  describe(menu, 0, lines);
  return lines;
}

}  // namespace uistub
