// Cut and fill between two chainages through the suite's outside volume calculator.
#include <vector>

#include "SectionVolumeCalculator.h"
#include "TELKXSecData.h"
#include "com/Activation.h"

namespace {

// Marks a level that was not found: a side whose proposed model has no centre-line point passes
// this value on to the calculator.
constexpr double kNoLevel = -999.0;
constexpr double kCentreLine = 1e-10;

// Packs each point as four doubles x, y, z, offset, so two points add eight values; the counts
// below divide by 4 to get the points back.
void appendFlat(std::vector<double>& out, const TELKXSecData::XSec& list) {
  for (int k = 0; k < list.length(); ++k) {
    const XSecPoint& p = *list.data[k];
    out.insert(out.end(), {p.point.x, p.point.y, p.point.z, p.offset});
  }
}

// The z of the last centre-line point of list (offset within 1e-10 of 0), or level unchanged.
void centreLineLevel(const TELKXSecData::XSec& list, double& level) {
  for (int k = 0; k < list.length(); ++k) {
    const XSecPoint& p = *list.data[k];
    if (p.offset > -kCentreLine && p.offset < kCentreLine) level = p.point.z;
  }
}

}  // namespace

int TELKXSecData::getVolumes(double chainage1, double chainage2, char existingPrefix, char proposedPrefix, double& r1,
                             double& r2, double& r3, double& r4, double& r5, double& r6) const {
  // The calculator gets the lower chainage as its first section.
  if (chainage2 < chainage1) std::swap(chainage1, chainage2);
  int status = 1;
  double level1 = kNoLevel;
  double level2 = kNoLevel;
  std::vector<double> existing1, proposed1, existing2, proposed2;

  const Chainages* at1 = findChainage(chainage1);
  const Chainages* at2 = findChainage(chainage2);
  // A chainage the run lacks ends the call with 0 and leaves r1 to r6 as the caller set them.
  if (at1 == nullptr || at2 == nullptr) return 0;

  static const XSec kNone;
  for (int i = 0; i < models.length(); ++i) {
    const char prefix = models.data[i]->prefix;
    // A chainage that holds fewer lists than there are models reads the missing ones as empty.
    const XSec& list1 = i < at1->models.length() ? *at1->models.data[i] : kNone;
    const XSec& list2 = i < at2->models.length() ? *at2->models.data[i] : kNone;
    // The levels come from the first proposed model that gives the first chainage a centre-line
    // point; until one does, each proposed model tries again.
    if (level1 == kNoLevel && prefix == proposedPrefix) {
      centreLineLevel(list1, level1);
      centreLineLevel(list2, level2);
    }
    // When both prefixes are equal, a model counts as existing only.
    if (prefix == existingPrefix) {
      appendFlat(existing1, list1);
      appendFlat(existing2, list2);
    } else if (prefix == proposedPrefix) {
      appendFlat(proposed1, list1);
      appendFlat(proposed2, list2);
    }
  }
  int existingCount1 = static_cast<int>(existing1.size() / 4);
  int proposedCount1 = static_cast<int>(proposed1.size() / 4);
  int existingCount2 = static_cast<int>(existing2.size() / 4);
  int proposedCount2 = static_cast<int>(proposed2.size() / 4);

  void* made = nullptr;
  const HRESULT hr = CoCreateInstance(CLSID_SectionVolumeCalculator, nullptr,
                                      CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                      IID_ISectionVolumeCalculator, &made);
  auto* calculator = static_cast<ISectionVolumeCalculator*>(made);
  // Zero points on either side at either chainage sets all six results to 0 and returns 0, as does
  // a calculator that can't be made.
  if (FAILED(hr) || calculator == nullptr || existingCount1 == 0 || proposedCount1 == 0 || existingCount2 == 0 ||
      proposedCount2 == 0) {
    if (calculator != nullptr) calculator->Release();
    r1 = r2 = r3 = r4 = r5 = r6 = 0.0;
    return 0;
  }
  calculator->computeVolumes(existing1.data(), &existingCount1, proposed1.data(), &proposedCount1, &chainage1, &level1,
                             existing2.data(), &existingCount2, proposed2.data(), &proposedCount2, &chainage2, &level2,
                             &r1, &r2, &r3, &r4, &r5, &r6, &status);
  calculator->Release();
  // The calculator reports success as status 0, which becomes a return of 1.
  return status == 0 ? 1 : 0;
}
