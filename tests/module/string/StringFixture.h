#pragma once
// A host with the object module's classes registered, one document whose drawing is the working one, and a
// string that carries every feature: three segments (plain, macro-styled with breaks of both kinds, hatched),
// two text groups, two symbol groups with their blocks, pips and points at both level markers.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CTELKARXDatabaseInfo.h"
#include "HostFixture.h"
#include "ModuleDrawingFixture.h"
#include "TELKString.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "ed/AcApDocManager.h"

// The folder tests write their files to.
std::string stringTestOutput();
std::wstring wideOf(const std::string& s);

// The ids a full string refers to, made in the drawing by addStyleTables.
struct StringRefs {
  AcDbObjectId kerb, fence, hatchStyle;  // two linetypes and a hatch style's stand-in object
  AcDbObjectId textStyle;
  AcDbObjectId treeBlock, pitBlock;
};
StringRefs addStyleTables(AcDbDatabase* db);

// A string carrying every feature (ids from refs; null refs give null ids).
std::unique_ptr<TELKString> makeFullString(const StringRefs& refs);
// Appends str to model space and closes it; answers its id.
AcDbObjectId addToModelSpace(AcDbDatabase* db, TELKString* str);

// b files the same items as a (the file filer's whole record), and a read left b's current segment after
// its last.
void expectSameStringData(const TELKString& a, const TELKString& b);
class StringTest : public zqtest::ModuleDrawingTest {
 protected:
  void SetUp() override;

  // Writes str through a DWG filer of that type and version and reads it into out.
  static Acad::ErrorStatus dwgRoundTrip(const TELKString& str, TELKString& out, AcDb::AcDbDwgVersion ver,
                                        AcDb::FilerType type = AcDb::kFileFiler);
  static Acad::ErrorStatus dxfRoundTrip(const TELKString& str, TELKString& out, AcDb::AcDbDwgVersion ver,
                                        AcDb::FilerType type = AcDb::kFileFiler);

  StringRefs refs_;
};
