/*
 * Shows the geometry preferences on an Options tab and writes them back. OnInitDialog loads the
 * preferences into the member fields and turns the two tolerances into decimal exponents for the
 * sliders. Slider moves, the edit box and the switches mark the page dirty, and OnMainDialogOK
 * turns the exponents back into powers of ten and saves everything. Help is sent to the suite's
 * engine window when it is running; otherwise it opens a local help file. gCurrentPrefPane points
 * at the page from addOptionsTab until that page's PostNcDestroy.
 */
#include "OptionsPage.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "Preferences.h"
#include "SuiteLink.h"
#include "UiModule.h"
#include "ed/AcApDocManager.h"
#include "ui/TabExtension.h"
#include "win/CodePage.h"
#include "win/Help.h"
#include "win/Keyboard.h"
#include "win/Modules.h"

namespace {

// Where the page's help files lie: the suite's help folder, else this module's own folder.
std::string helpFolder() {
  // The suite's help folder comes first. When it is empty, the folder of this module's own path is
  // used instead.
  SuiteLink link;
  char folder[SuiteLink::kFolderSize] = {};
  link.getHelpDir(folder);
  // The buffer is terminated explicitly whatever the call wrote.
  folder[sizeof folder - 1] = 0;
  if (folder[0]) return folder;
  char path[SuiteLink::kFolderSize] = {};
  GetModuleFileNameA(uiModuleInstance(), path, sizeof path);
  path[sizeof path - 1] = 0;
  std::string lower = path;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const size_t at = lower.find("\\zqaccustui17.arx");
  // Example: "C:\Prog\ZQACCUSTUI17.ARX" gives "c:\prog". If the file name is not found, the whole
  // lowercased path is returned.
  return at == std::string::npos ? lower : lower.substr(0, at);
}

// The engine's message is comma-separated: a folder holding a comma or a control character would change
// its fields, so it is not sent.
bool fitsEngineMessage(const std::string& folder) {
  for (unsigned char c : folder)
    if (c == ',' || c < 0x20 || c == 0x7f) return false;
  return true;
}

bool sendHelpToEngine(SuiteLink& link, const std::string& folder, long id) {
  if (!link.isEngineRunning() || !fitsEngineMessage(folder)) return false;
  // Holds the fixed parts plus a full folder; snprintf cuts anything longer. Example message:
  // "HH,c:\prog,zqfnacad.chm,1234".
  char message[SuiteLink::kFolderSize + 64];
  std::snprintf(message, sizeof message, "HH,%s,%s,%ld", folder.c_str(), "zqfnacad.chm", id);
  link.sendToEngineWindow(message);
  return true;
}

std::wstring wide(const std::string& narrow) {
  // Two passes: the first asks for the length, and that length includes the terminator, which the
  // resize then drops.
  const int n = MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, nullptr, 0);
  if (n <= 0) return L"";
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, narrow.c_str(), -1, out.data(), n);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

void openHtmlHelp(const std::string& folder, const char* file, long id) {
  HtmlHelpW(GetDesktopWindow(), wide(folder + "\\" + file).c_str(), HH_HELP_CONTEXT, static_cast<ULONG_PTR>(id));
}

// A tolerance must be finite and above 0 for toleranceExponent to accept it.
bool showable(double tolerance) { return std::isfinite(tolerance) && tolerance > 0; }

std::wstring decimal(int n) { return std::to_wstring(n); }

}  // namespace

// Example: for x = 1e-6, log10 may give just under -6 and floor gives -7. The first test then sees
// x within four ulps of 10^-6 and raises e back to -6.
int toleranceExponent(double x) {
  int e = static_cast<int>(std::floor(std::log10(x)));
  // log10 may land just below an integer for a power of ten, or a decimal tolerance may lie a few ulps
  // under one: within four ulps counts as the power itself.
  if (x >= std::pow(10.0, e + 1) * (1 - 4 * DBL_EPSILON)) ++e;
  else if (x < std::pow(10.0, e) * (1 - 4 * DBL_EPSILON)) --e;
  return e;
}

// Used with slider values from -20 to 0. Repeated division can differ from the literal 1e-6 in the
// last bits, and toleranceExponent's ulp tolerance reads such values back as the same exponent.
double tolerancePower(int n) {
  double x = 1;
  for (int i = 0; i < n; ++i) x *= 10;
  for (int i = 0; i > n; --i) x /= 10;
  return x;
}

// The sliders reach the page through OnHScroll. The edit box and the three switches only mark the
// page dirty, and their values are read at OK.
BEGIN_MESSAGE_MAP(CTELKPrefPane, CAcUiTabChildDialog)
ON_WM_HSCROLL()
ON_BN_CLICKED(kDefaultButton, OnDefault)
ON_EN_CHANGE(kNullLevelEdit, OnChanged)
ON_BN_CLICKED(kSnapGeometryCheck, OnChanged)
ON_BN_CLICKED(kExplodeGeometryCheck, OnChanged)
ON_BN_CLICKED(kSnap2dCheck, OnChanged)
ON_WM_HELPINFO()
END_MESSAGE_MAP()

void CTELKPrefPane::DoDataExchange(CDataExchange* dx) {
  DDX_Slider(dx, kArcAngleSlider, arcAngle);
  DDX_Slider(dx, kArcCentreSlider, arcCentreExponent);
  DDX_Slider(dx, kStraightSlider, straightExponent);
  DDX_Text(dx, kNullLevelEdit, nullLevel);
  DDX_Check(dx, kSnapGeometryCheck, snapGeometry);
  DDX_Check(dx, kExplodeGeometryCheck, explodeGeometry);
  DDX_Check(dx, kSnap2dCheck, snap2d);
  DDX_Text(dx, kArcAngleLabel, arcAngleLabel);
  DDX_Text(dx, kArcCentreLabel, arcCentreLabel);
  DDX_Text(dx, kStraightLabel, straightLabel);
}

// The labels show the negated exponent, i.e. the number of decimal places; a slider at -6 reads
// "6".
void CTELKPrefPane::refreshLabels() {
  arcAngleLabel = decimal(arcAngle);
  arcCentreLabel = decimal(-arcCentreExponent);
  straightLabel = decimal(-straightExponent);
}

BOOL CTELKPrefPane::OnInitDialog() {
  CAcUiTabChildDialog::OnInitDialog();
  SetWindowText(L"16308:ZQ Custom");
  SuiteLink link;
  link.localiseDialog(GetSafeHwnd(), 80, kHelpBaseStatic);

  // The preferences are loaded before getGeompreferences is read below.
  loadPreferences();
  CSliderCtrl(GetDlgItem(kArcAngleSlider)).SetRange(0, 90);
  CSliderCtrl(GetDlgItem(kArcCentreSlider)).SetRange(-20, 0);
  CSliderCtrl(GetDlgItem(kStraightSlider)).SetRange(-20, 0);

  // A value the sliders cannot show (a tolerance of 0, below 0 or not finite; an angle outside 0-90)
  // shows the default.
  const preferences& p = *getGeompreferences();
  snap2d = p.snap2d;
  // The cast truncates, so 22.7 shows as 22.
  arcAngle = std::isfinite(p.arcAngle) && p.arcAngle >= 0 && p.arcAngle <= 90 ? static_cast<int>(p.arcAngle)
                                                                              : kDefaultArcAngle;
  // Example: an arc-centre tolerance of 0.001 gives exponent -3 and the label "3".
  arcCentreExponent = toleranceExponent(showable(p.arcCentrePercent) ? p.arcCentrePercent : kDefaultArcCentre);
  snapGeometry = p.geomSnap;
  nullLevel = p.nullLevel;
  straightExponent = toleranceExponent(showable(p.straightTolerance) ? p.straightTolerance : kDefaultStraight);
  explodeGeometry = p.geomExplode;

  // The labels are computed before UpdateData(false) pushes every field, labels included, to the
  // controls.
  refreshLabels();
  UpdateData(false);
  return TRUE;
}

void CTELKPrefPane::OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
  CAcUiTabChildDialog::OnHScroll(code, pos, bar);
  // Reads the slider positions into the fields, derives the labels from them, then pushes the
  // labels back.
  UpdateData(true);
  refreshLabels();
  SetDirty(true);
  UpdateData(false);
}

void CTELKPrefPane::OnDefault() {
  // The controls are read first so that pushing back below keeps the user's null level and
  // switches; only the three sliders are reset.
  UpdateData(true);
  arcAngle = kDefaultArcAngle;
  arcCentreExponent = toleranceExponent(kDefaultArcCentre);
  straightExponent = toleranceExponent(kDefaultStraight);
  refreshLabels();
  SetDirty(true);
  UpdateData(false);
}

void CTELKPrefPane::OnChanged() { SetDirty(true); }

// Every preference is rewritten from the controls: an arc angle of 22.7 shown as 22 is stored as 22.
void CTELKPrefPane::OnMainDialogOK() {
  UpdateData(true);
  preferences& p = *getGeompreferences();
  p.snap2d = snap2d;
  p.arcAngle = arcAngle;
  p.arcCentrePercent = tolerancePower(arcCentreExponent);
  p.geomSnap = snapGeometry;
  p.nullLevel = nullLevel;
  p.straightTolerance = tolerancePower(straightExponent);
  p.geomExplode = explodeGeometry;
  savePreferences();
}

void CTELKPrefPane::OnMainDialogHelp() {
  // This module's resources are made current for the help lookup and restored afterwards.
  acDocManager->pushResourceHandle(uiModuleInstance());
  const std::string folder = helpFolder();
  const long id = static_cast<long>(GetWindowContextHelpId());
  SuiteLink link;
  if (!sendHelpToEngine(link, folder, id))
    openHtmlHelp(folder, link.isProgramFolderKnown() ? "zqfnacad.chm" : "rofcust.chm", id);
  acDocManager->popResourceHandle();
}

BOOL CTELKPrefPane::OnHelpInfo(HELPINFO* info) {
  // F1 pressed: same path as the Help button, but the fallback opens a fixed context of
  // rofcust.chm.
  if (GetKeyState(VK_F1) < 0) {
    const std::string folder = helpFolder();
    SuiteLink link;
    if (!sendHelpToEngine(link, folder, static_cast<long>(GetWindowContextHelpId())))
      openHtmlHelp(folder, "rofcust.chm", 800126308);
    return TRUE;
  }
  // Otherwise this is a what's-this request, answered by WinHelp from ponq.hlp in the system
  // folder.
  if (!info) return TRUE;
  SuiteLink link;
  char sysFolder[SuiteLink::kFolderSize] = {};
  link.getSysDir(sysFolder);
  sysFolder[sizeof sysFolder - 1] = 0;
  const std::wstring file = wide(std::string(sysFolder) + "\\ponq.hlp");
  // Pairs of control id and context id, ended by 0, 0 as HELP_WM_HELP expects.
  static const DWORD kSliderHelp[] = {
      kArcAngleSlider, 800125146, kArcCentreSlider, 800125147, kStraightSlider, 800126125, 0, 0};
  const int id = info->iCtrlId;
  if (id == kArcAngleSlider || id == kArcCentreSlider || id == kStraightSlider) {
    WinHelpW(static_cast<HWND>(info->hItemHandle), file.c_str(), HELP_WM_HELP,
             reinterpret_cast<ULONG_PTR>(kSliderHelp));
  } else {
    // Any other control maps to the context id the help request carries.
    const DWORD table[] = {static_cast<DWORD>(id), static_cast<DWORD>(info->dwContextId), 0, 0};
    WinHelpW(static_cast<HWND>(info->hItemHandle), file.c_str(), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(table));
  }
  return TRUE;
}

void CTELKPrefPane::PostNcDestroy() {
  // Clears the global only for the page it names, so an older page's destruction cannot clear a
  // newer page's pointer.
  if (gCurrentPrefPane == this) gCurrentPrefPane = nullptr;
  CAcUiTabChildDialog::PostNcDestroy();
}

CTELKPrefPane* gCurrentPrefPane = nullptr;

// The Options tab, with this module's resources current.
void addOptionsTab(void* tabManager) {
  auto* manager = static_cast<CAdUiTabExtensionManager*>(tabManager);
  acDocManager->pushResourceHandle(uiModuleInstance());
  // A new page is made for each call. If the tab cannot be added, the page is deleted and the
  // global cleared.
  auto* page = new CTELKPrefPane;
  gCurrentPrefPane = page;
  SuiteLink link;
  char title[101] = {};
  // Falls back to the written title when text 16308 is missing or empty.
  if (!link.getText(16308, title, sizeof title) || !title[0]) std::strcpy(title, "ZQ Custom");
  if (!manager || !manager->AddTab(uiModuleInstance(), kPrefPaneDialog, wide(title).c_str(), page)) {
    gCurrentPrefPane = nullptr;
    delete page;
  }
  acDocManager->popResourceHandle();
}
