#pragma once
// The host's application-services object: which product is running and which drawing is the working one.
#include "adesk/adesk.h"
#include "rx/AcadAppInfo.h"

class AcDbDatabase;

class ZQ_EXPORT AcDbHostApplicationServices {
 public:
  virtual ~AcDbHostApplicationServices() = default;
  virtual AcadApp::ProdIdCode prodcode() { return prodcode_; }
  void setProdcode(AcadApp::ProdIdCode code) { prodcode_ = code; }
  AcDbDatabase* workingDatabase() const { return working_; }
  void setWorkingDatabase(AcDbDatabase* db) { working_ = db; }

 private:
  AcadApp::ProdIdCode prodcode_ = AcadApp::kProd_ACAD;
  AcDbDatabase* working_ = nullptr;
};

ZQ_EXPORT AcDbHostApplicationServices* acdbHostApplicationServices();
