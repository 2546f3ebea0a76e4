#pragma once
// The cross-section surfaces object of the design suite as this system sees them, declared once for the
// automation module and the test fakes: the volume callback it holds, the records and points it receives,
// and the object whose fields the automation module fills before asking it to take them. The object
// itself belongs to the suite; the system creates it, fills it and hands it out.
//
// The 32-bit offsets of the suite's object and records are checked where pointers are 4 bytes; elsewhere
// the pointer slots take their own size and only the field order holds.
#include <cstddef>
#include <cstdint>

#include "ArrayClass.h"
#include "com/Dispatch.h"

// The volume callback a surfaces object holds: it asks the side that built it for the cut and fill between
// two chainages (r3 the cut, r4 the fill). The object reads the fields after the table pointer as its own;
// this system sets them to 0 and writes them nowhere else. The object holds the callback by address only,
// with no reference on whatever stands behind it.
class CCrossVolumeCalculator {
 public:
  virtual void calcVolumes(double station1, double station2, char existing, char proposed, double& r1, double& r2,
                           double& r3, double& r4) = 0;

 protected:
  CCrossVolumeCalculator() = default;
  ~CCrossVolumeCalculator() = default;

 private:
  // Read by the surfaces object only.
  [[maybe_unused]] double stations_[2] = {0.0, 0.0};
  [[maybe_unused]] char prefixes_[2] = {0, 0};
  [[maybe_unused]] double results_[4] = {0.0, 0.0, 0.0, 0.0};
};

// One point of a surface: the drawing position, w the point's offset across the section, and the first four
// characters of its label, always terminated. Bytes 37 to 39 are not part of the record.
struct XSectionSurfacePoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double w = 0.0;
  char code[5] = {};
};
static_assert(sizeof(XSectionSurfacePoint) == 40);
static_assert(offsetof(XSectionSurfacePoint, w) == 24);
static_assert(offsetof(XSectionSurfacePoint, code) == 32);

// One surface: a model of the data object (its text cut to 32 characters, its name, its prefix) and that
// model's points at the chainage, in order. Byte 67 is not part of the record.
struct XSectionSurfaceRecord {
  enum { kTextSize = 33, kNameSize = 33 };
  char text[kTextSize] = {};
  char name[kNameSize] = {};
  char prefix = 0;
  char unused = 0;
  ArrayPtrClass<XSectionSurfacePoint> points{0};
};
static_assert(offsetof(XSectionSurfaceRecord, name) == 33);
static_assert(offsetof(XSectionSurfaceRecord, prefix) == 66);
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(offsetof(XSectionSurfaceRecord, points) == 68);
static_assert(sizeof(XSectionSurfaceRecord) == 84);
#endif

using XSectionSurfaceRecords = ArrayPtrClass<XSectionSurfaceRecord>;

// The surfaces class: created by class id (in-process server, in-process handler, local or remote server),
// asked for its own interface.
inline constexpr CLSID CLSID_XSectionSurfaces = makeGuid("{5D2DB933-0C63-11D3-BD96-00A0247A7DB2}");
inline constexpr IID IID_XSectionSurfaces = makeGuid("{5D2DB932-0C63-11D3-BD96-00A0247A7DB2}");
inline constexpr DWORD kXSectionSurfacesContext = 0x17;

// The head of the suite's object: the interface handed out (its table at offset 0) and fields of the
// suite's own.
struct XSectionSurfacesHead : IDispatch {
  std::byte suiteFields[20] = {};

 protected:
  ~XSectionSurfacesHead() = default;
};

// The embedded object of the suite's object (offset 0x18): its first function takes the records once every
// other field is written; the result is not used.
struct XSectionSurfacesTake {
  virtual HRESULT STDMETHODCALLTYPE take() = 0;

 protected:
  ~XSectionSurfacesTake() = default;
};

// The suite's object behind the interface pointer a creation answers. The records are valid only during
// take(): the object copies what it keeps. The callback is held by address. Where pointers are 4 bytes:
//
//   0x00 interface table   0x04 suite's own      0x18 take() table   0x20 station   0x28 previous
//   0x30 next              0x38 records          0x3C suite's own    0x50 deflection
//   0x58 suite's own       0x5C calculator
struct XSectionSurfaces : XSectionSurfacesHead, XSectionSurfacesTake {
  alignas(8) double station = 0.0;
  double previous = 0.0;  // the chainage before the station in the data object, 0 when there is none
  double next = 0.0;      // the chainage after it, 0 when there is none
  XSectionSurfaceRecords* records = nullptr;
  std::byte suiteFields2[20] = {};
  alignas(8) double deflection = 0.0;
  std::byte suiteFields3[4] = {};
  CCrossVolumeCalculator* calculator = nullptr;

  // The suite's object behind an interface pointer of the class.
  static XSectionSurfaces* of(void* surfacesInterface) {
    return static_cast<XSectionSurfaces*>(static_cast<XSectionSurfacesHead*>(surfacesInterface));
  }

 protected:
  ~XSectionSurfaces() = default;
};
#if UINTPTR_MAX == 0xFFFFFFFFu
static_assert(sizeof(XSectionSurfacesHead) == 0x18);
static_assert(offsetof(XSectionSurfaces, station) == 0x20);
static_assert(offsetof(XSectionSurfaces, previous) == 0x28);
static_assert(offsetof(XSectionSurfaces, next) == 0x30);
static_assert(offsetof(XSectionSurfaces, records) == 0x38);
static_assert(offsetof(XSectionSurfaces, deflection) == 0x50);
static_assert(offsetof(XSectionSurfaces, calculator) == 0x5C);
#endif
