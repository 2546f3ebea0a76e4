// Drawing a string's text groups. Texts at -998 are plan-only: they show in plan viewports and in proxy
// graphics. Direction: a rotation of 0 reads along the Y axis.
//
// The host text style is built from a group's text style record only when the record differs from the one
// it was last built from in this drawing (the per-drawing record keeps that id); each drawing keeps its own
// built style, so drawings drawn in turn never draw with another drawing's style.
#include <cmath>
#include <map>

#include "CTELKARXDatabaseInfo.h"
#include "Preferences.h"
#include "TELKString.h"
#include "TELKStringSmoothing.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiTextStyle.h"
#include "win/CodePage.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;

// The host text style of a per-drawing record. A record that is dropped and made again starts with a null
// style id, so a style left here under a reused address is rebuilt before it is used.
AcGiTextStyle& hostTextStyleOf(const databaseData_s* record) {
  static std::map<const databaseData_s*, AcGiTextStyle> styles;
  return styles[record];
}

}  // namespace

int TELKString::drawText(const DrawCall& call, int plan, drawType kind, int hasViewport) const {
  int result = 1;
  const double nullLevel = getGeompreferences()->nullLevel;
  databaseData_s* record = getCustDatabase()->getDatabase(database());
  const AcGeVector3d normal = AcGeVector3d::kZAxis;
  for (int g = 0; g < text.length(); ++g) {
    const TelkText& group = text.data[g];
    AcGiTextStyle* style = nullptr;
    if (!group.textStyleId.isNull() && record != nullptr) {
      style = &hostTextStyleOf(record);
      if (group.textStyleId != record->otherTStyleId) {
        fromAcDbTextStyle(*style, group.textStyleId);
        record->otherTStyleId = group.textStyleId;
      }
      style->setTextSize(group.height);
      style->setXScale(group.widthFactor);
    }
    call.traits.setColor(group.colour != 0 ? static_cast<Adesk::UInt16>(group.colour) : call.entityColour);

    for (int e = 0; e < group.elements.length(); ++e) {
      const TelkTextElement& item = group.elements[e];
      AcGePoint3d position = item.position;
      const bool planOnly = std::fabs(position.z + 998.0) < 1e-5;
      if (planOnly && !hasViewport) result = 0;
      const bool drawn = planOnly ? (plan != 0 || kind == kProxyPass) : (kind & 2) != 0;
      if (!drawn) continue;
      if (telkstring::isNullLevel(position.z)) position.z = nullLevel;
      const AcGeVector3d direction =
          AcGeVector3d(AcGeVector3d::kXAxis).rotateBy(item.rotation + kHalfPi, AcGeVector3d::kZAxis);
      const std::wstring wide = winstub::acpToWide(item.text != nullptr ? item.text : "");
      if (style != nullptr) call.draw->geometry().text(position, normal, direction, wide.c_str(), -1, true, *style);
      else call.draw->geometry().text(position, normal, direction, group.height, group.widthFactor, 0.0, wide.c_str());
    }
  }
  return result;
}
