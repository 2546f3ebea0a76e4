// The sample's profiles: the centre line CL01 of the design model, its baseline design profile (grades,
// a crest and a sag curve, VIP and high/low markers), a dependent profile of a kerb 3.5 m off the centre
// line, and the existing ground under both, all in one frame above the plan.
#include "SampleProfiles.h"

#include "DrawingBuilders.h"
#include "TELKQVAlign.h"
#include "TELKQVExist.h"
#include "TELKString.h"

namespace {

// The frame: chainage 0 at x 100, level 9 at y 340, levels drawn ten times their scale.
const AcGePoint2d kOrigin(100, 340);
constexpr double kDatum = 9.0;
constexpr double kScale = 10.0;

bool attach(AcDbObjectId notifier, AcDbObjectId reactor) {
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, notifier, AcDb::kForWrite) != Acad::eOk) return false;
  const bool ok = obj->addPersistentReactor(reactor) == Acad::eOk;
  obj->close();
  return ok;
}

TELKQVAlign* designProfile(std::initializer_list<AcGePoint2d> vips, std::initializer_list<double> curves) {
  auto* p = new TELKQVAlign;
  AcGePoint2dArray v;
  for (const AcGePoint2d& q : vips) v.append(q);
  AcGeDoubleArray c;
  for (double len : curves) c.append(len);
  p->setVips(v);
  p->setVcls(c);
  p->setOrigin(kOrigin);
  p->setDatm(kDatum);
  p->setScale(kScale);
  return p;
}

}  // namespace

bool addSampleProfiles(AcDbDatabase& db) {
  db.setPdsize(2.0);  // markers of 2 drawing units
  auto* centre = new TELKString;
  centre->setModel("DESIGN");
  centre->setStringName("CL01");
  for (int i = 0; i <= 4; ++i) centre->appendPoint(AcGePoint3d(100 + 40 * i, 320, 10 + 0.2 * i));
  const AcDbObjectId centreId = appendToModelSpace(db, centre);
  if (centreId.isNull()) return false;

  TELKQVAlign* baseline = designProfile({{0, 10.0}, {50, 11.5}, {110, 10.3}, {160, 11.1}}, {0, 24, 30, 0});
  baseline->setModel("DESIGN");
  baseline->setStringName("CL01");
  const AcDbObjectId baselineId = appendToModelSpace(db, baseline);
  if (baselineId.isNull()) return false;

  TELKQVAlign* kerb = designProfile({{0, 9.85}, {50, 11.35}, {110, 10.15}, {160, 10.95}}, {0, 24, 30, 0});
  kerb->setModel("DESIGN");
  kerb->setStringName("KB02");
  kerb->setIsBaseline(0);
  kerb->setbaselineProfileID(baselineId);
  kerb->setCurveColour(6);
  const AcDbObjectId kerbId = appendToModelSpace(db, kerb);
  if (kerbId.isNull()) return false;

  // The surface has a gap between chainages 70 and 80 (a culvert).
  auto* ground = new TELKQVExist;
  AcGePoint2dArray pts;
  for (const AcGePoint2d& q :
       {AcGePoint2d(0, 10.4), AcGePoint2d(30, 10.9), AcGePoint2d(30, 10.9), AcGePoint2d(70, 10.6),
        AcGePoint2d(80, 10.2), AcGePoint2d(120, 10.8), AcGePoint2d(120, 10.8), AcGePoint2d(160, 10.7)})
    pts.append(q);
  ground->setPoints(pts);
  ground->setOrigin(kOrigin);
  ground->setDatm(kDatum);
  ground->setScale(kScale);
  ground->setSectionModel("EXISTING");
  ground->setColorIndex(3);
  ground->setModel("DESIGN");
  ground->setStringName("CL01");
  const AcDbObjectId groundId = appendToModelSpace(db, ground);
  if (groundId.isNull()) return false;

  return attach(centreId, baselineId) && attach(baselineId, kerbId) && attach(baselineId, groundId);
}
