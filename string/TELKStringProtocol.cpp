// TELKString's part in the host's object protocol: the property setters that announce their changes, erase,
// close, hand-over, goodbye, its automation class id and its clones (the listing is in TELKStringList.cpp).
#include "TELKReactor.h"
#include "TELKString.h"
#include "ZQClassIds.h"
#include "db/clone/AcDbIdMapping.h"
#include "win/wintypes.h"

Acad::ErrorStatus TELKString::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = CLSID_ZQACString;
  return Acad::eOk;
}

namespace {
// The host's setters may call one another (a layer set by name sets it by id); one call of the caller's is
// one announcement, so the setters nested inside an outer one stay silent.
int gSetterDepth = 0;
struct SetterScope {
  SetterScope() { ++gSetterDepth; }
  ~SetterScope() { --gSetterDepth; }
  bool outermost() const { return gSetterDepth == 1; }
};
}  // namespace

// After a host property setter succeeded: the property-changed bit and, with notifications on, the event.
void TELKString::announceProperty(void (TELKReactor::*event)(AcDbEntity*)) {
  stateFlags |= kPropertyChanged;
  if (notifyEnabled) (getTELKReact()->*event)(this);
}

Acad::ErrorStatus TELKString::setColor(const AcCmColor& color, Adesk::Boolean doSubents) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setColor(color, doSubents);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::colourChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::setColorIndex(Adesk::UInt16 color, Adesk::Boolean doSubents) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setColorIndex(color, doSubents);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::colourChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::setLayer(const ACHAR* newVal, Adesk::Boolean doSubents, bool allowHiddenLayer) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setLayer(newVal, doSubents, allowHiddenLayer);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::layerChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::setLayer(AcDbObjectId newVal, Adesk::Boolean doSubents, bool allowHiddenLayer) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setLayer(newVal, doSubents, allowHiddenLayer);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::layerChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::setLinetype(const ACHAR* newVal, Adesk::Boolean doSubents) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setLinetype(newVal, doSubents);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::linetypeChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::setLinetype(AcDbObjectId newVal, Adesk::Boolean doSubents) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setLinetype(newVal, doSubents);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::linetypeChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::setLinetypeScale(double newVal, Adesk::Boolean doSubents) {
  SetterScope scope;
  Acad::ErrorStatus es = AcDbCurve::setLinetypeScale(newVal, doSubents);
  if (es != Acad::eOk) return es;
  if (scope.outermost()) announceProperty(&TELKReactor::linetypeScaleChanged);
  return Acad::eOk;
}

Acad::ErrorStatus TELKString::subErase(Adesk::Boolean erasing) {
  Acad::ErrorStatus es = AcDbCurve::subErase(erasing);
  if (es != Acad::eOk) return es;
  stateFlags |= kPropertyChanged;
  if (notifyEnabled) getTELKReact()->erased(this, erasing ? 1 : 0);
  return Acad::eOk;
}

// A string whose BREAK was refused survives the command's erase. A trim piece merges into its target. A close
// after a change of the string's data (grip and stretch edits included) drops the cached true geometry and
// whether the string carries coded geometry text; then TELKBase announces.
Acad::ErrorStatus TELKString::subClose() {
  if (DontEraseBreak == 1 && main_trim == this && isErased()) {
    DontEraseBreak = 0;
    main_trim = nullptr;
    erase(Adesk::kFalse);
  }
  mergeTrimPiece();
  if ((stateFlags & (kChanged | kPropertyChanged)) != 0) {
    geometryCache.clear();
    elementIndex.clear();
    hasRealGeometry = -1;
  }
  Acad::ErrorStatus es = AcDbCurve::subClose();
  if (es != Acad::eOk) return es;
  return TELKBase::subClose();
}

Acad::ErrorStatus TELKString::subHandOverTo(AcDbObject* newObject) {
  if (auto* piece = TELKString::cast(newObject)) takeOverTrimmed(piece);
  Acad::ErrorStatus es = AcDbCurve::subHandOverTo(newObject);
  if (es != Acad::eOk) return es;
  return TELKBase::subHandOverTo(newObject);
}

void TELKString::goodbye(const AcDbObject* dbObj) {
  TELKBase::goodbye(dbObj);
  AcDbCurve::goodbye(dbObj);
}

// deepClone and wblockClone are in TELKStringClone.cpp.

// Through TELKBase's table the clones reach the same members.
Acad::ErrorStatus TELKString::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                        int isPrimary) const {
  return deepClone(owner, clone, idMap, static_cast<Adesk::Boolean>(isPrimary != 0));
}

Acad::ErrorStatus TELKString::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                          int isPrimary) const {
  return wblockClone(owner, clone, idMap, static_cast<Adesk::Boolean>(isPrimary != 0));
}
