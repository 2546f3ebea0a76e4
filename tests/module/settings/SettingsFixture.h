#pragma once
// A host with the object module's classes registered and one document whose database is the working one.
#include <gtest/gtest.h>

#include <memory>

#include "CTELKARXDatabaseInfo.h"
#include "ClassList.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "ed/AcApDocManager.h"

class SettingsTest : public zqtest::ModuleDrawingTest {
 protected:
  // Writes obj through a DWG filer of that type and version and reads it into a fresh T.
  template <class T>
  static Acad::ErrorStatus dwgRoundTrip(const T& obj, T& out, AcDb::AcDbDwgVersion ver,
                                        AcDb::FilerType type = AcDb::kFileFiler) {
    AcDbTapeDwgFiler tape(type, ver);
    obj.dwgOutFields(&tape);
    tape.rewind();
    return out.dwgInFields(&tape);
  }
  template <class T>
  static Acad::ErrorStatus dxfRoundTrip(const T& obj, T& out, AcDb::AcDbDwgVersion ver) {
    AcDbMemoryDxfFiler filer(AcDb::kFileFiler, ver);
    obj.dxfOutFields(&filer);
    filer.rewind();
    return out.dxfInFields(&filer);
  }
};
