// Cubic mode: a cubic in the chord's frame that leaves along the start tangent and arrives along the end
// tangent; an end without a tangent is natural (no curvature there).
#include <algorithm>

#include "SmoothingSpans.h"

namespace smoothing {

// The coefficients make u(F) = F and w(F) = 0. Where an end has a tangent, (u', w') there is that
// tangent's unit vector in the chord frame, and an end without one gets zero second derivative.
// With neither tangent the defaults give u = s, w = 0.
Cubic cubicFor(const Vertex& a, const Vertex& b) {
  Cubic k;
  k.chord = planDistance(a, b);
  k.q = bearing(a, b);
  // Ends within 0.001 give no bearing, so the defaults stay a straight, with q set to 0 for
  // cubicPoint.
  if (!hasBearing(k.q) || !(k.chord > 0.0)) {
    k.q = hasBearing(k.q) ? k.q : 0.0;
    return k;  // the chord itself
  }
  const double f = k.chord, q = k.q;
  const bool start = hasBearing(a.tangent), end = hasBearing(b.tangent);
  if (start && end) {
    // Check: u'(F) = h and w'(F) = i, so the curve arrives along b's tangent; with both tangents
    // on q, only b1 = 1 is nonzero.
    double j = std::cos(q - a.tangent), kk = std::sin(q - a.tangent);
    double h = std::cos(q - b.tangent), i = std::sin(q - b.tangent);
    k.c = kk;
    k.b1 = j;
    k.aw = -(i + 2.0 * kk) / f;
    k.e = (3.0 - 2.0 * j - h) / f;
    k.fw = (i + kk) / (f * f);
    k.d = (h + j - 2.0) / (f * f);
  } else if (start) {
    double kk = std::cos(q - a.tangent), l = std::sin(q - a.tangent);
    k.c = l;
    k.b1 = kk;
    k.aw = -3.0 * l / (2.0 * f);
    k.e = (3.0 - 3.0 * kk) / (2.0 * f);
    k.fw = l / (2.0 * f * f);
    k.d = (kk - 1.0) / (2.0 * f * f);
  } else if (end) {
    double l = std::cos(q - b.tangent), n = std::sin(q - b.tangent);
    k.c = -n / 2.0;
    k.b1 = (3.0 - l) / 2.0;
    k.aw = 0.0;
    k.e = 0.0;
    k.fw = n / (2.0 * f * f);
    k.d = (l - 1.0) / (2.0 * f * f);
  }
  return k;
}

double cubicSpanRadius(const Vertex& a, const Vertex& b, const Cubic& k) {
  if (hasBearing(a.tangent) && hasBearing(b.tangent) && foldedAngle(a.tangent, k.q) <= 1e-6 &&
      foldedAngle(b.tangent, k.q) <= 1e-6)
    return kStraight;
  double best = kStraight;
  // For F = 8 the samples are s = 0, 2, 4, 6, 8; a left turn in the chord frame (kappa > 0) gives
  // a negative, counterclockwise radius.
  for (int sample = 0; sample <= 4; ++sample) {
    double s = k.chord * sample / 4.0;
    double du = 3.0 * k.d * s * s + 2.0 * k.e * s + k.b1, ddu = 6.0 * k.d * s + 2.0 * k.e;
    double dw = 3.0 * k.fw * s * s + 2.0 * k.aw * s + k.c, ddw = 6.0 * k.fw * s + 2.0 * k.aw;
    double speed2 = du * du + dw * dw;
    double r;
    if (!(speed2 > 0.0)) {
      r = 0.0;  // a cusp: as sharp as it gets
    } else {
      double kappa = (du * ddw - dw * ddu) / (speed2 * std::sqrt(speed2));
      r = std::fabs(kappa) <= 1e-6 ? kStraight : -1.0 / kappa;
    }
    if (std::fabs(r) < std::fabs(best)) best = r;
  }
  return best;
}

void cubicPoint(const Vertex& a, const Cubic& k, double f, double& x, double& y) {
  // f is a fraction of the chord, not of arc length.
  double s = f * k.chord;
  double u = ((k.d * s + k.e) * s + k.b1) * s;
  double w = ((k.fw * s + k.aw) * s + k.c) * s;
  double sq = std::sin(k.q), cq = std::cos(k.q);
  x = a.x + u * sq - w * cq;
  y = a.y + u * cq + w * sq;
}

}  // namespace smoothing
