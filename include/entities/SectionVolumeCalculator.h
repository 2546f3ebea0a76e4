#pragma once
// The suite's outside volume calculator, created by class id. Its computeVolumes member is the twentieth
// entry of the function table counting QueryInterface as the first: the three IUnknown members and sixteen
// members the system does not call stand before it. Every argument is passed by address; the point arrays
// are flat, x, y, z, offset per point. status 0 after the call means success; r5 is the cut volume and r6
// the fill volume.
#include "com/Unknown.h"

struct ISectionVolumeCalculator : IUnknown {
  // Members 3 to 18 of the table, not called by the system.
  STDMETHOD(reserved3)() PURE;
  STDMETHOD(reserved4)() PURE;
  STDMETHOD(reserved5)() PURE;
  STDMETHOD(reserved6)() PURE;
  STDMETHOD(reserved7)() PURE;
  STDMETHOD(reserved8)() PURE;
  STDMETHOD(reserved9)() PURE;
  STDMETHOD(reserved10)() PURE;
  STDMETHOD(reserved11)() PURE;
  STDMETHOD(reserved12)() PURE;
  STDMETHOD(reserved13)() PURE;
  STDMETHOD(reserved14)() PURE;
  STDMETHOD(reserved15)() PURE;
  STDMETHOD(reserved16)() PURE;
  STDMETHOD(reserved17)() PURE;
  STDMETHOD(reserved18)() PURE;
  // Member 19.
  STDMETHOD(computeVolumes)
  (double* existing1, int* existingCount1, double* proposed1, int* proposedCount1, double* chainage1, double* level1,
   double* existing2, int* existingCount2, double* proposed2, int* proposedCount2, double* chainage2, double* level2,
   double* r1, double* r2, double* r3, double* r4, double* r5, double* r6, int* status) PURE;
};
COM_DECLARE_IID(ISectionVolumeCalculator, "{DF677C32-03B9-11D3-BD94-00A0247A7DB2}")
inline constexpr CLSID CLSID_SectionVolumeCalculator = makeGuid("{DF677C33-03B9-11D3-BD94-00A0247A7DB2}");
// The slot of computeVolumes, counting QueryInterface as 0.
inline constexpr int kComputeVolumesSlot = 19;
