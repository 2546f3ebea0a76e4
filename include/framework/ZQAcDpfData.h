#pragma once
// An opaque block of bytes the suite's other modules keep in a drawing. DWG carries the bytes; DXF does not.
#include "db/AcDbObject.h"

class ZQAcDpfData : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(ZQAcDpfData);
  ZQAcDpfData() = default;
  ~ZQAcDpfData() override;

  // Keeps a copy of the bytes (none when length is 0).
  void setData(unsigned long length, unsigned char* bytes);
  // Hands out the object's own block, not a copy.
  void getData(unsigned long& length, unsigned char*& bytes) const;
  // Whether obj is a data object with a block, which a DXF record does not carry (the save warns of it).
  static bool holdsBlock(const AcDbObject* obj);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  Adesk::UInt32 length = 0;
  unsigned char* data = nullptr;

  // The filed layout, described once for the four filers (framework/filing).
  template <class F, class Self>
  static void fields(F& f, Self& self);

 private:
  void release();
  template <class In>
  Acad::ErrorStatus readFrom(In in);
};
