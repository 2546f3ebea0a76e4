// The module's resources: its string table (the texts that stand in for the suite's language texts) and
// the options page's dialog 201 (a child dialog of 217 x 196 dialog units in "MS Sans Serif" 8) and the
// surfaces' context menu 200.
#include "OptionsPage.h"
#include "TriangleContext.h"
#include "UiModule.h"
#include "ui/DialogTemplate.h"
#include "win/Resources.h"

// Runs at attach. Each caption below written as "number:text" begins with one of this table's ids,
// so the ids here and in those captions have to change together.
void registerUiResources(HINSTANCE instance) {
  winstub::registerStringTable(instance, {
                                             {15144, L"Null Levels Displayed as"},
                                             {15145, L"Geometry snap tolerances"},
                                             {15143, L"Snap to Geometry Points"},
                                             {15146, L"Arc Angle"},
                                             {15147, L"Arc Centre Point"},
                                             {16125, L"Deviation from Straight"},
                                             {15142, L"Explode/Offset using geometry"},
                                             {15628, L"Enable 2d Snaping"},
                                             {3789, L"Default"},
                                             {15150, L"Show Flow Arrows"},
                                             {15149, L"Show Level Banding"},
                                         });
  using C = DialogControl;
  DialogTemplate page;
  page.width = 217;
  page.height = 196;
  page.font = L"MS Sans Serif";
  page.fontSize = 8;
  // Each entry gives the control id, the window class, the caption and the kind. Only control 203
  // passes a fifth argument, false, and its caption has no string id. The three msctls_trackbar32
  // controls (200, 205, 206) and the statics 207 to 209 have empty captions.
  page.controls = {
      {1007, L"Static", L"15144:Equivalance Null Level Elevation", C::kStatic},
      {1001, L"Edit", L"", C::kEdit},
      {204, L"Button", L"15145:Geometry snap tolerances", C::kGroup},
      {1005, L"Button", L"15143:Snap to Geometry Points", C::kCheck},
      {1009, L"Static", L"15146:Arc Angle", C::kStatic},
      {1011, L"Static", L"15147:Arc Centre Point", C::kStatic},
      {1013, L"Static", L"16125:Deviation from Straight", C::kStatic},
      {201, L"Button", L"15142:Explode/Offset using Geometry", C::kCheck},
      {203, L"Static", L"MD0012", C::kStatic, false},
      {202, L"Button", L"15628:Enable 2d Snaping", C::kCheck},
      {200, L"msctls_trackbar32", L"", C::kSlider},
      {205, L"msctls_trackbar32", L"", C::kSlider},
      {206, L"msctls_trackbar32", L"", C::kSlider},
      {207, L"Static", L"", C::kStatic},
      {208, L"Static", L"", C::kStatic},
      {209, L"Static", L"", C::kStatic},
      {210, L"Button", L"3789:Default", C::kPush},
  };
  // The template is moved into the registry, so page must not be read after this call.
  uistub::registerDialogTemplate(instance, kPrefPaneDialog, std::move(page));

  // A single "Triangle" popup with three commands, whose ids come from TriangleContext. "Insert
  // Level Key" has no string id, so its text is fixed.
  uistub::registerMenuTemplate(instance, TriangleContext::kMenu,
                               {{0,
                                 L"Triangle",
                                 {{TriangleContext::kFlowArrows, L"15150:Show Flow Arrows", {}},
                                  {TriangleContext::kLevelBanding, L"15149:Show Level Banding", {}},
                                  {TriangleContext::kLevelKey, L"Insert Level Key", {}}}}});
}

// Undoes registerUiResources for the same instance. The calls remove by instance alone, not by the
// ids registered above, so they take no list of strings, dialogs or menus.
void unregisterUiResources(HINSTANCE instance) {
  winstub::unregisterStringTable(instance);
  uistub::unregisterDialogTemplates(instance);
  uistub::unregisterMenuTemplates(instance);
}
