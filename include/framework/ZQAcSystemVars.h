#pragma once
// A drawing's table of numeric drawing variables, kept sorted by id with no two entries of one id:
//   1 drawing scale, 2 paper scale, 3 page width, 4 page height, 0x2001 imperial flag
// The imperial flag is an integer in the low 32 bits of the value's bits (the high half zero).
#include "ArrayClass.h"
#include "db/AcDbObject.h"

struct varval {
  unsigned short id;
  double value;
};

class ZQAcSystemVars : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(ZQAcSystemVars);
  enum : unsigned short { kScale = 1, kPaperScale = 2, kPageWidth = 3, kPageHeight = 4, kImperial = 0x2001 };

  ZQAcSystemVars() = default;
  ZQAcSystemVars(const ZQAcSystemVars& other);
  ZQAcSystemVars& operator=(const ZQAcSystemVars& other);

  int getVariable(unsigned short id, varval& out) const;
  varval* getVariable(unsigned short id);
  void setVariable(varval& v);

  double getScale() const;
  double getPaperScale() const;
  void getPageWidthHeight(double& width, double& height) const;
  int getImperial() const;
  void setScale(double scale);
  void setPaperScale(double scale);
  void setPageWidthHeight(const double& width, const double& height);
  void setImperial(int imperial);
  void empty() { table.clear(); }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  ArrayClass<varval> table;

  // The filed layout, described once for the four filers (framework/filing).
  template <class F, class Self>
  static void fields(F& f, Self& self);

 private:
  int findIndex(unsigned short id) const;
  double valueOf(unsigned short id) const;
  void setValue(unsigned short id, double value);
};
