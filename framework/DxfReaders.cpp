/*
 * Readers of single DXF groups, each accepting only its fixed code: 70 for a short, 90 for a long,
 * 40 for a real, 340 for an object id and 1 for a string. A group with another code is still
 * consumed and answers eInvalidInput; out is written only after the code matches.
 */
#include "DxfReaders.h"

#include <cstring>

#include "StringConv.h"
#include "db/AcDbDxfFiler.h"
#include "db/acutads.h"

namespace {
// Reads one group; answers eOk only when it carries the expected code.
Acad::ErrorStatus readGroup(AcDbDxfFiler* filer, resbuf& rb, short expected) {
  if (filer == nullptr) return Acad::eInvalidInput;
  Acad::ErrorStatus es = filer->readResBuf(&rb);
  if (es != Acad::eOk) return es;
  return rb.restype == expected ? Acad::eOk : Acad::eInvalidInput;
}
}  // namespace

Acad::ErrorStatus readDxfShort(AcDbDxfFiler* filer, short& out) {
  resbuf rb{};
  Acad::ErrorStatus es = readGroup(filer, rb, 70);
  if (es == Acad::eOk) out = rb.resval.rint;
  return es;
}

Acad::ErrorStatus readDxfLong(AcDbDxfFiler* filer, long& out) {
  resbuf rb{};
  Acad::ErrorStatus es = readGroup(filer, rb, 90);
  if (es == Acad::eOk) out = rb.resval.rlong;
  return es;
}

Acad::ErrorStatus readDxfReal(AcDbDxfFiler* filer, double& out) {
  resbuf rb{};
  Acad::ErrorStatus es = readGroup(filer, rb, 40);
  if (es == Acad::eOk) out = rb.resval.rreal;
  return es;
}

Acad::ErrorStatus readDxfObjectId(AcDbDxfFiler* filer, AcDbObjectId& out) {
  resbuf rb{};
  Acad::ErrorStatus es = readGroup(filer, rb, 340);
  if (es != Acad::eOk) return es;
  // A reference whose first word is zero reads as null without a lookup.
  if (rb.resval.rlname[0] == 0) {  // a null reference
    out = AcDbObjectId::kNull;
    return Acad::eOk;
  }
  return acdbGetObjectId(out, rb.resval.rlname);
}

Acad::ErrorStatus readDxfString(AcDbDxfFiler* filer, char* out, unsigned size) {
  resbuf rb{};
  Acad::ErrorStatus es = readGroup(filer, rb, 1);
  if (es != Acad::eOk) return es;
  if (rb.resval.rstring == nullptr) return Acad::eInvalidInput;
  // A null or empty buffer still consumes the group and answers eOk.
  if (out == nullptr || size == 0) return Acad::eOk;
  StringConv conv(rb.resval.rstring);
  const char* text = conv.narrow();
  // Text is cut to size - 1 characters and always terminated: size 8 and ABCDEFGHIJ give ABCDEFG.
  std::size_t n = strnlen(text, size - 1);
  std::memcpy(out, text, n);
  out[n] = 0;
  return Acad::eOk;
}
