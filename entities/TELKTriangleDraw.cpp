// TELKTriangle's drawing: the string part, then every face in one shell with per-face and per-edge
// visibility and colour (filled, by its edges, or in its level band's colour), then a flow arrow on every
// sloping face. Plan-only faces draw only in plan viewports.
//
// Vertices at null levels (below -998 + 1e-5) are drawn at the null-level preference; the plan-only test,
// the band means and the flow arrows read the stored levels.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Preferences.h"
#include "TELKTriangle.h"
#include "TELKTriangleGeometry.h"
#include "ge/AcGeMatrix3d.h"
#include "gi/AcGiCommonDraw.h"
#include "gi/AcGiGeometry.h"
#include "gi/AcGiShellData.h"
#include "gi/AcGiSubEntityTraits.h"
#include "gi/AcGiViewport.h"

namespace telktriangle {

// The collinearity test is relative to the edge lengths: the cross product's length must exceed
// 1e-12 times |ab|·|ac|, so the sine of the angle at a must pass 1e-12 whatever the face's size. A
// NaN length fails the negated comparison and an infinite one fails the isfinite check. For
// a=(0,0,0), b=(1,0,0), c=(2,0,0) the cross product is zero, so no normal is given.
bool faceNormal(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, AcGeVector3d& normal) {
  const AcGeVector3d ab = b - a, ac = c - a;
  const AcGeVector3d n = ab.crossProduct(ac);
  const double len = n.length();
  if (!(len > 1e-12 * ab.length() * ac.length()) || !std::isfinite(len)) return false;
  normal = n / len;
  return true;
}

long long bandIndex(double mean, double low, double height) {
  const double q = (mean - low) / height;
  if (!(q > 0.0)) return 0;
  if (q >= 9.0e18) return static_cast<long long>(9.0e18);
  return static_cast<long long>(q);
}

// Past the table the colours cycle through 10, 20 and so on up to 230: with a 10-entry table, band
// 25 gives (25 % 23) * 10 + 10 = 30.
short bandColour(long long b, const short* table, int tableLength) {
  if (b >= 0 && b < tableLength) return table[b];
  return static_cast<short>((b % 23) * 10 + 10);
}

}  // namespace telktriangle

using namespace telktriangle;

namespace {
// The same value getOsnapPoints accepts, beside the host's marker, for the Nearest snap on the
// faces.
constexpr Adesk::LongPtr kFacesMarker = 0x80000001;
constexpr Adesk::LongPtr kArrowsMarker = 0x80000002;

// Maps the eye's Z axis into model space; the view counts as plan when that axis lies along world
// Z either way, looking straight down or straight up.
bool isPlanView(AcGiViewportDraw* viewport) {
  AcGeMatrix3d eyeToModel;
  viewport->viewport().getEyeToModelTransform(eyeToModel);
  AcGeVector3d z = AcGeVector3d::kZAxis;
  z.transformBy(eyeToModel);
  return z.isParallelTo(AcGeVector3d::kZAxis);
}
}  // namespace

// Faces draw with the entity's material. drawTriangle gets no viewport here, so any plan-only face
// sets its result to 0 and this returns false, which makes the host call viewportDraw for the
// plan-only faces.
Adesk::Boolean TELKTriangle::worldDraw(AcGiWorldDraw* wd) {
  assertReadEnabled();
  AcDbCurve::worldDraw(wd);  // NOLINT(bugprone-parent-virtual-call): the curve's draw, then the string's
  if (wd == nullptr || wd->regenAbort()) return true;
  const Adesk::Boolean stringDone = TELKString::worldDraw(wd);
  wd->subEntityTraits().setMaterial(materialId());
  const int facesDone = drawTriangle(wd, nullptr);
  // Restores the entity colour after the shell's per-face colours.
  wd->subEntityTraits().setColor(colorIndex());
  return stringDone && facesDone != 0;
}

// The second pass draws the string again and, through drawTriangle with the viewport, only the
// plan-only faces, since every other face is hidden when a viewport is given.
void TELKTriangle::viewportDraw(AcGiViewportDraw* vd) {
  assertReadEnabled();
  AcDbCurve::viewportDraw(vd);  // NOLINT(bugprone-parent-virtual-call): the curve's draw, then the string's
  if (vd == nullptr || vd->regenAbort()) return;
  TELKString::viewportDraw(vd);
  vd->subEntityTraits().setMaterial(materialId());
  drawTriangle(vd, vd);
}

int TELKTriangle::drawTriangle(AcGiCommonDraw* draw, AcGiViewportDraw* viewport) const {
  AcGiSubEntityTraits& traits = draw->subEntityTraits();
  // Faces are counted by the shorter of the colour list and the vertex triples, so extra vertices
  // or colours are ignored.
  const int n = std::min(faceColours.length(), vertices.length() / 3);
  const AcGiRegenType regen = draw->regenType();
  // Hide, shade and render draw ordinary faces filled; otherwise those faces show only their
  // edges, unless their stored colour is negative.
  const bool filledDisplay = regen == kAcGiHideOrShadeCommand || regen == kAcGiRenderCommand;
  traits.setSelectionMarker(kFacesMarker);
  traits.setSelectionMarker(-1);
  const bool plan = viewport != nullptr && isPlanView(viewport);
  const short entityColour = static_cast<short>(colorIndex());
  const bool banding = (flags & kLevelBanding) != 0;
  // banding alone governs plan-only faces; bands, which also needs a usable range, decides whether
  // ordinary faces take band colours.
  const bool bands = banding && bandingUsable(bandLow, bandHigh, bandHeight);

  int result = 1;
  if (n > 0) {
    const double nullLevel = getGeompreferences()->nullLevel;
    std::vector<AcGePoint3d> points(static_cast<std::size_t>(3) * n);
    // The shell gets copies so null levels can be lifted to the preference without touching the
    // stored vertices, which the later tests still read.
    for (int k = 0; k < 3 * n; ++k) {
      points[k] = vertices[k];
      if (isNullLevel(points[k].z)) points[k].z = nullLevel;
    }
    // Four entries per face: the count 3, then its vertex indices in reverse, so face 1 becomes 3,
    // 5, 4, 3.
    std::vector<Adesk::Int32> faceList(static_cast<std::size_t>(4) * n);
    std::vector<Adesk::UInt8> faceVisible(n, kAcGiInvisible),
        edgeVisible(static_cast<std::size_t>(3) * n, kAcGiInvisible);
    std::vector<short> faceColour(n, 0), edgeColour(static_cast<std::size_t>(3) * n, 0);
    bool anyFilled = false;
    // Sets a face's visibility and colour, and gives its three edges the visibility from edges and
    // the same colour.
    auto show = [&](int i, bool face, bool edges, short colour) {
      faceVisible[i] = face ? kAcGiVisible : kAcGiInvisible;
      faceColour[i] = colour;
      for (int e = 0; e < 3; ++e) {
        edgeVisible[3 * i + e] = edges ? kAcGiVisible : kAcGiInvisible;
        edgeColour[3 * i + e] = colour;
      }
    };
    for (int i = 0; i < n; ++i) {
      faceList[4 * i] = 3;
      faceList[4 * i + 1] = 3 * i + 2;
      faceList[4 * i + 2] = 3 * i + 1;
      faceList[4 * i + 3] = 3 * i;
      // The stored colour's sign marks a filled face and its magnitude is the colour index, with 0
      // meaning the entity's colour: -5 gives colour 5, filled.
      const short stored = faceColours.data[i];
      short c = static_cast<short>(stored < 0 ? -stored : stored);
      if (c == 0) c = entityColour;
      const AcGePoint3d* v = &vertices[3 * i];
      // Plan-only is read from the first vertex's stored level.
      if (isPlanOnly(v[0])) {
        // In the world pass the face is hidden, and a result of 0 asks for the viewport pass.
        if (viewport == nullptr) {
          result = 0;
          show(i, false, false, c);
        } else if (!plan) {
          show(i, false, false, c);
        } else if (!banding) {
          show(i, true, true, c);
          anyFilled = true;
        } else {
          show(i, stored >= 0, stored >= 0, c);
        }
        continue;
      }
      // Ordinary faces were drawn in the world pass, so the viewport pass hides them.
      if (viewport != nullptr) {
        show(i, false, false, c);
      } else if (!bands) {
        // A filled display or a negative stored colour draws the face filled without edges;
        // otherwise only its edges show.
        if (filledDisplay || stored < 0) {
          show(i, true, false, c);
          anyFilled = true;
        } else {
          show(i, false, true, c);
        }
      } else {
        // The band comes from the mean of the stored levels, and a mean outside [bandLow,
        // bandHigh] hides the face.
        const double mean = (v[0].z + v[1].z + v[2].z) / 3.0;
        if (mean < bandLow || mean > bandHigh) {
          show(i, false, false, c);
        } else {
          // With bandLow 100, bandHeight 5 and a mean of 112, bandIndex gives 2, and the face
          // takes bandColours[2] when the table has more than two entries.
          const short colour = bandColour(bandIndex(mean, bandLow, bandHeight), bandColours.data, bandColours.length());
          show(i, true, true, colour);
          anyFilled = true;
        }
      }
    }
    AcGiEdgeData edges;
    edges.setColors(edgeColour.data());
    edges.setVisibility(edgeVisible.data());
    AcGiFaceData faces;
    faces.setColors(faceColour.data());
    faces.setVisibility(faceVisible.data());
    const auto count = static_cast<Adesk::UInt32>(points.size());
    const auto listSize = static_cast<Adesk::UInt32>(faceList.size());
    // Fill is forced only for this shell and is switched back to never after it.
    if (anyFilled) {
      traits.setFillType(kAcGiFillAlways);
      draw->geometry().shell(count, points.data(), listSize, faceList.data(), &edges, &faces);
      traits.setFillType(kAcGiFillNever);
    } else {
      // Without filled faces, the face data with its colours and visibility is passed only when
      // the entity has no material.
      draw->geometry().shell(count, points.data(), listSize, faceList.data(), &edges,
                             materialId().isNull() ? &faces : nullptr);
    }
  }
  traits.setColor(colorIndex());
  // Arrows draw only in the world pass, after the colour is back to the entity's.
  if (viewport == nullptr && (flags & kFlowArrows)) drawFlowArrows(draw);
  traits.setSelectionMarker(kArrowsMarker);
  return result;
}

// One six-point polyline per sloping face: a shaft of 0.8 and a head pointing down the slope, all scaled by
// twice the arrow size, centred on the face's centroid in its plane.
void TELKTriangle::drawFlowArrows(AcGiCommonDraw* draw) const {
  // A flowArrowColour other than kArrowKeepsColour recolours the arrows; otherwise they keep the
  // colour already set.
  if (flowArrowColour != kArrowKeepsColour)
    draw->subEntityTraits().setColor(static_cast<Adesk::UInt16>(flowArrowColour));
  // Template in (across, down) units: the tail sits at down -0.4 and runs back to the centre, then
  // a kite goes through (±0.1, -0.1) to the tip at down 0.4 and ends at the centre.
  static const double kTemplate[6][2] = {{0, -0.4}, {0, 0}, {0.1, -0.1}, {0, 0.4}, {-0.1, -0.1}, {0, 0}};
  const int n = std::min(faceColours.length(), vertices.length() / 3);
  const double scale = 2.0 * flowArrowSize;
  for (int i = 0; i < n; ++i) {
    const AcGePoint3d* v = &vertices[3 * i];
    AcGeVector3d normal;
    if (!faceNormal(v[0], v[1], v[2], normal)) continue;
    // Near-level faces, with |normal.z| above 0.999999, have no slope to show.
    if (normal.z < -0.999999 || normal.z > 0.999999) continue;
    const AcGePoint3d centre((v[0].x + v[1].x + v[2].x) / 3.0, (v[0].y + v[1].y + v[2].y) / 3.0,
                             (v[0].z + v[1].z + v[2].z) / 3.0);
    // A vertical vector whose part in the face's plane is the steepest way down; its length does
    // not matter once normalized.
    const AcGeVector3d below(0.0, 0.0, -999999.0 - centre.z);
    AcGeVector3d down = below - normal * below.dotProduct(normal);
    if (down.isZeroLength()) continue;
    down = down.normal();
    AcGeVector3d across = down;
    // A quarter turn about the normal keeps the across axis in the face's plane.
    across.rotateBy(1.570796326795, normal);
    // With flowArrowSize 1.5 the scale is 3, so the tip lies 1.2 downhill of the centroid and the
    // tail lies 1.2 uphill.
    const AcGeVector3d x = across * scale, y = down * scale;
    AcGePoint3d arrow[6];
    for (int k = 0; k < 6; ++k) arrow[k] = centre + x * kTemplate[k][0] + y * kTemplate[k][1];
    draw->geometry().polyline(6, arrow);
  }
}
