// What a plain segment draws and what its exploded polyline draws are the same SVG points (segments without
// curve fit: explode hands the last piece over unsmoothed).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "DrawingBuilders.h"
#include "StringFixture.h"
#include "ed/EditCommands.h"
#include "gi/SvgRender.h"

namespace {

using P = AcGePoint3d;

std::vector<std::string> polylinePoints(const std::string& svg) {
  std::vector<std::string> out;
  const std::regex points("<polyline points=\"([^\"]*)\"");
  for (std::sregex_iterator it(svg.begin(), svg.end(), points), end; it != end; ++it) out.push_back((*it)[1]);
  return out;
}

class ExplodeRender : public StringTest {};

TEST_F(ExplodeRender, PlainSegmentsDrawTheSamePointsExploded) {
  auto str = std::make_unique<TELKString>();
  for (P p : {P(0, 0, 10), P(10, 2, 10), P(20, 1, 10), P(30, 5, 10), P(40, 4, 10), P(50, 6, 10)}) str->appendPoint(p);
  str->appendDiscontinuity(3);
  str->startNextStyle();
  for (P p : {P(0, 20, 1), P(15, 25, 2), P(25, 20, 3), P(0, 20, 1)}) str->appendPoint(p);  // a 3-D ring
  str->setColorIndex(3);
  const AcDbObjectId id = addToModelSpace(db_.get(), str.release());
  const gistub::View view = gistub::View::plan();
  const std::string before = svgrender::toSvg(svgrender::regenModelSpace(db_.get(), view), view);
  ASSERT_EQ(edstub::explodeCommand(id), Acad::eOk);
  const std::string after = svgrender::toSvg(svgrender::regenModelSpace(db_.get(), view), view);
  const std::vector<std::string> drawn = polylinePoints(before);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(polylinePoints(after), drawn);
}

}  // namespace
