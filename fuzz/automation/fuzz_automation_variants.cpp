// Fuzzes the automation conversions of VARIANTs holding SAFEARRAYs (VariantInput.h): every conversion must
// answer a value or an error without reading or writing out of range, and a value it answers must convert
// back and again to the same value.
#include <cstring>
#include <vector>

#include "Conversions.h"
#include "VariantInput.h"
#include "ax/AcAxPoint.h"

namespace {

struct Owned {
  // VariantClear in the destructor frees whatever a conversion placed in v, so every round trip
  // releases its array.
  VARIANT v;
  Owned() { VariantInit(&v); }
  ~Owned() { VariantClear(&v); }
};

void check(bool ok) {
  // Traps so the fuzzer records the input as a crash.
  if (!ok) __builtin_trap();
}

// Each conversion that accepts the input must convert back to a VARIANT and then again to an equal
// value.
void containers(const VARIANT& value) {
  double pair[2] = {0, 0};
  if (SUCCEEDED(variantToDoublePair(pair, value))) {
    Owned back;
    double again[2] = {0, 0};
    check(SUCCEEDED(doublePairToVariant(&back.v, pair)) && SUCCEEDED(variantToDoublePair(again, back.v)));
    // memcmp compares bits, so a NaN must come back with the same bits, and -0 and +0 count as
    // different.
    check(std::memcmp(pair, again, sizeof pair) == 0);
  }
  ArrayClass<short> shorts;
  if (SUCCEEDED(variantToShortArray(shorts, value))) {
    Owned back;
    ArrayClass<short> again;
    check(SUCCEEDED(shortArrayToVariant(&back.v, shorts)) && SUCCEEDED(variantToShortArray(again, back.v)));
    check(again.length() == shorts.length());
    for (int i = 0; i < shorts.length(); ++i) check(again[i] == shorts[i]);
  }
  AcArray<int> ints;
  if (SUCCEEDED(variantToIntArray(ints, value))) {
    Owned back;
    AcArray<int> again;
    check(SUCCEEDED(intArrayToVariant(&back.v, ints)) && SUCCEEDED(variantToIntArray(again, back.v)));
    check(again == ints);
  }
}

void points(const VARIANT& value) {
  // A thrown HRESULT is a rejection of the input, not a failure. Only the values a conversion
  // accepts are round-tripped.
  try {
    const std::vector<double> d = acax::doublesOfVariant(value);
    Owned back;
    acax::variantOfDoubles(back.v, d.data(), d.size());
    const std::vector<double> again = acax::doublesOfVariant(back.v);
    check(again.size() == d.size() &&
          (d.empty() || std::memcmp(again.data(), d.data(), d.size() * sizeof(double)) == 0));
  } catch (HRESULT) {
  }
  try {
    AcAxPoint3d p(value);
    Owned back;
    p.setVariant(back.v);
    const AcAxPoint3d q(back.v);
    const double was[3] = {p.x, p.y, p.z}, is[3] = {q.x, q.y, q.z};
    check(std::memcmp(was, is, sizeof was) == 0);
  } catch (HRESULT) {
  }
  try {
    // The 2D point is only constructed, with no round trip checked.
    AcAxPoint2d p(value);
    (void)p;
  } catch (HRESULT) {
  }
  try {
    AcAxPoint3dArray a;
    a.append(value);
    Owned back;
    a.setVariant(back.v);
    AcAxPoint3dArray again;
    again.append(back.v);
    // Only the point count is compared between the two arrays, not the coordinates.
    check(again.length() == a.length());
  } catch (HRESULT) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size) {
  variantfuzz::Input in;
  // Inputs that cannot be built are skipped, and in's destructor frees the array of every built
  // input.
  if (!variantfuzz::build(data, size, in)) return 0;
  containers(in.value);
  points(in.value);
  return 0;
}
