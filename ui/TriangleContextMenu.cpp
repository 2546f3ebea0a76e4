// The context menu of triangulated surfaces and its registration for the surface's class.
#include <cstdlib>
#include <string>

#include "LevelKey.h"
#include "SuiteLink.h"
#include "TELKTriangle.h"
#include "TriangleContext.h"
#include "UiModule.h"
#include "db/AcDbEntity.h"
#include "ed/AcApDocManager.h"
#include "win/CodePage.h"

namespace {

// One menu object at most; addTriangleContextMenu reuses it if it exists.
TriangleContext* gContext = nullptr;
// The class the menu was added for: the unload removes it from that class even when the object module's
// classes have gone first.
AcRxClass* gClass = nullptr;

// The number a caption starts with ("15150:Show Flow Arrows" → 15150), 0 when it starts with none.
int leadingNumber(const std::wstring& text) {
  // Returns 0 once the value passes 100000000, which also keeps n in int range. A caption with no
  // leading digit gives 0 and is skipped.
  long n = 0;
  for (wchar_t c : text) {
    if (c < L'0' || c > L'9') break;
    n = n * 10 + (c - L'0');
    if (n > 100000000) return 0;
  }
  return static_cast<int>(n);
}

// Every item's caption replaced by the language text of its leading number, submenus first; an item
// without such a text keeps its written caption.
void localiseMenu(SuiteLink& link, CMenu* menu) {
  // Submenus are handled first, and then the item holding each one gets its caption replaced.
  if (menu == nullptr) return;
  const int count = static_cast<int>(menu->GetMenuItemCount());
  for (int pos = 0; pos < count; ++pos) {
    CMenu* sub = menu->GetSubMenu(pos);
    if (sub != nullptr) localiseMenu(link, sub);
    wchar_t caption[256] = {};
    // A separator has no string, returns 0 and is skipped.
    if (menu->GetMenuString(static_cast<UINT>(pos), caption, 256, MF_BYPOSITION) <= 0) continue;
    const int number = leadingNumber(caption);
    char text[101] = {};
    if (number <= 0 || !link.getText(number, text, sizeof text)) continue;
    wchar_t wide[101] = {};
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 101) <= 0) continue;
    // A popup item is modified with its own submenu handle so that it stays a popup; a plain item
    // keeps its command id.
    if (sub != nullptr)
      menu->ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(sub->m_hMenu),
                       wide);
    else menu->ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, menu->GetMenuItemID(pos), wide);
  }
}

// Folds one surface's flag into the state: kNoSurface + true gives kOn, kOff + true or kOn + false
// gives kMixed, and kMixed stays kMixed.
int combine(int state, bool flag) {
  if (state == TriangleContext::kNoSurface) return flag ? TriangleContext::kOn : TriangleContext::kOff;
  if ((state == TriangleContext::kOff && flag) || (state == TriangleContext::kOn && !flag))
    return TriangleContext::kMixed;
  return state;
}

}  // namespace

TriangleContext::TriangleContext() {
  acDocManager->pushResourceHandle(uiModuleInstance());
  if (menu_.LoadMenu(kMenu)) {
    SuiteLink link;
    localiseMenu(link, menu_.GetSubMenu(0));
    CMenu* popup = menu_.GetSubMenu(0);
    popup_ = popup != nullptr ? popup->m_hMenu : nullptr;
  }
  acDocManager->popResourceHandle();
}

TriangleContext::~TriangleContext() { menu_.DestroyMenu(); }

void* TriangleContext::getMenuContext(const AcRxClass*, const AcDbObjectIdArray& ids) {
  flowState_ = bandState_ = kNoSurface;
  for (int i = 0; i < ids.length(); ++i) {
    TELKTriangle* surface = nullptr;
    // Selected objects that are not triangulated surfaces fail the typed open and are left out of
    // both states.
    if (acdbOpenObject(surface, ids[i], AcDb::kForRead) != Acad::eOk) continue;
    flowState_ = combine(flowState_, surface->isFlowArrows() != 0);
    bandState_ = combine(bandState_, surface->isLevelBanding() != 0);
    surface->close();
  }
  // Checked for kOn and kMixed, and also for kNoSurface, because only kOff leaves an item
  // unchecked.
  CheckMenuItem(popup_, kFlowArrows, MF_BYCOMMAND | (flowState_ != kOff ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(popup_, kLevelBanding, MF_BYCOMMAND | (bandState_ != kOff ? MF_CHECKED : MF_UNCHECKED));
  // The level key is offered only for a single selected object whose band state is not kOff.
  EnableMenuItem(popup_, kLevelKey, MF_BYCOMMAND | (ids.length() == 1 && bandState_ != kOff ? MF_ENABLED : MF_GRAYED));
  // The selection is kept so onCommand can act on the same objects.
  ids_ = ids;
  return popup_;
}

void TriangleContext::switchFlags(Adesk::UInt32 commandId) {
  // The target is on only when every surface was off. kOn and kMixed switch all surfaces off, so
  // one on and one off become both off.
  const int flow = flowState_ == kOff ? 1 : 0;
  const int band = bandState_ == kOff ? 1 : 0;
  if (ids_.isEmpty()) return;
  AcApDocument* doc = acDocManager->curDocument();
  if (acDocManager->lockDocument(doc, AcAp::kWrite, L"ZQACTRIAPROP", L"TRIAPROP") != Acad::eOk) return;
  for (int i = 0; i < ids_.length(); ++i) {
    TELKTriangle* surface = nullptr;
    if (acdbOpenObject(surface, ids_[i], AcDb::kForWrite) != Acad::eOk) continue;
    if (commandId == kFlowArrows) {
      surface->setFlowArrows(flow);
    } else {
      surface->setLevelBanding(band);
      double height = 0.0;
      surface->getLevelBandingBandHeight(height);
      // Banding without a band height gets defaults: the surface's min..max heights in tenths, so
      // heights 100..150 give a band height of 5. This runs whether banding is being switched on
      // or off.
      if (height == 0.0) {
        double low = 0.0, high = 0.0;
        surface->getMinMaxHeights(low, high);
        surface->setLevelBandingHeightRange(low, high);
        surface->setLevelBandingBandHeight((high - low) / 10);
      }
    }
    surface->close();
  }
  // The display is refreshed while the document is still locked, then the lock is released.
  acedUpdateDisplay();
  acDocManager->unlockDocument(doc);
}

void TriangleContext::onCommand(Adesk::UInt32 commandId) {
  if (commandId == kFlowArrows || commandId == kLevelBanding) {
    switchFlags(commandId);
  } else if (commandId == kLevelKey) {
    AcApDocument* doc = acDocManager->curDocument();
    if (acDocManager->lockDocument(doc, AcAp::kWrite, L"TRIAKEY", L"TRIAKEY") != Acad::eOk) return;
    // Only the first selected object is used; the menu enables this item for a single selection
    // only.
    if (!ids_.isEmpty()) levelkey::insert(doc, ids_[0]);
    acedUpdateDisplay();
    acDocManager->unlockDocument(doc);
  }
}

bool addTriangleContextMenu(const void* appId) {
  if (gContext == nullptr) gContext = new TriangleContext();
  // The class is stored so that removal targets the same class object the menu was added for.
  gClass = TELKTriangle::desc();
  return acedAddObjectContextMenu(gClass, gContext, appId);
}

bool removeTriangleContextMenu() {
  if (gContext == nullptr) return true;
  // The context is deleted and cleared even when removal fails, and the result of the removal is
  // returned.
  const bool removed = acedRemoveObjectContextMenu(gClass, gContext);
  delete gContext;
  gContext = nullptr;
  return removed;
}
