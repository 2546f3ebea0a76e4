#include "CZQACXSectionSurfaces.h"

#include <map>
#include <memory>

#include "TELKData.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "XSectionSurfaces.h"
#include "ax/AcAxDocLock.h"
#include "com/Activation.h"
#include "db/AcDbObject.h"

namespace zqxsection {

namespace {

// Closes an opened object when the scope ends.
struct Closer {
  AcDbObject* object = nullptr;
  ~Closer() {
    if (object != nullptr) object->close();
  }
};

// The station's neighbours, deflection and records from an open data object.
void fillFrom(const TELKXSecData& data, double station, XSectionSurfaces& surfaces, XSectionSurfaceRecords& records) {
  const ArrayPtrClass<TELKXSecData::Chainages>& chainages = data.getChainages();
  const int k = data.getChainageIndex(station);
  const int last = chainages.last;
  surfaces.deflection = k >= 0 && k <= last ? chainages.data[k]->deflection : 0.0;
  surfaces.previous = k >= 1 && k <= last ? chainages.data[k - 1]->chainage : 0.0;
  // An absent station (k = -1) takes the first chainage as its next one.
  surfaces.next = k < last ? chainages.data[k + 1]->chainage : 0.0;

  const ArrayPtrClass<TELKXSecData::XSec>* list = data.getChainage(station);
  if (list == nullptr) return;
  const ArrayPtrClass<TELKXSecData::ChainageModelName>& models = data.getModels();
  for (int i = 0; i < list->length(); ++i) {
    XSectionSurfaceRecord& record = records.at(i);
    // Entry i takes model i of the model list, the last model when the list is shorter, none when empty.
    if (models.length() > 0) {
      const TELKXSecData::ChainageModelName& model = models[i];
      copyCut(record.text, sizeof record.text, model.text);
      copyCut(record.name, sizeof record.name, model.name);
      record.prefix = model.prefix;
    }
    const TELKXSecData::XSec& points = *list->data[i];
    for (int j = 0; j < points.length(); ++j) {
      const XSecPoint& from = *points.data[j];
      XSectionSurfacePoint& to = record.points.at(j);
      to.x = from.point.x;
      to.y = from.point.y;
      to.z = from.point.z;
      to.w = from.offset;
      copyCut(to.code, sizeof to.code, from.label);
    }
  }
}

using VolumesById = void (*)(AcDbObjectId, double, double, char, char, double&, double&, double&, double&);

// A volume callback that holds only an object id's serial: every call finds the object again, so it stays
// sound after the wrapper that handed it out is released and after the drawing is gone. Calls does the work.
template <VolumesById Calls>
class IdCalculator final : public CCrossVolumeCalculator {
 public:
  explicit IdCalculator(Adesk::Int32 serial) : serial_(serial) {}
  ~IdCalculator() = default;

  void calcVolumes(double station1, double station2, char existing, char proposed, double& r1, double& r2, double& r3,
                   double& r4) override {
    AcDbObjectId id;
    id.setFromOldId(serial_);
    if (id.isNull()) return;
    Calls(id, station1, station2, existing, proposed, r1, r2, r3, r4);
  }

 private:
  Adesk::Int32 serial_;
};

// One callback per object, kept for the life of the module: an outside object keeps the address without a
// reference, so the address must stay valid for as long as such an object may live. Serials are not
// reused, so a stale callback finds no object and does nothing.
template <VolumesById Calls>
CCrossVolumeCalculator* calculatorFor(AcDbObjectId id) {
  static std::map<Adesk::Int32, std::unique_ptr<IdCalculator<Calls>>> table;
  std::unique_ptr<IdCalculator<Calls>>& slot = table[id.asOldId()];
  if (!slot) slot = std::make_unique<IdCalculator<Calls>>(id.asOldId());
  return slot.get();
}

}  // namespace

HRESULT makeSurfaces(double station, AcDbObjectId dataId, CCrossVolumeCalculator* calculator, IDispatch** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  void* made = nullptr;
  if (FAILED(
          CoCreateInstance(CLSID_XSectionSurfaces, nullptr, kXSectionSurfacesContext, IID_XSectionSurfaces, &made)) ||
      made == nullptr)
    return S_OK;
  XSectionSurfaces* surfaces = XSectionSurfaces::of(made);
  surfaces->station = station;
  surfaces->calculator = calculator;

  XSectionSurfaceRecords records{0};
  {
    Closer open;
    if (acdbOpenAcDbObject(open.object, dataId, AcDb::kForRead, false, nullptr) != Acad::eOk) open.object = nullptr;
    // A data object that does not open, or is no data object, hands over only the empty record list.
    if (const TELKXSecData* data = TELKXSecData::cast(open.object)) fillFrom(*data, station, *surfaces, records);
  }
  surfaces->records = &records;
  surfaces->take();
  // The records are freed now; the object holds no address of them.
  surfaces->records = nullptr;

  IDispatch* dispatch = nullptr;
  surfaces->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  surfaces->Release();
  *out = dispatch;
  return S_OK;
}

void sectionCalcVolumes(AcDbObjectId sectionId, double station1, double station2, char existing, char proposed,
                        double& r1, double& r2, double& r3, double& r4) {
  // The six values start at 0, so a chainage getVolumes does not find hands on no unset value.
  double r[6] = {0, 0, 0, 0, 0, 0};
  try {
    Closer section, data;
    if (acdbOpenAcDbObject(section.object, sectionId, AcDb::kForRead, false, nullptr) != Acad::eOk) return;
    const TELKXSection* s = TELKXSection::cast(section.object);
    if (s == nullptr) return;
    if (acdbOpenAcDbObject(data.object, s->getCrossObjectId(), AcDb::kForWrite, false, nullptr) != Acad::eOk) {
      data.object = nullptr;
      return;
    }
    const TELKXSecData* d = TELKXSecData::cast(data.object);
    if (d == nullptr) return;
    d->getVolumes(station1, station2, existing, proposed, r[0], r[1], r[2], r[3], r[4], r[5]);
  } catch (...) {
    // A host error on the way ends the call with the results as they were.
    return;
  }
  r1 = r[0];
  r2 = r[1];
  r3 = r[4];
  r4 = r[5];
}

void dataCalcVolumes(AcDbObjectId dataId, double station1, double station2, char existing, char proposed, double& r1,
                     double& r2, double& r3, double& r4) {
  double r[6] = {0, 0, 0, 0, 0, 0};
  try {
    AcAxDocLock lock(dataId);
    if (lock.lockStatus() != Acad::eOk) return;
    TELKXSecData* d = nullptr;
    if (acdbOpenObject(d, dataId, AcDb::kForRead, true) != Acad::eOk) return;
    Closer closer{d};
    d->getVolumes(station1, station2, existing, proposed, r[0], r[1], r[2], r[3], r[4], r[5]);
  } catch (...) {
    return;
  }
  r1 = r[0];
  r2 = r[1];
  r3 = r[4];
  r4 = r[5];
}

CCrossVolumeCalculator* sectionCalculator(AcDbObjectId sectionId) {
  return calculatorFor<&sectionCalcVolumes>(sectionId);
}

CCrossVolumeCalculator* dataCalculator(AcDbObjectId dataId) { return calculatorFor<&dataCalcVolumes>(dataId); }

}  // namespace zqxsection
