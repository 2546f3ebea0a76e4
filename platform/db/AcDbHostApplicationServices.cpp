/*
 * Returns one shared services object, created on the first call.
 */
#include "db/AcDbHostApplicationServices.h"

AcDbHostApplicationServices* acdbHostApplicationServices() {
  static AcDbHostApplicationServices services;
  return &services;
}
