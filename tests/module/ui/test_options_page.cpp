// The options page: what it shows of the preference record, what OK, Cancel and Default do, and its help.
#include <cmath>
#include <limits>

#include "CaseNames.h"
#include "FakeSuite.h"
#include "UiTestHost.h"
#include "win/Help.h"
#include "win/Keyboard.h"

namespace {

// Control ids of the page's dialog that the tests drive. 1001 is the null-level edit. 1005, 201
// and 202 are the switches. 200, 205 and 206 are the straight, arc-centre and arc-angle sliders,
// and 207 to 209 are their labels. 210 is the Default button.
enum : int {
  kEdit = 1001,
  kSnap = 1005,
  kExplode = 201,
  kSnap2d = 202,
  kStraight = 200,
  kArcCentre = 205,
  kArcAngle = 206,
  kArcAngleLabel = 207,
  kArcCentreLabel = 208,
  kStraightLabel = 209,
  kDefault = 210,
};

class OptionsPage : public ::testing::Test {
 protected:
  // Every test starts with the module loaded into a fresh host; the assertion stops the test at
  // once if the load fails.
  void SetUp() override { ASSERT_TRUE(host.load(ZQ_UI_MODULE)); }
  // Cancel closes any options dialog a test left open, and the help calls and held keys are
  // cleared, so no state leaks into the next test.
  void TearDown() override {
    uistub::optionsCancel();
    winstub::clearHelpCalls();
    winstub::releaseAllKeys();
  }
  // The record is stored before the dialog opens, so the page reads it as it initialises. Exactly
  // one tab is expected; with none, a null window is returned instead of indexing an empty list.
  HWND open(const preferences& p) {
    storePreferences(p);
    const auto& tabs = uistub::openOptionsDialog();
    EXPECT_EQ(tabs.size(), 1u);
    return tabs.empty() ? nullptr : tabs[0].window;
  }
  // The page object of the first open tab, used to ask whether the page counts as changed.
  CAdUiTabChildDialog* page() { return uistub::optionsTabs().at(0).page; }
  TestHost host;
};

TEST_F(OptionsPage, ShowsFifteenAndTheExponentsOfOneMillionthAndOneTenBillionth) {
  // The second to fourth fields are the arc angle, arc-centre tolerance and straight tolerance, as
  // the parameterised test shows. A tolerance slider holds the decimal exponent, so 1e-6 sits at
  // -6 and its label shows 6 without the sign.
  HWND w = open({0, 15, 1e-6, 1e-10, 0, 0, 0});
  EXPECT_EQ(sliderPos(w, kArcAngle), 15);
  EXPECT_EQ(sliderPos(w, kArcCentre), -6);
  EXPECT_EQ(sliderPos(w, kStraight), -10);
  EXPECT_EQ(controlText(w, kArcAngleLabel), L"15");
  EXPECT_EQ(controlText(w, kArcCentreLabel), L"6");
  EXPECT_EQ(controlText(w, kStraightLabel), L"10");
  // Putting the stored values into the controls must not count as an edit.
  EXPECT_FALSE(page()->isDirty());
}

TEST_F(OptionsPage, DefaultThenOkStoresTheDefaultsAndKeepsTheNullLevelAndTheSwitches) {
  HWND w = open(somePreferences());
  // Default resets only the three sliders; the null level and switches keep the values from
  // somePreferences, as the checks after OK show.
  uistub::clickButton(w, kDefault);
  EXPECT_TRUE(page()->isDirty());
  EXPECT_EQ(controlText(w, kArcCentreLabel), L"6");
  uistub::optionsOK();
  const preferences stored = storedPreferences();
  EXPECT_EQ(stored.arcAngle, 15);
  // Exact equality means OK must produce the double from dividing one by ten six times for
  // exponent -6, and ten times for -10.
  EXPECT_EQ(stored.arcCentrePercent, 1.0 / 10 / 10 / 10 / 10 / 10 / 10);
  EXPECT_EQ(stored.straightTolerance, 1.0 / 10 / 10 / 10 / 10 / 10 / 10 / 10 / 10 / 10 / 10);
  EXPECT_EQ(stored.nullLevel, 2.5);
  EXPECT_EQ(stored.geomSnap, 1);
  EXPECT_EQ(stored.geomExplode, 0);
  EXPECT_EQ(stored.snap2d, 1);
}

TEST_F(OptionsPage, CancelChangesNothing) {
  HWND w = open(somePreferences());
  // Each of the three kinds of edit is made before Cancel: a slider, a switch and the null-level
  // text.
  uistub::moveSlider(w, kArcAngle, 80);
  uistub::clickButton(w, kExplode);
  uistub::typeText(w, kEdit, L"7");
  uistub::optionsCancel();
  const preferences stored = storedPreferences();
  EXPECT_EQ(stored.arcAngle, 30);
  EXPECT_EQ(stored.geomExplode, 0);
  EXPECT_EQ(stored.nullLevel, 2.5);
  // The in-memory record is checked as well as the stored one, so Cancel leaves both at
  // somePreferences' arc angle of 30.
  EXPECT_EQ(getGeompreferences()->arcAngle, 30);
}

TEST_F(OptionsPage, OkRewritesEveryPreferenceFromTheControlsSoAnArcAngleOf22Point7Becomes22) {
  preferences p = somePreferences();
  p.arcAngle = 22.7;
  HWND w = open(p);
  // Slider positions are integers and the fraction is dropped rather than rounded: 22.7 shows as
  // 22, not 23.
  EXPECT_EQ(sliderPos(w, kArcAngle), 22);
  uistub::typeText(w, kEdit, L"-3.25");
  uistub::clickButton(w, kSnap2d);
  uistub::optionsOK();
  const preferences stored = storedPreferences();
  // OK rewrites the arc angle from the slider even though it was never moved, so 22.7 is stored as
  // 22.
  EXPECT_EQ(stored.arcAngle, 22);
  EXPECT_EQ(stored.nullLevel, -3.25);
  EXPECT_EQ(stored.snap2d, 0);
  // The arc-centre tolerance is also rewritten from its slider; at exponent -3 it comes back as
  // one divided by ten three times.
  EXPECT_EQ(stored.arcCentrePercent, 1.0 / 10 / 10 / 10);
}

TEST_F(OptionsPage, CaptionsComeFromTheModulesStringTableWithoutASuite) {
  HWND w = open(somePreferences());
  // 1007 and 203 are captions with no named id here. The page's context help id 800126308 is the
  // one every help test expects.
  EXPECT_EQ(controlText(w, 1007), L"Null Levels Displayed as");
  EXPECT_EQ(controlText(w, kExplode), L"Explode/Offset using geometry");
  EXPECT_EQ(controlText(w, kDefault), L"Default");
  EXPECT_EQ(controlText(w, 203), L"MD0012");
  EXPECT_EQ(GetWindowContextHelpId(w), 800126308u);
}

TEST_F(OptionsPage, MovingASliderMarksThePageChangedAndUpdatesItsLabelAtOnce) {
  HWND w = open(somePreferences());
  // Here -12 is the exponent, so the label shows 12; it changes while the slider moves, before OK.
  uistub::moveSlider(w, kStraight, -12);
  EXPECT_TRUE(page()->isDirty());
  EXPECT_EQ(controlText(w, kStraightLabel), L"12");
  EXPECT_EQ(sliderPos(w, kStraight), -12);
}

TEST_F(OptionsPage, EditingTheNullLevelOrASwitchMarksThePageChanged) {
  // Each control gets a freshly opened dialog that is cancelled at the end of the loop, so one
  // control's change cannot make the next check pass.
  for (int id : {kEdit, kSnap, kExplode, kSnap2d}) {
    HWND w = open(somePreferences());
    // The edit takes typed text; the other three are switches toggled by a click.
    if (id == kEdit) uistub::typeText(w, id, L"1");
    else uistub::clickButton(w, id);
    // The id is streamed into the failure message so the failing control is named.
    EXPECT_TRUE(page()->isDirty()) << id;
    uistub::optionsCancel();
  }
}

// One parameterised case: the name for the test instance, the three values stored, and the slider
// positions expected for them.
struct Shown {
  const char* name;
  double arcAngle, arcCentre, straight;
  int angle, centreExponent, straightExponent;
};

class OptionsPageShows : public OptionsPage, public ::testing::WithParamInterface<Shown> {};

// Infinity and NaN supply the cases where a stored tolerance or angle is not a finite number.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Values the sliders cannot show appear as the defaults, and the page never loops on them; exponents
// are those of the decimal value, also far below the slider's range.
const Shown kShown[] = {
    {"tolerances of zero show the defaults", 15, 0, 0, 15, -6, -10},
    {"tolerances below zero show the defaults", 15, -1, -1, 15, -6, -10},
    {"infinite tolerances show the defaults", 15, kInf, kInf, 15, -6, -10},
    {"tolerances that are no number show the defaults", 15, kNaN, kNaN, 15, -6, -10},
    {"an infinite arc angle shows the default", kInf, 1e-6, 1e-10, 15, -6, -10},
    {"an arc angle past ninety shows the default", 120, 1e-6, 1e-10, 15, -6, -10},
    {"an arc angle below zero shows the default", -5, 1e-6, 1e-10, 15, -6, -10},
    {"eight ten-millionths give minus seven", 0, 8e-7, 5e-11, 0, -7, -11},
    {"one hundred billionth shows as itself", 90, 1e-11, 1e-12, 90, -11, -12},
    {"one ten-trillionth and one hundred-trillionth show as themselves", 45.9, 1e-13, 1e-14, 45, -13, -14},
    {"one shows as zero", 1, 1, 1, 1, 0, 0},
    {"decimal tolerances just under a power of ten", 10, 0.1 * 0.1 * 0.1, 0.001 * 0.0001, 10, -3, -7},
};

TEST_P(OptionsPageShows, TheSlidersAndLabels) {
  const Shown& c = GetParam();
  HWND w = open({0, c.arcAngle, c.arcCentre, c.straight, 0, 0, 0});
  EXPECT_EQ(sliderPos(w, kArcAngle), c.angle);
  EXPECT_EQ(sliderPos(w, kArcCentre), c.centreExponent);
  EXPECT_EQ(sliderPos(w, kStraight), c.straightExponent);
  // The labels show the exponent negated, so -7 gives "7" and exponent 0 gives "0".
  EXPECT_EQ(controlText(w, kArcCentreLabel), std::to_wstring(-c.centreExponent));
  EXPECT_EQ(controlText(w, kStraightLabel), std::to_wstring(-c.straightExponent));
}
// caseNames is the fourth argument, the generator that names each instance.
INSTANTIATE_TEST_SUITE_P(Values, OptionsPageShows, ::testing::ValuesIn(kShown), zqtest::caseNames);

// Copies each char into a wchar_t unchanged; used to put the fake suite's folders into expected
// help paths.
std::wstring wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A fake suite built with useDefaultProgramLibraries off, used by every help test that needs a
// suite.
FakeSuiteOptions suiteWithoutLibraries() {
  FakeSuiteOptions o;
  o.useDefaultProgramLibraries = false;
  return o;
}

TEST_F(OptionsPage, HelpWithTheEngineRunningIsSentToTheEngine) {
  FakeSuite suite(suiteWithoutLibraries());
  HWND engine = suite.startEngine();
  open(somePreferences());
  uistub::optionsHelp();
  // The engine is given help as a single comma-separated text: "HH", the help folder, the file
  // name and the page's help id.
  const std::vector<std::wstring> sent = winstub::sentTexts(engine);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], L"HH," + wide(suite.helpFolder()) + L",zqfnacad.chm,800126308");
  // When the engine takes the request, no help function is called directly.
  EXPECT_TRUE(winstub::helpCalls().empty());
}

TEST_F(OptionsPage, HelpWithoutTheEngineOpensTheSuitesHelpFile) {
  FakeSuite suite(suiteWithoutLibraries());
  open(somePreferences());
  uistub::optionsHelp();
  ASSERT_EQ(winstub::helpCalls().size(), 1u);
  const winstub::HelpCall& call = winstub::helpCalls()[0];
  EXPECT_EQ(call.function, L"HtmlHelpW");
  // The help window is opened with the desktop as its caller and HH_HELP_CONTEXT, using the page's
  // help id.
  EXPECT_EQ(call.caller, GetDesktopWindow());
  EXPECT_EQ(call.file, wide(suite.helpFolder()) + L"\\zqfnacad.chm");
  EXPECT_EQ(call.command, static_cast<UINT>(HH_HELP_CONTEXT));
  EXPECT_EQ(call.data, 800126308u);
}

TEST_F(OptionsPage, HelpWithoutASuiteOpensRofcustBesideTheModule) {
  open(somePreferences());
  uistub::optionsHelp();
  ASSERT_EQ(winstub::helpCalls().size(), 1u);
  std::wstring folder = TestHost::modulePath(ZQ_UI_MODULE);
  // The whole module path is lower-cased, so the folder in the expected path must be lower-cased
  // too.
  for (wchar_t& c : folder) c = static_cast<wchar_t>(std::towlower(c));
  // Drops the backslash and the 18 characters of the module's file name, leaving the module's
  // folder for rofcust.chm.
  folder.resize(folder.size() - std::wstring(L"\\zqaccustui17.arx").size());
  EXPECT_EQ(winstub::helpCalls()[0].file, folder + L"\\rofcust.chm");
  EXPECT_EQ(winstub::helpCalls()[0].data, 800126308u);
}

TEST_F(OptionsPage, AHelpFolderWithACommaIsNotSentToTheEngineButOpensHtmlHelp) {
  FakeSuite suite(suiteWithoutLibraries());
  // The TelkHelp value becomes the help folder. Its commas would collide with the separators of
  // the HH text seen above, so the request goes to HtmlHelp with the full path.
  suite.setDefaultsValue("TelkHelp", "C:\\Help,1,x");
  HWND engine = suite.startEngine();
  open(somePreferences());
  uistub::optionsHelp();
  // Although the engine is running, nothing is sent to it.
  EXPECT_TRUE(winstub::sentTexts(engine).empty());
  ASSERT_EQ(winstub::helpCalls().size(), 1u);
  EXPECT_EQ(winstub::helpCalls()[0].file, L"C:\\Help,1,x\\zqfnacad.chm");
}

TEST_F(OptionsPage, F1AlwaysOpensRofcustWithThePagesHelpId) {
  FakeSuite suite(suiteWithoutLibraries());
  HWND w = open(somePreferences());
  // With F1 held down, help over a control acts as an F1 press rather than the caption's help
  // button.
  winstub::setKeyDown(VK_F1, true);
  uistub::helpOver(w, kArcAngle);
  ASSERT_EQ(winstub::helpCalls().size(), 1u);
  // F1 opens rofcust.chm from the suite's help folder with the page's id, not zqfnacad.chm or the
  // slider's own id.
  EXPECT_EQ(winstub::helpCalls()[0].file, wide(suite.helpFolder()) + L"\\rofcust.chm");
  EXPECT_EQ(winstub::helpCalls()[0].data, 800126308u);
}

TEST_F(OptionsPage, F1WithTheEngineRunningIsSentToTheEngine) {
  FakeSuite suite(suiteWithoutLibraries());
  HWND engine = suite.startEngine();
  HWND w = open(somePreferences());
  winstub::setKeyDown(VK_F1, true);
  // Even with F1, a running engine gets the same HH text as the Help button, and no help function
  // is called.
  uistub::helpOver(w, kEdit);
  EXPECT_EQ(winstub::sentTexts(engine),
            std::vector<std::wstring>{L"HH," + wide(suite.helpFolder()) + L",zqfnacad.chm,800126308"});
  EXPECT_TRUE(winstub::helpCalls().empty());
}

TEST_F(OptionsPage, TheHelpButtonOverASliderOrAnotherControlOpensTheSystemHelpWithItsIds) {
  FakeSuite suite(suiteWithoutLibraries());
  HWND w = open(somePreferences());
  // Without F1, help over a control uses WinHelpW on ponq.hlp in the system folder with
  // HELP_WM_HELP.
  uistub::helpOver(w, kArcCentre);
  uistub::helpOver(w, kExplode);
  ASSERT_EQ(winstub::helpCalls().size(), 2u);
  const std::wstring file = wide(suite.sysFolder()) + L"\\ponq.hlp";
  EXPECT_EQ(winstub::helpCalls()[0].function, L"WinHelpW");
  EXPECT_EQ(winstub::helpCalls()[0].file, file);
  EXPECT_EQ(winstub::helpCalls()[0].command, static_cast<UINT>(HELP_WM_HELP));
  // Help over a slider passes a table of pairs, control id then help id, for all three sliders:
  // angle 206, centre 205 and straight 200.
  EXPECT_EQ(winstub::helpCalls()[0].table, (std::vector<DWORD>{206, 800125146, 205, 800125147, 200, 800126125}));
  // Help over another control passes only its own pair, whose help id is the control window's
  // context help id.
  EXPECT_EQ(winstub::helpCalls()[1].table, (std::vector<DWORD>{201, GetWindowContextHelpId(GetDlgItem(w, kExplode))}));
  EXPECT_EQ(GetWindowContextHelpId(GetDlgItem(w, kExplode)), 800125142u);
}

}  // namespace
