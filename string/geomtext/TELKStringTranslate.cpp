// Rewriting the numbers of a string's geometry text when the string is moved, rotated or scaled.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GeometryText.h"
#include "TELKString.h"
#include "TELKStringReader.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"
#include "ge/AcGePoint3d.h"

namespace {

void appendNumber(std::string& out, double v) {
  char buf[512];  // "%027.15f" of the largest double needs about 330 characters
  // Each number is written zero-padded to 27 characters with 15 decimals and a trailing comma, the
  // form rewriteItem reads back. For example, 1.5 becomes "0000000000" followed by
  // "1.500000000000000,". Output that does not fit is dropped.
  int n = std::snprintf(buf, sizeof buf, "%027.15f,", v);
  if (n > 0 && static_cast<std::size_t>(n) < sizeof buf) out.append(buf, static_cast<std::size_t>(n));
}

}  // namespace

// Accepts only a rotation about z at unit scale (s = 1) or a diagonal scale (r = 0). The
// translation column is not checked, so moves are accepted too.
bool TELKStringReader::classifyTransform(const AcGeMatrix3d& m, double& s, double& r) {
  const double(&e)[4][4] = m.entry;
  bool offDiagonal =
      e[1][0] != 0.0 || e[2][0] != 0.0 || e[0][1] != 0.0 || e[2][1] != 0.0 || e[0][2] != 0.0 || e[1][2] != 0.0;
  if (offDiagonal) {
    if (m.scale() != 1.0) return false;
    // For a rotation by t, both atan2 calls give t. Any mismatch, such as from a tilt out of the
    // plane, rejects the matrix.
    double a1 = std::atan2(-e[0][1], e[1][1]);
    double a2 = std::atan2(e[1][0], e[0][0]);
    if (a1 != a2) return false;
    // Folds r into the range 0 to 2 pi.
    r = a1 < 0.0 ? a1 + 2.0 * M_PI : a1;
    s = 1.0;
    return true;
  }
  // The diagonal must be the identity or three equal entries. Example: diag(2, 2, 2) gives s = 2.
  if (!(e[0][0] == 1.0 && e[1][1] == 1.0 && e[2][2] == 1.0) && (e[1][1] != e[0][0] || e[2][2] != e[0][0])) return false;
  s = e[0][0];
  r = 0.0;
  return true;
}

// After each "(...)" group, reads six comma-ended numbers. The point (first three) goes through m,
// the chainage is scaled, r is subtracted from the bearing, and the radius is scaled. Text between
// groups is copied unchanged. A missing ")" or comma returns false and leaves out untouched.
bool TELKStringReader::rewriteItem(const std::string& item, const AcGeMatrix3d& m, double s, double r,
                                   std::string& out) {
  const std::size_t none = std::string::npos;
  std::string result;
  std::size_t p = item.find('(');
  while (p != none) {
    std::size_t close = item.find(')', p);
    if (close == none) return false;
    result.append(item, p, close - p + 1);
    double v[6];
    std::size_t q = close + 1;
    for (double& value : v) {
      std::size_t comma = item.find(',', q);
      if (comma == none) return false;
      value = std::atof(item.substr(q, comma - q).c_str());
      q = comma + 1;
    }
    AcGePoint3d pt(v[0], v[1], v[2]);
    pt.transformBy(m);
    // The no-radius marker is kept unscaled so it still reads as no radius.
    double radius = v[5] == kNoRadius ? v[5] : v[5] * s;
    for (double out6 : {pt.x, pt.y, pt.z, v[3] * s, v[4] - r, radius}) appendNumber(result, out6);
    p = item.find('(', q);
    result.append(item, q, (p == none ? item.size() : p) - q);
  }
  out = std::move(result);
  return true;
}

// A non-conforming transform closes the record and returns eGeometryNotTransformable with the text
// unchanged. An empty or unreadable chain returns eOk.
Acad::ErrorStatus TELKStringReader::translate(TELKString* entity, const AcGeMatrix3d& m) {
  AcDbXrecord* xrec = geomtext::openGeometryXrecord(entity, AcDb::kForWrite);
  if (xrec == nullptr) return Acad::eNotApplicable;
  double s = 1.0, r = 0.0;
  if (!classifyTransform(m, s, r)) {
    xrec->close();
    return Acad::eGeometryNotTransformable;
  }
  resbuf* chain = nullptr;
  if (xrec->rbChain(chain) != Acad::eOk || chain == nullptr) {
    if (chain) acutRelRb(chain);
    xrec->close();
    return Acad::eOk;
  }
  for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
    if (rb->restype != 1000 || rb->resval.rstring == nullptr) continue;
    std::string rewritten;
    // A malformed item is left as it stands: the rest of the text still follows the transform.
    if (!rewriteItem(geomtext::toAnsi(rb->resval.rstring), m, s, r, rewritten)) continue;
    std::wstring wide = geomtext::fromAnsi(rewritten);
    // The rewritten text replaces the string inside the chain, which frees the old string.
    ACHAR* copy = new ACHAR[wide.size() + 1];
    wide.copy(copy, wide.size());
    copy[wide.size()] = L'\0';
    delete[] rb->resval.rstring;
    rb->resval.rstring = copy;
  }
  // The chain is written back before it is released and the record closed.
  Acad::ErrorStatus es = xrec->setFromRbChain(*chain);
  acutRelRb(chain);
  xrec->close();
  return es == Acad::eOk ? Acad::eOk : es;
}
