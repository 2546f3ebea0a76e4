#pragma once
// Handing out the suite's alignment-information collections: the records built from a string's element
// lists or a design profile's geometry text, the design profile's frame for its vertical collection, and
// the point conversion that collection keeps.
#include <functional>

#include "AlignInfo.h"
#include "ArrayClass.h"
#include "TELKQVAlign.h"

class TELKString;
class geoment;

namespace zqalign {

// A design profile's frame mapping, on a snapshot taken from the profile when constructed.
class CQVAConversionClass : public CConversionClass {
 public:
  explicit CQVAConversionClass(const TELKQVAlign& profile);
  ~CQVAConversionClass() override;
  // (chainage, level) to the frame: the chainage through the table, then the frame's direction, datum
  // and scale.
  void worldToScreen(double& x, double& y) override;
  // The way back, without the chainage table.
  void screenToWorld(double& x, double& y) override;

  double datum = 0.0;
  double scale = 0.0;
  double chainage = 0.0;
  AcGePoint2d origin;
  int reversed = 0;
  int baseline = 0;
  ArrayClass<TELKQVAlign::ChainageTable> chainageTable{0};
};

// Appends a record of the element; its value only when withValue.
void appendRecord(AlignInfoRecords& records, const geoment& element, bool withValue);
// The records of a string open for read: its horizontal elements with their values, or its vertical
// elements (value 0). The element lists are rebuilt from the geometry text first.
void recordsOfString(TELKString& string, bool vertical, AlignInfoRecords& records);
// The records of a design profile's horizontal alignment, from its own geometry text.
void recordsOfProfile(TELKQVAlign& profile, AlignInfoRecords& records);

// Creates the collection, then fills a record array, hands it over and asks the collection to build
// itself; *out is its IDispatch, or null when the collection cannot be created (still S_OK, nothing
// filled). The records are freed before the call returns.
HRESULT handOutRecords(REFCLSID clsid, REFIID iid, const std::function<void(AlignInfoRecords&)>& fill, IDispatch** out);
// The design profile's vertical collection: its frame, copies of its VIPs and curve lengths (padded with
// zeros to the VIP count) and, after the build, a new conversion object in place of the one it held.
HRESULT handOutProfileFrame(const TELKQVAlign& profile, IDispatch** out);

}  // namespace zqalign
