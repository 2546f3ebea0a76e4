// A small drawing for every filed class: one object of the class and what it refers to, built as in the
// golden drawing of the tapes (GoldenObjects.cpp), written as DXF text and as a container in every save
// version, against tests/data/drawings/classes/<class>-<version>.{dxf,sdwg,sdwg.txt}. A class added later
// gets a drawing of its own, so no other drawing's handles move.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "DrawingGoldens.h"
#include "DrawingRoundTrip.h"
#include "GoldenObjects.h"

namespace {

struct ClassDrawingCase {
  std::string name;
  std::string file;    // the golden files' class part
  std::string object;  // the GoldenDrawing object
  AcDb::AcDbDwgVersion version;
};

std::vector<ClassDrawingCase> classDrawingCases() {
  // {file, object}: the tape table's names (test_tapes.cpp) for the classes a drawing holds.
  const std::pair<const char*, const char*> classes[] = {
      {"TELKData", "TELKData"},
      {"ZQAcSystemVars", "ZQAcSystemVars"},
      {"ZQAcDpfData", "ZQAcDpfData"},
      {"TELKUndo", "TELKUndo"},
      {"TELKString", "TELKString"},
      {"LayerRecord", "Layer"},
      {"LinetypeRecord", "Linetype"},
      {"TextStyleRecord", "TextStyle"},
      {"BlockTableRecord", "BlockTableRecord"},
      {"Xrecord", "Xrecord"},
      {"Dictionary", "Dictionary"},
      {"TELKTriangle", "TELKTriangle"},
      {"TELKHatch", "TELKHatch"},
      {"TELKMacro", "TELKMacro"},
      {"TELKQVAlign", "TELKQVAlign"},
      {"TELKQVExist", "TELKQVExist"},
      {"TELKXSecData", "TELKXSecData"},
      {"TELKXSectionStyle", "TELKXSectionStyle"},
      {"TELKXSection", "TELKXSection"},
      {"TELKRaster", "TELKRaster"},
      {"Line", "Line"},
      {"Arc", "Arc"},
      {"Circle", "Circle"},
      {"Polyline", "Polyline"},
      {"Polyline3d", "Polyline3d"},
      {"Spline", "Spline"},
      {"Hatch", "Hatch"},
      {"BlockReference", "BlockReference"},
      {"Text", "Text"},
      {"Solid", "Solid"},
      {"Face", "Face"},
      {"RasterImage", "RasterImage"},
      {"MInsertBlock", "MInsertBlock"},
  };
  std::vector<ClassDrawingCase> cases;
  for (const auto& [file, object] : classes)
    for (AcDb::AcDbDwgVersion v : {AcDb::kDHL_1014, AcDb::kDHL_1015, AcDb::kDHL_1800, AcDb::kDHL_1021}) {
      ClassDrawingCase c{file, file, object, v};
      c.name.append(" v").append(std::to_string(static_cast<int>(v)));
      cases.push_back(std::move(c));
    }
  return cases;
}

class SmallDrawings : public ::testing::TestWithParam<ClassDrawingCase> {};

// The drawing's DXF text and container bytes against the goldens; the container read back writes the
// same bytes again.
TEST_P(SmallDrawings, MatchTheGoldenFiles) {
  const ClassDrawingCase& c = GetParam();
  GoldenDrawing drawing(c.object);
  ASSERT_FALSE(drawing.id(c.object).isNull()) << c.object;
  const std::string golden = "classes/" + c.file + "-" + std::to_string(static_cast<int>(c.version));

  const zqtest::RoundTrip dxf = zqtest::roundTrip(drawing.db(), zqtest::DrawingFormat::kDxf, c.version);
  ASSERT_EQ(dxf.status, Acad::eOk) << dxf.why;
  drawinggoldens::expectGoldenText(dxf.bytes, golden + ".dxf", golden + ".dxf");

  const zqtest::RoundTrip sdwg = zqtest::roundTrip(drawing.db(), zqtest::DrawingFormat::kSdwg, c.version);
  ASSERT_EQ(sdwg.status, Acad::eOk) << sdwg.why;
  drawinggoldens::expectGoldenBytes(sdwg.bytes, golden + ".sdwg", golden + ".sdwg");
  const zqtest::RoundTrip again = zqtest::roundTrip(sdwg.back.get(), zqtest::DrawingFormat::kSdwg, c.version);
  ASSERT_EQ(again.status, Acad::eOk) << again.why;
  EXPECT_TRUE(again.bytes == sdwg.bytes) << golden << ".sdwg read back writes other bytes";
}

INSTANTIATE_TEST_SUITE_P(Classes, SmallDrawings, ::testing::ValuesIn(classDrawingCases()), zqtest::caseNames);

}  // namespace
