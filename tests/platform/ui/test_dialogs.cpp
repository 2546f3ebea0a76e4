// Dialog templates, controls, message routing of a tab page, and the tab registrations.
#include <gtest/gtest.h>

#include "ui/DialogTemplate.h"
#include "ui/TabExtension.h"
#include "win/Resources.h"

namespace {

// A fixed handle that keys the dialog templates the fixture registers and removes.
HINSTANCE testInstance() { return reinterpret_cast<HINSTANCE>(0x5150); }

// Records each handler it is given so a test can see which messages its message map routed to it.
class Page : public CAdUiTabChildDialog {
 public:
  BOOL OnInitDialog() override {
    ++inits;
    return TRUE;
  }
  void OnHScroll(UINT code, UINT pos, CScrollBar*) override { scrolls.push_back({code, pos}); }
  BOOL OnHelpInfo(HELPINFO* info) override {
    helpFor = info->iCtrlId;
    return TRUE;
  }
  // Writes -1 if the window still exists when this runs and 1 if it is gone, before handing on to
  // the base class.
  void PostNcDestroy() override {
    *destroyed = IsWindow(GetSafeHwnd()) ? -1 : 1;
    CAdUiTabChildDialog::PostNcDestroy();
  }
  void OnOk() { ++clicks; }
  int inits = 0, clicks = 0, helpFor = 0;
  int* destroyed = nullptr;
  std::vector<std::pair<UINT, UINT>> scrolls;
  DECLARE_MESSAGE_MAP()
};

// Control 3's clicks go to OnOk, and horizontal scrolls and help requests go to their handlers.
// Control 1 has no entry.
BEGIN_MESSAGE_MAP(Page, CAdUiTabChildDialog)
ON_WM_HSCROLL()
ON_BN_CLICKED(3, OnOk)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Template 7 lists four controls in order, and the trailing false builds control 4 hidden.
    DialogTemplate t;
    t.controls = {{1, L"Button", L"Check", DialogControl::kCheck},
                  {2, L"msctls_trackbar32", L"", DialogControl::kSlider},
                  {3, L"Button", L"Push", DialogControl::kPush},
                  {4, L"Static", L"hidden", DialogControl::kStatic, false}};
    uistub::registerDialogTemplate(testInstance(), 7, t);
  }
  void TearDown() override {
    // Removes the templates and every window so each test starts with none.
    uistub::unregisterDialogTemplates(testInstance());
    winstub::destroyAllWindows();
  }
};

TEST_F(Dialogs, ATemplateBecomesADialogWithItsControlsInOrderAndSlidersKeepInsideTheirRange) {
  HWND d = uistub::createDialogWindows(testInstance(), 7, nullptr);
  ASSERT_NE(d, nullptr);
  // Template 8 was never registered, so no dialog is created from it.
  EXPECT_EQ(uistub::createDialogWindows(testInstance(), 8, nullptr), nullptr);
  CSliderCtrl slider(GetDlgItem(d, 2));
  // Positions are clamped to the range: 5 becomes 0 and -25 becomes -20.
  slider.SetRange(-20, 0);
  slider.SetPos(5);
  EXPECT_EQ(slider.GetPos(), 0);
  slider.SetPos(-25);
  EXPECT_EQ(slider.GetPos(), -20);
  // The first line describes the dialog itself, and the controls follow in template order.
  EXPECT_EQ(uistub::describeControls(d),
            (std::vector<std::wstring>{L"page \"\" help 0", L"1 check \"Check\" unchecked", L"2 slider -20..0 at -20",
                                       L"3 button \"Push\"", L"4 static \"hidden\" hidden"}));
}

struct Tabs : CAdUiTabExtensionManager {
  using CAdUiTabExtensionManager::CAdUiTabExtensionManager;
};

TEST_F(Dialogs, APageGetsItsMessagesThroughItsMapAndIsDeletedAfterItsWindowsAtClose) {
  // No application registered: the driver's dialog is empty, and a page is added by hand.
  uistub::clearExtendedTabs();
  // With no application registered, the options dialog has no tabs, so the page is added by hand.
  ASSERT_TRUE(uistub::openOptionsDialog().empty());
  CAdUiTabExtensionManager manager(L"OptionsDialog");
  auto* page = new Page;
  int destroyed = 0;
  page->destroyed = &destroyed;
  // Template 8 is unknown, so this AddTab fails without initialising the page. The same page then
  // goes in with template 7 and is initialised exactly once.
  EXPECT_FALSE(manager.AddTab(testInstance(), 8, L"none", page));
  ASSERT_TRUE(manager.AddTab(testInstance(), 7, L"Test", page));
  EXPECT_EQ(page->inits, 1);
  HWND d = page->GetSafeHwnd();
  uistub::clickButton(d, 3);
  uistub::clickButton(d, 1);  // a check box toggles; its click has no entry
  EXPECT_EQ(page->clicks, 1);
  EXPECT_EQ(SendMessageW(GetDlgItem(d, 1), BM_GETCHECK, 0, 0), BST_CHECKED);
  uistub::moveSlider(d, 2, 40);
  ASSERT_EQ(page->scrolls.size(), 1u);
  EXPECT_EQ(page->scrolls[0], (std::pair<UINT, UINT>{TB_THUMBPOSITION, 40}));
  uistub::helpOver(d, 2);
  EXPECT_EQ(page->helpFor, 2);
  // Cancelling closes the dialog. A value of 1 shows that PostNcDestroy ran after the window was
  // already gone.
  uistub::optionsCancel();
  EXPECT_EQ(destroyed, 1);
  EXPECT_FALSE(IsWindow(d));
}

TEST(ExtendedTabs, AreRegisteredOncePerApplicationAndDialog) {
  uistub::clearExtendedTabs();
  // Names compare without regard to case, so the second call repeats the first pair and the total
  // stays at two. It still returns true, while a null application is refused.
  EXPECT_TRUE(acedRegisterExtendedTab(L"a.arx", L"OptionsDialog"));
  EXPECT_TRUE(acedRegisterExtendedTab(L"A.ARX", L"optionsdialog"));
  EXPECT_TRUE(acedRegisterExtendedTab(L"a.arx", L"DraftingSettings"));
  EXPECT_FALSE(acedRegisterExtendedTab(nullptr, L"OptionsDialog"));
  EXPECT_EQ(uistub::extendedTabs().size(), 2u);
  uistub::clearExtendedTabs();
}

}  // namespace
