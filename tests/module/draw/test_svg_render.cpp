// The SVG render of a small drawing against its golden files, and the driver's render command on bad input.
#include <sys/wait.h>

#include <unistd.h>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <regex>
#include <sstream>

#include "DrawFixture.h"
#include "GoldenText.h"
#include "gi/AcGiShellData.h"
#include "gi/SvgRender.h"

namespace gitest {
// Lets googletest print a View parameter by its name in test names and failure messages instead of
// as raw bytes.
void PrintTo(const View& v, std::ostream* os) { *os << v.name; }
}  // namespace gitest

namespace {

using gistub::View;

// Builds two strings and hands each to add only after all its points, styles, pips, symbols and
// texts are set, so the callback always receives a finished string.
void buildSmallDrawing(AcDbDatabase* db, const DrawRefs& refs, const std::function<AcDbObjectId(TELKString*)>& add) {
  (void)db;
  // A kerb with a gap, a plan-only second segment and pips.
  TELKString* kerb = stringThrough({{0, 0, 10}, {10, 2, 10.5}, {20, 3, -999}, {30, 3, 11}});
  // Index 2 is marked as a discontinuity, which makes the gap in the kerb named in the comment
  // above.
  AcArray<int> breaks;
  breaks.append(2);
  kerb->setDiscontinuities(breaks);
  kerb->setLineColour(1);
  kerb->setLineThickness(AcDb::kLnWt050);
  kerb->startNextStyle();
  // The three appended points run from (30,3) to (40,1), stepping 5 in x and -1 in y each time.
  for (int i = 0; i < 3; ++i) kerb->appendPoint(AcGePoint3d(30 + 5 * i, 3 - i, -998));
  kerb->setLineColour(8);
  kerb->appendPip(AcGePoint3d(5, -1, 0), AcGePoint3d(5, 1, 0));
  TelkText label;
  label.textStyleId = refs.labels;
  label.height = 1.5;
  label.widthFactor = 0.8;
  label.colour = 2;
  // The label text holds '<', '>' and '&', so the golden files also pin down how the render
  // escapes markup characters; the angle is -pi/2 radians.
  kerb->appendText(label, TelkTextElement("KB01 <edge> & 1\xb0", AcGePoint3d(0, 4, 10), -1.5707963267948966));
  add(kerb);
  // A smoothed channel with symbols on the 4 x 1 block.
  TELKString* channel = stringThrough({{0, 20, 9}, {10, 24, 9}, {20, 22, 9}, {30, 26, 9}});
  channel->setCurveFit(0.2);
  channel->setColorIndex(5);
  TelkSymbol pit;
  pit.blockId = refs.oblongBlock;
  pit.size = AcGePoint3d(2, 0, 1);
  pit.colour = 3;
  // The two symbols sit on the channel's second and third vertices and differ only in their second
  // argument.
  channel->appendSymbol(pit, TelkSymbolElement{AcGePoint3d(10, 24, 9), 0.5});
  channel->appendSymbol(pit, TelkSymbolElement{AcGePoint3d(20, 22, 9), 0});
  add(channel);
}

// Parameterised over View, so each view is checked against its own golden file.
class SvgRender : public DrawTest, public ::testing::WithParamInterface<View> {};

TEST_P(SvgRender, SmallDrawingMatchesItsGoldenFile) {
  buildSmallDrawing(db_.get(), refs_, [this](TELKString* s) { return add(s); });
  const View view = GetParam();
  // The same drawing is rendered two ways, streamed and through the kept primitives of
  // regenModelSpace, and the two SVG texts must match byte for byte.
  const std::string svg = svgrender::renderModelSpace(db_.get(), view);
  EXPECT_EQ(svg, svgrender::toSvg(svgrender::regenModelSpace(db_.get(), view), view))
      << "the streamed render writes what the render of the kept primitives writes";
  // Kept in the build's test output too, where ./run test hands every SVG to a real renderer.
  const std::filesystem::path out = std::filesystem::path(TestHost::binFolder()).parent_path() / "test-output" / "draw";
  std::filesystem::create_directories(out);
  EXPECT_TRUE(golden::writeFile((out / ("small-" + view.name + ".svg")).string(), svg));
  // compareWithGolden returns an empty report on a match; any other report is printed as the
  // failure message.
  const std::string report =
      golden::compareWithGolden(svg, std::string(ZQ_GOLDEN_DATA) + "/draw/small-" + view.name + ".svg");
  EXPECT_TRUE(report.empty()) << report;
}

// The name generator takes the view's name, so each instantiated test is labelled by its view.
INSTANTIATE_TEST_SUITE_P(Views, SvgRender, ::testing::Values(View::plan(), View::iso()),
                         [](const auto& info) { return info.param.name; });

// Pins colourOf to a fixed table: index 10 repeats index 1's red, and both 7 and 0 give black
// here.
TEST(SvgColours, FixedTableOfTheIndices) {
  struct Case {
    int index, r, g, b;
  } cases[] = {{1, 255, 0, 0},  {7, 0, 0, 0},      {8, 128, 128, 128}, {10, 255, 0, 0},   {11, 255, 127, 127},
               {12, 204, 0, 0}, {30, 255, 127, 0}, {50, 255, 255, 0},  {250, 51, 51, 51}, {0, 0, 0, 0}};
  for (const Case& c : cases) {
    int rgb[3];
    // colourOf writes red, green and blue into the three ints in that order.
    svgrender::colourOf(c.index, rgb);
    EXPECT_EQ(rgb[0], c.r) << c.index;
    EXPECT_EQ(rgb[1], c.g) << c.index;
    EXPECT_EQ(rgb[2], c.b) << c.index;
  }
}

// Texts: a line break starts the next line one line spacing (5/3 of the height) down the text, an empty
// line draws nothing, and no control character reaches the SVG.
struct TextLinesCase {
  const char* name;
  std::wstring text;
  AcGeVector3d direction;
  std::vector<std::string> lines;  // the text elements' contents, in order
  double stepX, stepY;             // page offset of each line from the one before
};

TEST(SvgTexts, LineBreaksStartNewLinesAndNoControlCharacterIsWritten) {
  const double h = 3;
  // With h = 3, one line spacing is 3 * 5 / 3 = 5 page units.
  const double step = h * 5 / 3;
  // A trailing newline adds no element, and the blank line doubles the step to 10. A tab and \x01
  // each become '?' inside one element, and the text pointing up the page (0,1,0) steps +5 in x
  // and 0 in y.
  const TextLinesCase cases[] = {
      {"trailing_newline", L"Chainage   40.00\n", {1, 0, 0}, {"Chainage   40.00"}, 0, step},
      {"every_break_form", L"A\r\nB\nC\rD", {1, 0, 0}, {"A", "B", "C", "D"}, 0, step},
      {"blank_line_leaves_its_space", L"top\n\nbottom", {1, 0, 0}, {"top", "bottom"}, 0, 2 * step},
      {"other_controls_shown_as_marks", L"a\tb\x01", {1, 0, 0}, {"a?b?"}, 0, 0},
      {"upward_text_steps_right", L"up\nnext", {0, 1, 0}, {"up", "next"}, step, 0},
  };
  for (const TextLinesCase& c : cases) {
    SCOPED_TRACE(c.name);
    gistub::Primitive p;
    p.kind = gistub::Kind::kText;
    p.model = {AcGePoint3d(10, 20, 0)};
    p.text = c.text;
    p.direction = c.direction;
    p.height = h;
    p.widthFactor = 1;
    const View view = View::plan();
    const std::string svg = svgrender::toSvg({p}, view);
    // Only bytes from 0x20 up and newlines may appear anywhere in the SVG, so tabs, carriage
    // returns and other control bytes fail here.
    for (char ch : svg) EXPECT_TRUE(static_cast<unsigned char>(ch) >= 0x20 || ch == '\n') << int(ch);
    // Captures the x, y and content of each text element in document order; content is taken up to
    // the next '<'.
    const std::regex text("<text x=\"([^\"]*)\" y=\"([^\"]*)\"[^>]*>([^<]*)</text>");
    std::vector<std::string> lines;
    std::vector<double> xs, ys;
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
      xs.push_back(std::stod((*it)[1]));
      ys.push_back(std::stod((*it)[2]));
      lines.push_back((*it)[3]);
    }
    EXPECT_EQ(lines, c.lines);
    ASSERT_FALSE(xs.empty());
    EXPECT_NEAR(xs[0], 10, 1e-4);
    // The model point (10,20) is written as (10,-20) because the page's y axis runs down.
    EXPECT_NEAR(ys[0], -20, 1e-4) << "the first line at the text's position (the page's y down)";
    // Each line's offset from the one before must match the case's step in both axes.
    for (std::size_t k = 1; k < xs.size(); ++k) {
      EXPECT_NEAR(xs[k] - xs[k - 1], c.stepX, 1e-3) << k;
      EXPECT_NEAR(ys[k] - ys[k - 1], c.stepY, 1e-3) << k;
    }
  }
}

// Draws one primitive of each kind, those with per-face and per-edge data and texts first, so a primitive
// that reuses another's storage shows any field left over.
struct EveryKind : AcGiDrawable {
  // Draws a filled shell with face and edge data, two texts, two polygons, two polylines and two
  // circles, changing traits between them so fields carried over would show.
  Adesk::Boolean worldDraw(AcGiWorldDraw* mode) override {
    AcGiWorldGeometry& g = mode->geometry();
    const AcGePoint3d square[] = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}};
    // The face list is 13 entries: a 4-vertex outer square (0..3), a count of -3 giving a hole
    // through vertices 4, 5 and 6, then a 3-vertex face on 0, 1 and 2.
    const Adesk::Int32 faces[] = {4, 0, 1, 2, 3, -3, 4, 5, 6, 3, 0, 1, 2};
    // One colour and one visibility per face: the outer face is 3 and visible, the triangle is 5
    // and invisible; the asserts below expect "#00ff00" on the outer face and no "#0000ff"
    // anywhere.
    const short faceColours[] = {3, 5};
    const Adesk::UInt8 faceShown[] = {kAcGiVisible, kAcGiInvisible};
    const short edgeColours[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    AcGiFaceData faceData;
    faceData.setColors(faceColours);
    faceData.setVisibility(faceShown);
    AcGiEdgeData edgeData;
    edgeData.setColors(edgeColours);
    // Fill is set to always for the shell, both texts and the first polygon; it is turned off
    // again before the second polygon.
    mode->subEntityTraits().setFillType(kAcGiFillAlways);
    // Seven vertices and 13 face-list entries, matching the arrays above.
    g.shell(7, square, 13, faces, &edgeData, &faceData);
    AcGiTextStyle style;
    style.setTextSize(2);
    style.setFileName(L"romans");
    // A styled text with an explicit line break and a length of -1.
    g.text(AcGePoint3d(0, 6, 0), AcGeVector3d::kZAxis, AcGeVector3d::kXAxis, L"styled\nlines", -1, false, style);
    // A plain text pointing up the page with height 1.5 and width factor 0.8.
    g.text(AcGePoint3d(0, 9, 0), AcGeVector3d::kZAxis, AcGeVector3d(0, 1, 0), 1.5, 0.8, 0, L"plain");
    g.polygon(3, square);
    mode->subEntityTraits().setFillType(kAcGiFillNever);
    mode->subEntityTraits().setLineWeight(AcDb::kLnWt050);
    // The unfilled triangle (1,1),(2,1),(2,2) drawn at 0.50 mm; it is written as the closed
    // polyline "1,-1 2,-1 2,-2 1,-1" matched below.
    g.polygon(3, square + 4);
    const AcGeVector3d up = AcGeVector3d::kZAxis;
    // A two-point polyline from (4,0) to (4,4), given a normal and 7 as its base marker.
    g.polyline(2, square + 1, &up, 7);
    // Colour 0 applies to both circles and the last polyline; the colour table maps 0 to black.
    mode->subEntityTraits().setColor(0);
    g.circle(AcGePoint3d(10, 10, 0), 2, AcGeVector3d::kZAxis);
    // The second circle's normal lies along x, so it stands edge-on to the plan view.
    g.circle(AcGePoint3d(10, 10, 0), 1, AcGeVector3d::kXAxis);
    g.polyline(3, square);
    return true;
  }
  void viewportDraw(AcGiViewportDraw*) override {}
};

// Copies each primitive at the moment it arrives, because the streaming recorder reuses one
// primitive for all of them.
struct KeepEach : gistub::PrimitiveSink {
  std::vector<gistub::Primitive> taken;
  void take(const gistub::Primitive& p) override { taken.push_back(p); }
};

// A sink is handed each primitive as the log would hold it (one primitive reused for all of them), and the
// SVG of the taken primitives is that of the logged ones.
TEST(SvgStream, EachPrimitiveReachesTheSinkAsTheLogHoldsIt) {
  EveryKind drawable;
  gistub::RecordingDraw logged;
  // The same drawable is drawn twice: once into a recorder that logs, once into a recorder whose
  // sink takes each primitive, which must leave that recorder's log empty.
  drawable.worldDraw(logged.world());
  KeepEach sink;
  gistub::RecordingDraw streamed;
  streamed.sink = &sink;
  drawable.worldDraw(streamed.world());
  EXPECT_TRUE(streamed.log.empty());
  ASSERT_EQ(sink.taken.size(), logged.log.size());
  for (std::size_t i = 0; i < logged.log.size(); ++i) {
    const gistub::Primitive &a = logged.log[i], &b = sink.taken[i];
    SCOPED_TRACE(std::string(gistub::kindName(a.kind)) + " at " + std::to_string(i));
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.points, b.points);
    EXPECT_EQ(a.model, b.model);
    EXPECT_EQ(a.hasNormal, b.hasNormal);
    EXPECT_EQ(a.normal, b.normal);
    EXPECT_EQ(a.baseMarker, b.baseMarker);
    EXPECT_EQ(a.traits.color, b.traits.color);
    EXPECT_EQ(a.traits.fill, b.traits.fill);
    EXPECT_EQ(a.traits.lineWeight, b.traits.lineWeight);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.direction, b.direction);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.widthFactor, b.widthFactor);
    EXPECT_EQ(a.length, b.length);
    // Text styles are compared by file name only.
    EXPECT_EQ(a.style.fileName(), b.style.fileName());
    EXPECT_EQ(a.faces, b.faces);
    EXPECT_EQ(a.edgeColors, b.edgeColors);
    EXPECT_EQ(a.faceColors, b.faceColors);
    EXPECT_EQ(a.faceVisibility, b.faceVisibility);
  }
  const View view = View::plan();
  const std::string svg = svgrender::toSvg(logged.log, view);
  EXPECT_EQ(svgrender::toSvg(sink.taken, view), svg);
  // The invisible second face draws nothing; the first keeps its hole; the weighted lines are sized to the
  // whole drawing, known only at the end.
  EXPECT_NE(svg.find("<path d=\"M0,0 L4,0 L4,-4 L0,-4 Z M1,-1 L2,-1 L2,-2 Z\" fill-rule=\"evenodd\" fill=\"#00ff00\""),
            std::string::npos)
      << svg;
  EXPECT_EQ(svg.find("#0000ff"), std::string::npos) << svg;
  std::smatch group, weighted;
  // The first group's stroke width is the thin stroke that unweighted lines inherit.
  ASSERT_TRUE(std::regex_search(svg, group, std::regex("<g [^>]*stroke-width=\"([^\"]*)\"")));
  ASSERT_TRUE(std::regex_search(
      svg, weighted,
      std::regex("<polyline points=\"1,-1 2,-1 2,-2 1,-1\" stroke=\"#000000\" stroke-width=\"([^\"]*)\"/>")))
      << svg;
  EXPECT_NEAR(std::stod(weighted[1]), 3 * std::stod(group[1]), 1e-4) << "0.50 mm: three times the thin stroke";
}

// Compares coordinates by bit pattern, so -0.0 differs from 0.0 and a NaN equals itself, neither
// of which holds under ==.
std::array<std::uint64_t, 3> bits(const AcGePoint3d& p) {
  return {std::bit_cast<std::uint64_t>(p.x), std::bit_cast<std::uint64_t>(p.y), std::bit_cast<std::uint64_t>(p.z)};
}

// The recorder's model points are the transform's own, to the bit: signed zeros, infinities and NaNs included,
// with no transform pushed and under a general one (with a projective row).
TEST(SvgStream, RecordedModelPointsAreThoseOfTheTransformToTheBit) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Covers signed zeros, values near the double range, infinities, a NaN and a value with no exact
  // binary form.
  const std::vector<AcGePoint3d> pts = {{-0.0, -0.0, -0.0}, {0.0, -0.0, 1.0}, {1e300, -1e300, 3.5},
                                        {inf, 0.0, 0.0},    {-inf, 1.0, nan}, {0.1, 0.2, 0.3}};
  AcGeMatrix3d general;
  general.setToRotation(0.7, AcGeVector3d(1, 2, 3).normal(), AcGePoint3d(4, -5, 6));
  // A non-zero entry in the bottom row makes the matrix projective rather than affine.
  general.entry[3][0] = 0.25;
  // Runs once with the identity and once with the general matrix.
  for (const AcGeMatrix3d& m : {AcGeMatrix3d(), general}) {
    gistub::RecordingDraw rec;
    AcGiWorldGeometry& g = rec.world()->geometry();
    // The first polyline is recorded under the pushed matrix; the second, after the pop, is
    // recorded under none.
    g.pushModelTransform(m);
    g.polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    g.popModelTransform();
    g.polyline(static_cast<Adesk::UInt32>(pts.size()), pts.data());
    ASSERT_EQ(rec.log.size(), 2u);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      // The expected points come from transformBy with the same matrix, and with the identity for
      // the popped case.
      const AcGePoint3d pushed = AcGePoint3d(pts[i]).transformBy(m), plain = AcGePoint3d(pts[i]).transformBy({});
      EXPECT_EQ(bits(rec.log[0].model[i]), bits(pushed)) << "point " << i;
      EXPECT_EQ(bits(rec.log[1].model[i]), bits(plain)) << "point " << i;
    }
  }
}

// A render longer than the writer's blocks of text: every element whole and in order, each weighted line's
// stroke width in its place, wherever the blocks meet.
TEST(SvgStream, LongRendersKeepEachElementWholeAndInOrder) {
  // 60000 two-point polylines, with every third one, starting at 0, at 0.50 mm and the rest by
  // layer.
  std::vector<gistub::Primitive> log(60000);
  for (std::size_t i = 0; i < log.size(); ++i) {
    log[i].model = {AcGePoint3d(static_cast<double>(i), 0, 0), AcGePoint3d(static_cast<double>(i + 1), 1, 0)};
    log[i].traits.lineWeight = i % 3 == 0 ? AcDb::kLnWt050 : AcDb::kLnWtByLayer;
  }
  const std::string svg = svgrender::toSvg(log, View::plan());
  // 3 << 20 is 3 MiB.
  ASSERT_GT(svg.size(), std::size_t{3} << 20) << "longer than a few blocks";
  const std::string groupOpen = "stroke-width=\"";
  // Finds the first stroke-width after the first group opening, which is the thin stroke.
  const std::size_t g = svg.find(groupOpen, svg.find("<g "));
  ASSERT_NE(g, std::string::npos);
  const std::string stroke =
      svg.substr(g + groupOpen.size(), svg.find('"', g + groupOpen.size()) - g - groupOpen.size());
  char weighted[64];
  // Builds the weighted width the way the writer formats numbers: %.4f with trailing zeros and a
  // bare dot cut, so 3 * 0.1 becomes "0.3000" and then "0.3".
  std::snprintf(weighted, sizeof weighted, "%.4f", 3 * std::stod(stroke));
  std::string wide = weighted;
  while (wide.back() == '0') wide.pop_back();
  if (wide.back() == '.') wide.pop_back();
  // Reading starts on the line after the group's opening tag, where the first element must be.
  std::istringstream lines(svg.substr(svg.find('\n', g) + 1));
  std::string line;
  for (std::size_t i = 0; i < log.size(); ++i) {
    ASSERT_TRUE(std::getline(lines, line));
    // Element i runs from (i,0) to (i+1,1), written as "i,0 i+1,-1" with y negated.
    std::string want =
        "<polyline points=\"" + std::to_string(i) + ",0 " + std::to_string(i + 1) + ",-1\" stroke=\"#000000\"";
    if (i % 3 == 0) want += " stroke-width=\"" + wide + "\"";
    want += "/>";
    ASSERT_EQ(line, want) << "element " << i;
  }
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(line, "</g>");
}

// The points of one polyline through xs (y 0), as the SVG writes them.
std::vector<std::string> writtenNumbers(const std::vector<double>& xs) {
  gistub::Primitive p;
  for (double x : xs) p.model.emplace_back(x, 0, 0);
  const std::string svg = svgrender::toSvg({p}, View::plan());
  const std::string open = "<polyline points=\"";  // std::regex recurses per character: too deep here
  const std::size_t from = svg.find(open);
  if (from == std::string::npos) return {};
  const std::size_t start = from + open.size();
  std::vector<std::string> out;
  // Splits the attribute on whitespace into "x,y" pairs and keeps the text before each comma.
  std::istringstream pairs(svg.substr(start, svg.find('"', start) - start));
  for (std::string pair; pairs >> pair;) out.push_back(pair.substr(0, pair.find(',')));
  return out;
}

// Numbers are the exact binary value rounded to four decimals (ties to even), trailing zeros cut, "-0" as 0:
// at ties and next to them, at every magnitude, and against printf's rounding of random values.
TEST(SvgNumbers, WrittenAsTheirExactValueRoundedToFourDecimals) {
  // 0.03125 and 0.09375 are exact binary ties and round to even; -0.00004 rounds to zero and is
  // written as "0"; the large values check that the integer part is written in full.
  const std::vector<std::pair<double, std::string>> cases = {{0.03125, "0.0312"},
                                                             {0.09375, "0.0938"},
                                                             {-0.03125, "-0.0312"},
                                                             {1.00005, "1.0001"},
                                                             {-0.00004, "0"},
                                                             {123456789.12345, "123456789.1234"},
                                                             {1e9 + 0.5, "1000000000.5"},
                                                             {-123.45675, "-123.4567"},
                                                             {2.675, "2.675"},
                                                             {0.99995, "1"},
                                                             {-0.99995, "-1"},
                                                             {999999999.99995, "1000000000"},
                                                             {1e15 + 0.25, "1000000000000000.25"},
                                                             {0.0, "0"},
                                                             {-0.0, "0"}};
  std::vector<double> xs;
  for (const auto& c : cases) xs.push_back(c.first);
  const std::vector<std::string> written = writtenNumbers(xs);
  ASSERT_EQ(written.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(written[i], cases[i].second) << cases[i].first;

  // A fixed seed keeps the random values the same on every run.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  std::vector<double> random;
  for (int i = 0; i < 20000; ++i) {
    // Magnitudes run from 10^-6 to 10^13 times a uniform value in (-1, 1).
    const double x = unit(rng) * std::pow(10.0, static_cast<int>(rng() % 20) - 6);
    random.push_back(x);
    // Each random value adds the point half a last decimal above its rounding and the double just
    // below that point toward zero, so both sides of a tie are checked.
    const double tie = std::round(x * 1e4) / 1e4 + 0.00005;  // a value near a half of the last decimal
    random.push_back(tie);
    random.push_back(std::nextafter(tie, 0.0));
  }
  const std::vector<std::string> got = writtenNumbers(random);
  ASSERT_EQ(got.size(), random.size());
  int differ = 0;
  for (std::size_t i = 0; i < random.size(); ++i) {
    char buf[64];
    // The reference is printf's %.4f, trimmed the same way and with "-0" mapped to "0".
    std::snprintf(buf, sizeof buf, "%.4f", random[i]);
    std::string want = buf;
    while (want.back() == '0') want.pop_back();
    if (want.back() == '.') want.pop_back();
    if (want == "-0") want = "0";
    // Every mismatch is counted, but only the first ten are reported.
    if (got[i] != want && differ++ < 10) ADD_FAILURE() << random[i] << ": " << got[i] << ", printf " << want;
  }
}

// The driver's render command.
struct Outcome {
  int code;
  std::string err;
};

// Runs zqhost through the shell with a home under dir, discarding stdout and sending stderr to
// dir/err.txt. It returns the exit code, or -1 if the process did not exit normally, plus the
// stderr text. Paths are wrapped in single quotes.
Outcome zqhost(const std::string& dir, const std::string& args) {
  const std::string cmd = "'" + TestHost::binFolder() + "/zqhost' --home '" + dir + "/home' " + args +
                          " >/dev/null 2>'" + dir + "/err.txt'";
  const int status = std::system(cmd.c_str());
  Outcome r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ""};
  std::ifstream in(dir + "/err.txt");
  r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return r;
}

// Removes and recreates the folder under test-output/draw, so each run starts with it empty.
std::string freshFolder(const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(TestHost::binFolder()).parent_path() / "test-output" / "draw" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir.string();
}

TEST(RenderCommand, BadInputNamesTheFileAndWritesNothing) {
  // Outside test-output: the DXF checks there audit every DXF the tests leave, and this one is broken on purpose.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("zq-render-bad-" + std::to_string(getpid()))).string();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream bad(dir + "/broken.dxf");
    // Opens an ENTITIES section and stops without ending the section or the file.
    bad << "0\nSECTION\n2\nENTITIES\n";
  }
  const Outcome r = zqhost(dir, "render '" + dir + "/broken.dxf' '" + dir + "/out.svg'");
  // Bad or missing input exits with 1, while the usage errors below exit with 2.
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("broken.dxf"), std::string::npos) << r.err;
  // A failed render must not leave an output file behind.
  EXPECT_FALSE(std::filesystem::exists(dir + "/out.svg"));
  const Outcome missing = zqhost(dir, "render '" + dir + "/none.sdwg' '" + dir + "/out.svg'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("none.sdwg"), std::string::npos) << missing.err;
  std::filesystem::remove_all(dir);
}

// Each wrong argument list must exit with 2 and print both its own message and the usage text.
TEST(RenderCommand, UsageErrorsSayWhatIsWrong) {
  const std::string dir = freshFolder("usage");
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {{"render", "needs IN and OUT.svg"},
               {"render a.sdwg", "needs OUT.svg"},
               {"render a.sdwg b.svg --view top", "unknown view top"},
               {"render a.sdwg b.svg --view", "--view needs"}};
  for (const Case& c : cases) {
    const Outcome r = zqhost(dir, c.args);
    EXPECT_EQ(r.code, 2) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << c.args;
  }
}

}  // namespace
