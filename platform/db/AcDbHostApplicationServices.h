#pragma once
// The host's application-services object: which product is running, and (later) file search.
#include "adesk/adesk.h"
#include "rx/AcadAppInfo.h"

class ZQ_EXPORT AcDbHostApplicationServices {
 public:
  virtual ~AcDbHostApplicationServices() = default;
  virtual AcadApp::ProdIdCode prodcode() { return prodcode_; }
  void setProdcode(AcadApp::ProdIdCode code) { prodcode_ = code; }

 private:
  AcadApp::ProdIdCode prodcode_ = AcadApp::kProd_ACAD;
};

ZQ_EXPORT AcDbHostApplicationServices* acdbHostApplicationServices();
