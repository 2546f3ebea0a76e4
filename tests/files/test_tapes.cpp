// The items each class files through the undo, copy and file filers and the DXF groups it writes, in
// versions 21 and 27, against tests/data/tapes/<class>-<filer>-<version>.txt.
#include <gtest/gtest.h>

#include <functional>

#include "GoldenObjects.h"
#include "GoldenText.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"

namespace {

std::string tapesFolder() { return std::string(ZQ_GOLDEN_DATA) + "/tapes"; }

// Which part of the object is filed: the whole record, or the part of one base class.
enum class Part { kWhole, kTELKBase, kEntity, kObject };

// The file part and the drawing object can differ: "EntityCommon" files only the AcDbEntity part
// of the "Entity" object, and "ObjectCommon" files only the AcDbObject part of "Xrecord".
struct TapeCase {
  const char* file;    // the file name's class part
  const char* object;  // the GoldenDrawing object
  Part part;
};

// Lets gtest print a case by its file part in failure messages.
std::ostream& operator<<(std::ostream& os, const TapeCase& c) { return os << c.file; }

// Each base part is filed by a qualified call, which skips virtual dispatch so only that class's
// fields and its own bases reach the filer. kTELKBase casts through GoldenTELKEntity first, so its
// object must really be one for the pointer to land on its TELKBase part. eNotApplicable is
// reached only for a Part value outside the enum.
Acad::ErrorStatus dwgOut(const AcDbObject* obj, Part part, AcDbDwgFiler* filer) {
  switch (part) {
    case Part::kWhole: return obj->dwgOutFields(filer);
    case Part::kTELKBase:
      return static_cast<const TELKBase*>(static_cast<const GoldenTELKEntity*>(obj))->TELKBase::dwgOutFields(filer);
    case Part::kEntity: return static_cast<const AcDbEntity*>(obj)->AcDbEntity::dwgOutFields(filer);
    case Part::kObject: return obj->AcDbObject::dwgOutFields(filer);
  }
  return Acad::eNotApplicable;
}

// Same choice of part as dwgOut, for the DXF groups.
Acad::ErrorStatus dxfOut(const AcDbObject* obj, Part part, AcDbDxfFiler* filer) {
  switch (part) {
    case Part::kWhole: return obj->dxfOutFields(filer);
    case Part::kTELKBase:
      return static_cast<const TELKBase*>(static_cast<const GoldenTELKEntity*>(obj))->TELKBase::dxfOutFields(filer);
    case Part::kEntity: return static_cast<const AcDbEntity*>(obj)->AcDbEntity::dxfOutFields(filer);
    case Part::kObject: return obj->AcDbObject::dxfOutFields(filer);
  }
  return Acad::eNotApplicable;
}

class Tapes : public ::testing::TestWithParam<TapeCase> {};

TEST_P(Tapes, MatchTheGoldenFiles) {
  const TapeCase& c = GetParam();
  GoldenDrawing drawing;
  const AcDbObjectId id = drawing.id(c.object);
  ASSERT_FALSE(id.isNull()) << c.object;
  struct Filer {
    const char* name;
    AcDb::FilerType type;
  };
  // The version's integer value becomes the version part of each golden file name.
  for (AcDb::AcDbDwgVersion ver : {AcDb::kDHL_1014, AcDb::kDHL_1021}) {
    const std::string v = std::to_string(static_cast<int>(ver));
    for (Filer f :
         {Filer{"undo", AcDb::kUndoFiler}, Filer{"copy", AcDb::kCopyFiler}, Filer{"file", AcDb::kFileFiler}}) {
      AcDbObject* obj = nullptr;
      // The object is closed after every write, so each filer reopens it for read.
      ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
      AcDbTapeDwgFiler tape(f.type, ver);
      // Only the file filer is given the drawing's database; the undo and copy tapes are written
      // without it.
      if (f.type == AcDb::kFileFiler) tape.setHandleDatabase(drawing.db());
      EXPECT_EQ(dwgOut(obj, c.part, &tape), Acad::eOk) << f.name << " " << v;
      obj->close();
      // For example, case TELKBase with the undo filer reads TELKBase-undo-<ver>.txt.
      const std::string path = tapesFolder() + "/" + c.file + "-" + f.name + "-" + v + ".txt";
      const std::string report = golden::compareWithGolden(golden::tapeText(tape), path);
      EXPECT_TRUE(report.empty()) << report;
    }
    AcDbObject* obj = nullptr;
    ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
    // The DXF groups are written once per version by a file-type filer, and it always gets the
    // drawing's database.
    AcDbMemoryDxfFiler dxf(AcDb::kFileFiler, ver);
    dxf.setDatabase(drawing.db());
    EXPECT_EQ(dxfOut(obj, c.part, &dxf), Acad::eOk) << "dxf " << v;
    obj->close();
    // An empty report means the text matched; otherwise the report itself is the failure message.
    const std::string report =
        golden::compareWithGolden(golden::dxfText(dxf), tapesFolder() + "/" + c.file + "-dxf-" + v + ".txt");
    EXPECT_TRUE(report.empty()) << report;
  }
}

// The test names come from the file part, so each file part must be unique and a valid gtest name.
INSTANTIATE_TEST_SUITE_P(
    Classes, Tapes,
    ::testing::Values(
        TapeCase{"TELKBase", "TELKBase", Part::kTELKBase}, TapeCase{"TELKData", "TELKData", Part::kWhole},
        TapeCase{"ZQAcSystemVars", "ZQAcSystemVars", Part::kWhole},
        TapeCase{"ZQAcDpfData", "ZQAcDpfData", Part::kWhole}, TapeCase{"TELKUndo", "TELKUndo", Part::kWhole},
        TapeCase{"TELKString", "TELKString", Part::kWhole}, TapeCase{"EntityCommon", "Entity", Part::kEntity},
        TapeCase{"ObjectCommon", "Xrecord", Part::kObject}, TapeCase{"LayerRecord", "Layer", Part::kWhole},
        TapeCase{"LinetypeRecord", "Linetype", Part::kWhole}, TapeCase{"TextStyleRecord", "TextStyle", Part::kWhole},
        TapeCase{"BlockTableRecord", "BlockTableRecord", Part::kWhole}, TapeCase{"Xrecord", "Xrecord", Part::kWhole},
        TapeCase{"Dictionary", "Dictionary", Part::kWhole}, TapeCase{"TELKTriangle", "TELKTriangle", Part::kWhole},
        TapeCase{"TELKHatch", "TELKHatch", Part::kWhole}, TapeCase{"TELKMacro", "TELKMacro", Part::kWhole},
        TapeCase{"TELKQVAlign", "TELKQVAlign", Part::kWhole}, TapeCase{"TELKQVExist", "TELKQVExist", Part::kWhole},
        TapeCase{"TELKXSecData", "TELKXSecData", Part::kWhole},
        TapeCase{"TELKXSectionStyle", "TELKXSectionStyle", Part::kWhole},
        TapeCase{"TELKXSection", "TELKXSection", Part::kWhole}, TapeCase{"TELKRaster", "TELKRaster", Part::kWhole},
        TapeCase{"Line", "Line", Part::kWhole}, TapeCase{"Arc", "Arc", Part::kWhole},
        TapeCase{"Circle", "Circle", Part::kWhole}, TapeCase{"Polyline", "Polyline", Part::kWhole},
        TapeCase{"Polyline3d", "Polyline3d", Part::kWhole}, TapeCase{"Spline", "Spline", Part::kWhole},
        TapeCase{"Hatch", "Hatch", Part::kWhole}, TapeCase{"BlockReference", "BlockReference", Part::kWhole},
        TapeCase{"Text", "Text", Part::kWhole}, TapeCase{"Solid", "Solid", Part::kWhole},
        TapeCase{"Face", "Face", Part::kWhole}, TapeCase{"RasterImage", "RasterImage", Part::kWhole},
        TapeCase{"MInsertBlock", "MInsertBlock", Part::kWhole}),
    [](const ::testing::TestParamInfo<TapeCase>& info) { return std::string(info.param.file); });

}  // namespace
