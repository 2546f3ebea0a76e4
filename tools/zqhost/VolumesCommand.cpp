// zqhost volumes FILE HANDLE CH1 CH2: the cut and fill between two chainages of a cross-section run, asked
// through the automation wrapper of the data object of the section HANDLE (or of the data object HANDLE
// itself), with the existing ground E and the design D.
//
// The volumes come from the driver's own calculator, registered for the run of the command. It is a
// stand-in for the suite's volume calculator, which the system only calls: it takes the area between the
// two surfaces at each chainage (cut where the existing ground lies above the design, fill where below)
// and multiplies the mean of the two areas by the distance between the chainages.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DrawingIo.h"
#include "HostSession.h"
#include "SectionVolumeCalculator.h"
#include "TELKXSecData.h"
#include "TELKXSection.h"
#include "ax/AcAxObjectLink.h"
#include "com/Activation.h"
#include "com/Dispatch.h"
#include "com/HeapObject.h"
#include "com/Variant.h"
#include "win/CodePage.h"

namespace {

struct Level {
  double offset, z;
};

// The (offset, level) line of count points handed over flat (x, y, z, offset per point).
std::vector<Level> lineOf(const double* flat, int count) {
  std::vector<Level> line;
  if (flat == nullptr || count <= 0) return line;
  for (int k = 0; k < count; ++k) line.push_back({flat[4 * k + 3], flat[4 * k + 2]});
  return line;
}

// The level of line just inside the interval (a, b) at offset o in [a, b]; false when the line does not
// span the interval.
bool levelOn(const std::vector<Level>& line, double a, double b, double o, double& z) {
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    const Level& p = line[k];
    const Level& q = line[k + 1];
    if (q.offset > p.offset && p.offset <= a && q.offset >= b) {
      z = p.z + (q.z - p.z) * (o - p.offset) / (q.offset - p.offset);
      return true;
    }
  }
  return false;
}

// The cut and fill areas between existing and design over the offsets both lines cover.
void areas(const std::vector<Level>& existing, const std::vector<Level>& design, double& cut, double& fill) {
  cut = fill = 0;
  std::vector<double> breaks;
  breaks.reserve(existing.size() + design.size());
  for (const Level& p : existing) breaks.push_back(p.offset);
  for (const Level& p : design) breaks.push_back(p.offset);
  std::sort(breaks.begin(), breaks.end());
  breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
    const double a = breaks[k], b = breaks[k + 1];
    double ea = 0, eb = 0, da = 0, db = 0;
    if (!levelOn(existing, a, b, a, ea) || !levelOn(existing, a, b, b, eb) || !levelOn(design, a, b, a, da) ||
        !levelOn(design, a, b, b, db))
      continue;
    const double ha = ea - da, hb = eb - db;  // above 0: cut
    if ((ha >= 0) == (hb >= 0)) {
      (ha >= 0 ? cut : fill) += std::fabs(ha + hb) / 2 * (b - a);
      continue;
    }
    const double m = a + (b - a) * ha / (ha - hb);  // where the surfaces cross
    (ha >= 0 ? cut : fill) += std::fabs(ha) / 2 * (m - a);
    (hb >= 0 ? cut : fill) += std::fabs(hb) / 2 * (b - m);
  }
}

class StandInCalculator final : public HeapObject<0, ISectionVolumeCalculator> {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ISectionVolumeCalculator) {
      *object = static_cast<ISectionVolumeCalculator*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP reserved3() override { return E_NOTIMPL; }
  STDMETHODIMP reserved4() override { return E_NOTIMPL; }
  STDMETHODIMP reserved5() override { return E_NOTIMPL; }
  STDMETHODIMP reserved6() override { return E_NOTIMPL; }
  STDMETHODIMP reserved7() override { return E_NOTIMPL; }
  STDMETHODIMP reserved8() override { return E_NOTIMPL; }
  STDMETHODIMP reserved9() override { return E_NOTIMPL; }
  STDMETHODIMP reserved10() override { return E_NOTIMPL; }
  STDMETHODIMP reserved11() override { return E_NOTIMPL; }
  STDMETHODIMP reserved12() override { return E_NOTIMPL; }
  STDMETHODIMP reserved13() override { return E_NOTIMPL; }
  STDMETHODIMP reserved14() override { return E_NOTIMPL; }
  STDMETHODIMP reserved15() override { return E_NOTIMPL; }
  STDMETHODIMP reserved16() override { return E_NOTIMPL; }
  STDMETHODIMP reserved17() override { return E_NOTIMPL; }
  STDMETHODIMP reserved18() override { return E_NOTIMPL; }

  // r1, r2: cut and fill areas at the first chainage; r3, r4: at the second; r5, r6: the volumes.
  STDMETHODIMP computeVolumes(double* existing1, int* existingCount1, double* proposed1, int* proposedCount1,
                              double* chainage1, double*, double* existing2, int* existingCount2, double* proposed2,
                              int* proposedCount2, double* chainage2, double*, double* r1, double* r2, double* r3,
                              double* r4, double* r5, double* r6, int* status) override {
    double cut1 = 0, fill1 = 0, cut2 = 0, fill2 = 0;
    areas(lineOf(existing1, *existingCount1), lineOf(proposed1, *proposedCount1), cut1, fill1);
    areas(lineOf(existing2, *existingCount2), lineOf(proposed2, *proposedCount2), cut2, fill2);
    const double length = std::fabs(*chainage2 - *chainage1);
    *r1 = cut1;
    *r2 = fill1;
    *r3 = cut2;
    *r4 = fill2;
    *r5 = (cut1 + cut2) / 2 * length;
    *r6 = (fill1 + fill2) / 2 * length;
    *status = 0;
    return S_OK;
  }
};

class StandInFactory final : public HeapObject<1, IClassFactory> {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    auto* made = new StandInCalculator;
    made->AddRef();
    const HRESULT hr = made->QueryInterface(iid, object);
    made->Release();
    return hr;
  }
  STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

// The calculator's class, registered while the command runs.
struct Registration {
  DWORD cookie = 0;
  Registration() {
    auto* factory = new StandInFactory;
    CoRegisterClassObject(CLSID_SectionVolumeCalculator, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie);
    factory->Release();
  }
  ~Registration() {
    if (cookie != 0) CoRevokeClassObject(cookie);
  }
};

template <class I>
struct Ref {
  I* p = nullptr;
  ~Ref() {
    if (p) p->Release();
  }
  void** out() { return reinterpret_cast<void**>(&p); }
};

bool chainageOf(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return errno == 0 && end != nullptr && *end == '\0' && std::isfinite(value);
}

// The wrapper's property dispid read with the two chainages (the prefixes left to their defaults); false
// when the wrapper leaves the result unwritten.
bool volumeOf(IDispatch* wrapper, DISPID dispid, double ch1, double ch2, double& value) {
  VARIANT args[2];
  VariantInit(&args[0]);
  VariantInit(&args[1]);
  args[0].vt = args[1].vt = VT_R8;
  args[0].dblVal = ch2;  // arguments arrive last first
  args[1].dblVal = ch1;
  DISPPARAMS params{args, nullptr, 2, 0};
  VARIANT result;
  VariantInit(&result);
  if (FAILED(wrapper->Invoke(dispid, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &params, &result, nullptr, nullptr)) ||
      result.vt != VT_R8)
    return false;
  value = result.dblVal;
  return true;
}

int volumes(ZqhostContext& ctx, const std::vector<std::string>& args) {
  if (!zqhostOperands("volumes", args, {"FILE", "HANDLE", "CH1", "CH2"})) return 2;
  double ch1 = 0, ch2 = 0;
  if (!chainageOf(args[2], ch1)) return zqhostFail("not a chainage: " + args[2]);
  if (!chainageOf(args[3], ch2)) return zqhostFail("not a chainage: " + args[3]);
  HostSession session(ctx);
  if (!session.start()) return zqhostFail(session.error());
  std::string why;
  ZqhostDrawing drawing;
  if (!drawing.read(args[0], why)) return zqhostFail(why);
  AcDbDatabase& db = drawing.db();
  AcDbObjectId id;
  if (!zqhostObjectOfHandle(db, args[1], id, why)) return zqhostFail(why);

  AcDbObjectId dataId;
  bool section = false;
  AcDbObject* obj = nullptr;
  if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) == Acad::eOk) {
    if (const TELKXSection* xs = TELKXSection::cast(obj)) section = true, dataId = xs->getCrossObjectId();
    else if (TELKXSecData::cast(obj) != nullptr) dataId = id;
    obj->close();
  }
  // A section read from DXF has no data object: DXF keeps only its host base class's data.
  if (dataId.isNull() && section)
    return zqhostFail("the cross section with handle " + args[1] +
                      " has no cross-section data (a section read from DXF does not keep it)");
  if (dataId.isNull()) return zqhostFail("the object with handle " + args[1] + " is no cross section");
  // The wrapper leaves its result unwritten for a chainage the data lacks: say so instead of a volume.
  TELKXSecData* data = nullptr;
  if (acdbOpenObject(data, dataId, AcDb::kForRead) != Acad::eOk)
    return zqhostFail("the cross-section data of handle " + args[1] + " does not open");
  const bool known = data->getChainageIndex(ch1) >= 0 && data->getChainageIndex(ch2) >= 0;
  data->close();
  if (!known) return zqhostFail("chainage " + args[2] + " or " + args[3] + " is not in the cross-section data");

  Registration calculator;
  Ref<IUnknown> wrapper;
  Ref<IDispatch> dispatch;
  if (FAILED(AcAxGetIUnknownOfObject(&wrapper.p, dataId, nullptr)) || wrapper.p == nullptr ||
      FAILED(wrapper.p->QueryInterface(IID_IDispatch, dispatch.out())))
    return zqhostFail("the cross-section data of handle " + args[1] + " has no automation wrapper");
  VARIANT name;
  VariantInit(&name);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  std::string dataName;
  if (SUCCEEDED(dispatch.p->Invoke(1, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &name, nullptr, nullptr)) &&
      name.vt == VT_BSTR)
    dataName = winstub::wideToUtf8(name.bstrVal ? name.bstrVal : L"");
  VariantClear(&name);

  double cut = 0, fill = 0;
  if (!volumeOf(dispatch.p, 6, ch1, ch2, cut) || !volumeOf(dispatch.p, 7, ch1, ch2, fill))
    return zqhostFail("no volumes between chainages " + args[2] + " and " + args[3] + " of \"" + dataName + "\"");
  std::printf("Volumes of \"%s\" between chainages %g and %g (existing E, design D)\n", dataName.c_str(), ch1, ch2);
  std::printf("cut\t%.3f\nfill\t%.3f\n", cut, fill);
  return 0;
}

const ZqhostCommand kVolumes("volumes",
                             "FILE HANDLE CH1 CH2: the cut and fill between two chainages of a section's data, "
                             "through its wrapper, from the driver's stand-in calculator",
                             &volumes);
}  // namespace
