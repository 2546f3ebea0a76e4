#pragma once
// Definitions of the database library's own run-time classes. Each is entered in the class dictionary when
// the dictionary is first made (rx/AcRxHostClasses.h), so parents given by name always resolve.
#include "rx/AcRxClass.h"
#include "rx/AcRxHostClasses.h"

// A class with a pseudo-constructor and a DXF record name (null for none).
#define ZQ_DB_CLASS(CLASS, PARENT, DXFNAME)                                                                            \
  static AcRxObject* zq_db_make_##CLASS() { return new CLASS(); }                                                      \
  ACRX_DEFINE_MEMBERS_FULL(CLASS, PARENT, AcDb::kDHL_CURRENT, AcDb::kMReleaseCurrent, 0, &zq_db_make_##CLASS, DXFNAME, \
                           nullptr)                                                                                    \
  ACRX_HOST_CLASS(CLASS)

// A class that cannot be made by name.
#define ZQ_DB_ABSTRACT_CLASS(CLASS, PARENT)                                   \
  ACRX_DEFINE_MEMBERS_FULL(CLASS, PARENT, 0, 0, 0, nullptr, nullptr, nullptr) \
  ACRX_HOST_CLASS(CLASS)
