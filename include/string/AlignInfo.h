#pragma once
// The alignment-information collections of the design suite as this system sees them, declared once for the
// automation module and the test fakes: the record each collection receives, the object whose fields the
// automation module fills before asking it to build itself, and the point conversion a vertical collection
// owns. The collections themselves belong to the suite; the system creates them, fills them and hands them out.
//
// The 32-bit offsets of the suite's object are checked where pointers are 4 bytes; elsewhere the pointer
// slots take their own size and only the field order holds.
#include <cstddef>
#include <cstdint>

#include "ArrayClass.h"
#include "com/Dispatch.h"
#include "ge/AcGePoint2d.h"

// One geometry element as a collection receives it (224 bytes, natural alignment).
struct AlignInfoRecord {
  static constexpr double kNoRadius = 999999.9;

  std::int32_t type = 0;  // 0 straight, 1 transition, 2 arc, 3 gradient, 4 vertical curve
  alignas(8) double startPoint[3] = {};
  double endPoint[3] = {};
  double startChainage = 0.0;
  double endChainage = 0.0;
  double startBearing = 0.0;  // a grade for vertical elements
  double endBearing = 0.0;
  double startRadius = 0.0;  // 999999.9 for none; the vertical-curve radius for vertical elements
  double endRadius = 0.0;
  char startCode[5] = {};  // up to four characters, always terminated
  char endCode[5] = {};
  // Derived from the fields above at every assignment: x, y, z, chainage, bearing, radius of each end.
  double startBlock[6] = {};
  double endBlock[6] = {};
  double value = 0.0;  // the element's value (horizontal records of a string only)

  AlignInfoRecord() = default;
  AlignInfoRecord(const AlignInfoRecord& other) { *this = other; }
  // Copies the type, the twelve doubles, both codes (as terminated texts) and the value, then writes both
  // blocks from the copied fields, so the blocks always agree with the first part.
  AlignInfoRecord& operator=(const AlignInfoRecord& other);
  // Writes the two blocks from the start and end fields.
  void fillBlocks();
  // Sets a code field from a text, cut to four characters.
  static void setCode(char (&field)[5], const char* text);
};
static_assert(sizeof(AlignInfoRecord) == 224);
static_assert(offsetof(AlignInfoRecord, startPoint) == 8);
static_assert(offsetof(AlignInfoRecord, startChainage) == 56);
static_assert(offsetof(AlignInfoRecord, startRadius) == 88);
static_assert(offsetof(AlignInfoRecord, startCode) == 104);
static_assert(offsetof(AlignInfoRecord, endCode) == 109);
static_assert(offsetof(AlignInfoRecord, startBlock) == 120);
static_assert(offsetof(AlignInfoRecord, endBlock) == 168);
static_assert(offsetof(AlignInfoRecord, value) == 216);

using AlignInfoRecords = ArrayPtrClass<AlignInfoRecord>;

inline AlignInfoRecord& AlignInfoRecord::operator=(const AlignInfoRecord& other) {
  if (this == &other) return *this;
  type = other.type;
  for (int k = 0; k < 3; ++k) {
    startPoint[k] = other.startPoint[k];
    endPoint[k] = other.endPoint[k];
  }
  startChainage = other.startChainage;
  endChainage = other.endChainage;
  startBearing = other.startBearing;
  endBearing = other.endBearing;
  startRadius = other.startRadius;
  endRadius = other.endRadius;
  setCode(startCode, other.startCode);
  setCode(endCode, other.endCode);
  value = other.value;
  fillBlocks();
  return *this;
}

inline void AlignInfoRecord::fillBlocks() {
  const double start[6] = {startPoint[0], startPoint[1], startPoint[2], startChainage, startBearing, startRadius};
  const double end[6] = {endPoint[0], endPoint[1], endPoint[2], endChainage, endBearing, endRadius};
  for (int k = 0; k < 6; ++k) {
    startBlock[k] = start[k];
    endBlock[k] = end[k];
  }
}

inline void AlignInfoRecord::setCode(char (&field)[5], const char* text) {
  int n = 0;
  if (text != nullptr)
    for (; n < 4 && text[n] != '\0'; ++n) field[n] = text[n];
  for (; n < 5; ++n) field[n] = '\0';
}

// A point conversion between a profile's world terms (chainage, level) and its frame's drawing coordinates.
// Its owner deletes it through the virtual destructor; the system itself calls neither mapping.
class CConversionClass {
 public:
  virtual ~CConversionClass() = default;
  virtual void worldToScreen(double& x, double& y) = 0;
  virtual void screenToWorld(double& x, double& y) = 0;
};

// The two collections: created by class id, asked for their own interface.
inline constexpr CLSID CLSID_HorizAlignInfoCollection = makeGuid("{BD0DBF76-0233-11D3-BD90-00A0247A7DB2}");
inline constexpr IID IID_HorizAlignInfoCollection = makeGuid("{63EB5B68-5A25-11D3-BDD8-00A0247A7DB2}");
inline constexpr CLSID CLSID_VertAlignInfoCollection = makeGuid("{BD0DBF88-0233-11D3-BD90-00A0247A7DB2}");
inline constexpr IID IID_VertAlignInfoCollection = makeGuid("{63EB5B65-5A25-11D3-BDD8-00A0247A7DB2}");

// The head of the suite's object: the interface handed out (its table at offset 0) and one field of the
// suite's own.
struct AlignInfoCollectionHead : IDispatch {
  std::int32_t suiteWord = 0;

 protected:
  ~AlignInfoCollectionHead() = default;
};

// The second function table of the suite's object (offset 8): its first entry builds the collection from
// the fields filled in; the result is not used.
struct AlignInfoBuild {
  virtual HRESULT STDMETHODCALLTYPE build() = 0;

 protected:
  ~AlignInfoBuild() = default;
};

// The suite's object behind the interface pointer a creation answers. What is handed over at records,
// vips and curveLengths is freed right after build() returns, so the collection copies what it keeps; the
// conversion object belongs to the collection.
struct AlignInfoCollection : AlignInfoCollectionHead, AlignInfoBuild {
  AlignInfoRecords* records = nullptr;  // string wrapper (both), design profile (horizontal)
  std::byte suiteFields[24] = {};
  // The design profile's frame (vertical collection).
  alignas(8) double originX = 0.0;
  double originY = 0.0;
  double datum = 0.0;
  double verticalScale = 0.0;
  std::byte suiteFields2[8] = {};
  AcGePoint2d* vips = nullptr;     // (chainage, level) of each VIP
  double* curveLengths = nullptr;  // one per VIP
  std::int32_t vipCount = 0;
  CConversionClass* conversion = nullptr;

  // The suite's object behind an interface pointer of either collection.
  static AlignInfoCollection* of(void* collectionInterface) {
    return static_cast<AlignInfoCollection*>(static_cast<AlignInfoCollectionHead*>(collectionInterface));
  }

 protected:
  ~AlignInfoCollection() = default;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(AlignInfoCollection, records) == 12);
static_assert(offsetof(AlignInfoCollection, originX) == 40);
static_assert(offsetof(AlignInfoCollection, verticalScale) == 64);
static_assert(offsetof(AlignInfoCollection, vips) == 80);
static_assert(offsetof(AlignInfoCollection, curveLengths) == 84);
static_assert(offsetof(AlignInfoCollection, vipCount) == 88);
static_assert(offsetof(AlignInfoCollection, conversion) == 92);
#endif
