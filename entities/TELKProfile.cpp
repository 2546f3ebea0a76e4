// The members of TELKProfile, for the two profiles.
#include "TELKProfile.h"

#include "TELKQVAlign.h"
#include "TELKQVExist.h"
#include "TELKQVShared.h"
#include "db/AcDbPolyline.h"

// ---- the object protocol, forwarded to both bases ----

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::subClose() {
  // Closes the TELKBase part first and the curve part second; if TELKBase fails, its status is
  // returned and AcDbCurve::subClose is not called.
  Acad::ErrorStatus es = TELKBase::subClose();
  if (es != Acad::eOk) return es;
  return AcDbCurve::subClose();
}

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::subHandOverTo(AcDbObject* newObject) {
  // Hands over in the reverse order: the curve part first, then TELKBase, which runs only if the
  // curve part succeeded.
  Acad::ErrorStatus es = AcDbCurve::subHandOverTo(newObject);
  if (es != Acad::eOk) return es;
  return TELKBase::subHandOverTo(newObject);
}

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                                  Adesk::Boolean isPrimary) const {
  // The curve part makes the clone. TELKBase then gets the same clone reference with the flag as
  // the int 0 or 1. A failure in the curve part returns before TELKBase is asked.
  Acad::ErrorStatus es = AcDbCurve::deepClone(owner, clone, idMap, isPrimary);
  if (es != Acad::eOk) return es;
  return TELKBase::deepClone(owner, clone, idMap, isPrimary ? 1 : 0);
}

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                                    Adesk::Boolean isPrimary) const {
  // Same order as deepClone: AcDbCurve::wblockClone fills the clone, then TELKBase receives it
  // with the flag turned into 0 or 1.
  Acad::ErrorStatus es = AcDbCurve::wblockClone(owner, clone, idMap, isPrimary);
  if (es != Acad::eOk) return es;
  return TELKBase::wblockClone(owner, clone, idMap, isPrimary ? 1 : 0);
}

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                                  int isPrimary) const {
  // The int overload folds any non-zero value into true before calling the Boolean overload. For
  // example, 2 and -1 both clone as primary.
  return deepClone(owner, clone, idMap, static_cast<Adesk::Boolean>(isPrimary != 0));
}

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                                    int isPrimary) const {
  return wblockClone(owner, clone, idMap, static_cast<Adesk::Boolean>(isPrimary != 0));
}

template <class Profile>
void TELKProfile<Profile>::goodbye(const AcDbObject* dbObj) {
  // Both bases are told of the notifying object, TELKBase first; neither returns a status, so the
  // second always runs.
  TELKBase::goodbye(dbObj);
  AcDbCurve::goodbye(dbObj);
}

// ---- the DWG record's frame ----

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::dwgOutFields(AcDbDwgFiler* filer) const {
  // Writes the entity's fields, then TELKBase's, then this profile's. The first failure among the
  // first two ends the write before any profile data.
  assertReadEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgOutFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  // Filers that carry a source get this object's id stub and the profile's address, followed by
  // the profile's writeSource data. They never get the full record.
  if (telkqv::carriesSourceAndId(type)) {
    out.address(objectId().stub());
    out.address(&profile());
    profile().writeSource(out);
    return out.status();
  }
  // The purge filer gets only the entity's and TELKBase's parts.
  if (type == AcDb::kPurgeFiler) return Acad::eOk;
  // The full record is written by the profile. out.status() returns whatever the wrapped filer
  // reported across all the writes.
  profile().writeRecord(out);
  return out.status();
}

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::dwgInFields(AcDbDwgFiler* filer) {
  // Mirrors dwgOutFields step for step, so the same filer types must meet the same branches.
  // Otherwise the reader would take source data as a record, or the reverse.
  assertWriteEnabled();
  const AcDb::FilerType type = filer->filerType();
  if (Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer); es != Acad::eOk) return es;
  if (Acad::ErrorStatus es = TELKBase::dwgInFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgIn in(filer);
  // The profile's readSource reads the id stub and address written above, then the source's own
  // data.
  if (telkqv::carriesSourceAndId(type)) return profile().readSource(in);
  if (type == AcDb::kPurgeFiler) return Acad::eOk;
  return profile().readRecord(in);
}

// ---- the curve queries ----

// Each builds the polyline of the whole profile and asks it the same question.
#define ZQ_PROFILE_CURVE_QUERY(RET, NAME, PARAMS, ARGS) \
  template <class Profile>                              \
  RET TELKProfile<Profile>::NAME PARAMS const {         \
    assertReadEnabled();                                \
    AcDbPolyline pl;                                    \
    profile().fillPLine(pl);                            \
    return pl.NAME ARGS;                                \
  }

// Each query is answered by a polyline built afresh from the whole profile, so every call costs a
// rebuild proportional to the vertex count. Its status and outputs are the polyline's own.
ZQ_PROFILE_CURVE_QUERY(Adesk::Boolean, isClosed, (), ())
ZQ_PROFILE_CURVE_QUERY(Adesk::Boolean, isPeriodic, (), ())
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getPlane, (AcGePlane & plane, AcDb::Planarity& planarity), (plane, planarity))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getEndParam, (double& param), (param))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getStartPoint, (AcGePoint3d & point), (point))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getEndPoint, (AcGePoint3d & point), (point))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getPointAtParam, (double param, AcGePoint3d& point), (param, point))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getParamAtPoint, (const AcGePoint3d& point, double& param), (point, param))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getDistAtParam, (double param, double& dist), (param, dist))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getParamAtDist, (double dist, double& param), (dist, param))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getDistAtPoint, (const AcGePoint3d& point, double& dist), (point, dist))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getPointAtDist, (double dist, AcGePoint3d& point), (dist, point))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getFirstDeriv, (double param, AcGeVector3d& d), (param, d))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getFirstDeriv, (const AcGePoint3d& point, AcGeVector3d& d), (point, d))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getSecondDeriv, (double param, AcGeVector3d& d), (param, d))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getSecondDeriv, (const AcGePoint3d& point, AcGeVector3d& d), (point, d))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getClosestPointTo,
                       (const AcGePoint3d& given, AcGePoint3d& onCurve, Adesk::Boolean extend),
                       (given, onCurve, extend))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getClosestPointTo,
                       (const AcGePoint3d& given, const AcGeVector3d& direction, AcGePoint3d& onCurve,
                        Adesk::Boolean extend),
                       (given, direction, onCurve, extend))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getOrthoProjectedCurve, (const AcGePlane& plane, AcDbCurve*& c), (plane, c))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getProjectedCurve,
                       (const AcGePlane& plane, const AcGeVector3d& dir, AcDbCurve*& c), (plane, dir, c))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getOffsetCurves, (double dist, AcDbVoidPtrArray& curves), (dist, curves))
ZQ_PROFILE_CURVE_QUERY(Acad::ErrorStatus, getArea, (double& area), (area))

#undef ZQ_PROFILE_CURVE_QUERY

template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::getStartParam(double& param) const {
  // Answered directly without building the polyline: parameters always start at 0.
  param = 0.0;
  return Acad::eOk;
}
template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::getSpline(AcDbSpline*&) const {
  // No spline form is offered; callers get eNotApplicable and a spline pointer left untouched.
  return Acad::eNotApplicable;
}
template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::getSplitCurves(const AcGeDoubleArray&, AcDbVoidPtrArray&) const {
  // Splitting at parameters is refused, and so is splitting at points and extending below. The
  // profile's shape changes only through its own data.
  return Acad::eSplitRefused;
}
template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::getSplitCurves(const AcGePoint3dArray&, AcDbVoidPtrArray&) const {
  return Acad::eSplitRefused;
}
template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::extend(double) {
  // Extending by a parameter is refused with the same status as splitting.
  return Acad::eSplitRefused;
}
template <class Profile>
Acad::ErrorStatus TELKProfile<Profile>::extend(Adesk::Boolean, const AcGePoint3d&) {
  return Acad::eSplitRefused;
}

// The member templates are defined only in this file, so these two explicit instantiations are the
// only profile types whose members exist for linking.
template class TELKProfile<TELKQVAlign>;
template class TELKProfile<TELKQVExist>;
