#pragma once
// The tab of the host's Options dialog that shows the geometry preferences: the null level, the three
// fitting tolerances as sliders (the arc angle in degrees, the two others as decimal exponents) and three
// switches. The preferences change only at OK.
#include <string>

#include "ui/TabChildDialog.h"

constexpr UINT kPrefPaneDialog = 201;

// Control ids of dialog 201.
enum PrefPaneControl {
  kNullLevelEdit = 1001,
  kSnapGeometryCheck = 1005,
  kExplodeGeometryCheck = 201,
  kSnap2dCheck = 202,
  kHelpBaseStatic = 203,
  kStraightSlider = 200,
  kArcCentreSlider = 205,
  kArcAngleSlider = 206,
  kArcAngleLabel = 207,
  kArcCentreLabel = 208,
  kStraightLabel = 209,
  kDefaultButton = 210,
};

// The decimal exponent of a tolerance: floor(log10 x), corrected where x lies within a few ulps of a
// power of ten (so 1e-11 gives -11). x must be finite and above 0.
int toleranceExponent(double x);
// 10 to the power n, by n multiplications by 10 from 1 (or -n divisions): the values stored at OK.
double tolerancePower(int n);

class CTELKPrefPane : public CAcUiTabChildDialog {
 public:
  // What the page shows for a value it cannot show: the values of the Default button.
  static constexpr int kDefaultArcAngle = 15;
  static constexpr double kDefaultArcCentre = 1e-6;
  static constexpr double kDefaultStraight = 1e-10;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnMainDialogOK() override;
  void OnMainDialogCancel() override {}
  void OnMainDialogHelp() override;
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) override;
  BOOL OnHelpInfo(HELPINFO* info) override;
  void PostNcDestroy() override;

  void OnDefault();
  void OnChanged();

  int arcAngle = -2;
  int arcCentreExponent = 2;
  int straightExponent = 2;
  double nullLevel = 0;
  int snapGeometry = 0;
  int explodeGeometry = 0;
  int snap2d = 0;
  std::wstring arcAngleLabel, arcCentreLabel, straightLabel;

  DECLARE_MESSAGE_MAP()

 private:
  void refreshLabels();
};
