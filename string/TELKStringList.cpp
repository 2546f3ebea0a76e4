// TELKString's listing on the command line: after the host's lines and the identity, every style segment with
// its line scale, points and breaks, then the text items and the symbol placements, numbered on from the
// points. Headings and labels are the suite's language texts; without the suite (or a text the suite lacks)
// they print empty, and the numbers, points and separators still print.
#include <cmath>
#include <string>

#include "CTELKARXDatabaseInfo.h"
#include "StringConv.h"
#include "SuiteLink.h"
#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/acutPrintf.h"

namespace {

enum ListText {
  kReadOnly = 15130,
  kScaledBetweenPoints = 15131,
  kScaledBetweenAlternatePoints = 15132,
  kXScale = 15133,
  kYScale = 15134,
  kTextHeading = 15135,
  kTextLabel = 15136,
  kSymbolHeading = 15137,
  kSymbolLabel = 15138,
  kGap = 2776,
  kRestart = 20763,
};

// Feature types that may be edited; a string with none of these bits is read only.
constexpr unsigned long kEditableFeatures = 0x14003;

std::wstring wide(const char* text) {
  StringConv conv(text ? text : "");
  return conv.wideText() ? conv.wideText() : L"";
}

bool levelIs(double z, double marker) { return std::fabs(z - marker) <= 1e-5; }

void listPoint(const AcGePoint3d& p) {
  if (levelIs(p.z, -998.0)) acutPrintf(L"X = %-9.16q0, Y = %-9.16q0", p.x, p.y);
  else if (levelIs(p.z, -999.0)) acutPrintf(L"X = %-9.16q0, Y = %-9.16q0, Z = NULL", p.x, p.y);
  else acutPrintf(L"X = %-9.16q0, Y = %-9.16q0, Z = %-9.16q0", p.x, p.y, p.z);
}

std::wstring blockName(const AcDbObjectId& id) {
  AcDbBlockTableRecord* block = nullptr;
  if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) return L"";
  const ACHAR* name = nullptr;
  std::wstring out;
  if (block->getName(name) == Acad::eOk && name != nullptr) out = name;
  block->close();
  return out;
}

}  // namespace

void TELKString::list() const {
  assertReadEnabled();
  SuiteLink link;
  auto label = [&link](int number) { return wide(link.getText(number)); };

  if ((featureType() & kEditableFeatures) == 0 || custDatabase.isDPF(database()))
    acutPrintf(L"\n%s\n", label(kReadOnly).c_str());
  AcDbCurve::list();
  TELKBase::list();

  int item = 1;
  for (int s = 0; s < styles.length(); ++s) {
    const TelkStyleIndex& seg = styles.data[s];
    if (s > 0) acutPrintf(L"\n");
    if (seg.lineScale.sx == -1.0) acutPrintf(L"%s\n", label(kScaledBetweenPoints).c_str());
    else if (seg.lineScale.sx == -2.0) acutPrintf(L"%s\n", label(kScaledBetweenAlternatePoints).c_str());
    else acutPrintf(L"%s %f\n", label(kXScale).c_str(), seg.lineScale.sx);
    if (seg.lineScale.sy != 0.0) acutPrintf(L"%s %f\n", label(kYScale).c_str(), seg.lineScale.sy);

    const int count = seg.points.length();
    for (int j = 0; j < count; ++j, ++item) {
      const int number = j + 1;
      acutPrintf(L"\n%3d - ", number);
      listPoint(seg.points[j]);
      // Every break at this point prints, in stored order, whatever the order of the list; the first and
      // last points of a segment take none.
      if (j == 0 || j == count - 1) continue;
      for (int b = 0; b < seg.discontinuities.length(); ++b) {
        const int entry = seg.discontinuities[b];
        if (entry != number && entry != -number) continue;
        if (entry < 0) acutPrintf(L" %s", label(kRestart).c_str());
        else acutPrintf(L"\n\t   ----------%s----------", label(kGap).c_str());
      }
    }
  }

  if (this->text.length() > 0) {
    acutPrintf(L"\n%s", label(kTextHeading).c_str());
    for (int g = 0; g < this->text.length(); ++g) {
      const TelkText& group = this->text.data[g];
      for (int k = 0; k < group.elements.length(); ++k, ++item) {
        const TelkTextElement& e = group.elements[k];
        acutPrintf(L"\n%3d", item);
        listPoint(e.position);
        acutPrintf(L", %s = %s", label(kTextLabel).c_str(), wide(e.text).c_str());
      }
    }
  }

  int placements = 0;
  for (int g = 0; g < symbols.length(); ++g) placements += symbols.data[g].elements.length();
  if (placements > 0) {
    acutPrintf(L"\n%s", label(kSymbolHeading).c_str());
    for (int g = 0; g < symbols.length(); ++g) {
      const TelkSymbol& group = symbols.data[g];
      const std::wstring name = blockName(group.blockId);
      for (int k = 0; k < group.elements.length(); ++k, ++item) {
        acutPrintf(L"\n%3d", item);
        listPoint(group.elements[k].position);
        acutPrintf(L", %s = %s", label(kSymbolLabel).c_str(), name.c_str());
      }
    }
  }
}
