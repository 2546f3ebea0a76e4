#pragma once
// An object holding a list of result buffers (DXF groups).
//
// Stand-in rules: rbChain answers a copy the caller frees with acutRelRb. setFromRbChain refuses (eInvalidResBuf) a
// buffer whose type is not a group code, and keeps the list unchanged. Binary chunks are at most 32767
// bytes, as in a result buffer.
#include <vector>

#include "db/AcDbDxfValue.h"
#include "db/AcDbObject.h"

class ZQ_EXPORT AcDbXrecord : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbXrecord);
  AcDbXrecord();
  ~AcDbXrecord() override;

  Acad::ErrorStatus rbChain(resbuf*& head, AcDbDatabase* auxDb = nullptr) const;
  Acad::ErrorStatus setFromRbChain(const resbuf& head, AcDbDatabase* auxDb = nullptr);
  const std::vector<AcDbDxfValue>& items() const { return items_; }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  struct Layout;  // the filed layout, in the .cpp
  std::vector<AcDbDxfValue> items_;
};
