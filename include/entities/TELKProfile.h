#pragma once
// TELKProfile: what the design and existing-ground profiles (TELKQVAlign, TELKQVExist) share as host
// entities, a curve that is a suite entity (TELKBase):
// - the object protocol forwarded to both bases, in the order each needs;
// - the curve queries, answered by the host polyline of the whole profile (each query builds it afresh
//   through Profile::fillPLine and asks it the same question); splits and extensions are refused;
// - the frame of the DWG record: the entity's and TELKBase's data, then for the copy and id filers the
//   source's id stub and address followed by Profile::writeSource / readSource, nothing more for the purge
//   filer, and Profile::writeRecord / readRecord for the others.
// It declares no virtual function of its own, so each profile's own virtual operations follow the host's
// curve slots. Its members are defined for the two profiles in entities/TELKProfile.cpp.
#include "TELKBase.h"
#include "db/AcDbCurve.h"

template <class Profile>
class TELKProfile : public AcDbCurve, public TELKBase {
 public:
  // ---- TELKBase ----
  const AcDbEntity* getEntity() const override { return this; }
  AcDbEntity* getEntity() override { return this; }

  // ---- host protocol ----
  Acad::ErrorStatus subClose() override;
  Acad::ErrorStatus subHandOverTo(AcDbObject* newObject) override;
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              int isPrimary) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                int isPrimary) const override;
  void goodbye(const AcDbObject* dbObj) override;
  Adesk::Boolean isPlanar() const override { return true; }

  // The curve queries, answered by the polyline of the whole profile.
  Adesk::Boolean isClosed() const override;
  Adesk::Boolean isPeriodic() const override;
  Acad::ErrorStatus getPlane(AcGePlane& plane, AcDb::Planarity& planarity) const override;
  Acad::ErrorStatus getEndParam(double& param) const override;
  Acad::ErrorStatus getStartPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getEndPoint(AcGePoint3d& point) const override;
  Acad::ErrorStatus getPointAtParam(double param, AcGePoint3d& point) const override;
  Acad::ErrorStatus getParamAtPoint(const AcGePoint3d& point, double& param) const override;
  Acad::ErrorStatus getDistAtParam(double param, double& dist) const override;
  Acad::ErrorStatus getParamAtDist(double dist, double& param) const override;
  Acad::ErrorStatus getDistAtPoint(const AcGePoint3d& point, double& dist) const override;
  Acad::ErrorStatus getPointAtDist(double dist, AcGePoint3d& point) const override;
  Acad::ErrorStatus getFirstDeriv(double param, AcGeVector3d& d) const override;
  Acad::ErrorStatus getFirstDeriv(const AcGePoint3d& point, AcGeVector3d& d) const override;
  Acad::ErrorStatus getSecondDeriv(double param, AcGeVector3d& d) const override;
  Acad::ErrorStatus getSecondDeriv(const AcGePoint3d& point, AcGeVector3d& d) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& given, AcGePoint3d& onCurve,
                                      Adesk::Boolean extend = false) const override;
  Acad::ErrorStatus getClosestPointTo(const AcGePoint3d& given, const AcGeVector3d& direction, AcGePoint3d& onCurve,
                                      Adesk::Boolean extend = false) const override;
  Acad::ErrorStatus getOrthoProjectedCurve(const AcGePlane& plane, AcDbCurve*& c) const override;
  Acad::ErrorStatus getProjectedCurve(const AcGePlane& plane, const AcGeVector3d& dir, AcDbCurve*& c) const override;
  Acad::ErrorStatus getOffsetCurves(double dist, AcDbVoidPtrArray& curves) const override;
  Acad::ErrorStatus getArea(double& area) const override;
  // The curve queries that need no polyline: parameters start at 0, no spline, no split, no extension.
  Acad::ErrorStatus getStartParam(double& param) const override;
  Acad::ErrorStatus getSpline(AcDbSpline*& spline) const override;
  Acad::ErrorStatus getSplitCurves(const AcGeDoubleArray& params, AcDbVoidPtrArray& curveSegments) const override;
  Acad::ErrorStatus getSplitCurves(const AcGePoint3dArray& points, AcDbVoidPtrArray& curveSegments) const override;
  Acad::ErrorStatus extend(double newParam) override;
  Acad::ErrorStatus extend(Adesk::Boolean extendStart, const AcGePoint3d& toPoint) override;

 protected:
  TELKProfile() = default;
  // A copy is a new host entity that carries the suite entity's data: the curve's own part is not copied.
  TELKProfile(const TELKProfile& other) : AcDbCurve(), TELKBase(other) {}

 private:
  const Profile& profile() const { return static_cast<const Profile&>(*this); }
  Profile& profile() { return static_cast<Profile&>(*this); }
};
