/*
 * Stores numeric drawing variables as a table of id and double pairs, kept in ascending order of
 * id. The typed getters read through valueOf or getVariable, and the setters go through setValue
 * and setVariable, which keep that order. Filing writes the pair count, then each pair.
 */
#include "ZQAcSystemVars.h"

#include <climits>
#include <cstring>

#include "TwoNameClass.h"
#include "filing/Layout.h"

using zqfiling::Take;
using zqfiling::W;

static const std::wstring kSystemVarsApp = std::wstring(L"ZQACCUST|") + kObjectEnablerMessage;
ACRX_DXF_DEFINE_MEMBERS(ZQAcSystemVars, AcDbObject, 27, 1, 0, ZQACSYSTEMVARS, kSystemVarsApp.c_str())

namespace {
constexpr Adesk::UInt16 kVersion = 1;
}

// Only the table is copied; the base object starts in its default state.
ZQAcSystemVars::ZQAcSystemVars(const ZQAcSystemVars& other) : AcDbObject() { table = other.table; }

ZQAcSystemVars& ZQAcSystemVars::operator=(const ZQAcSystemVars& other) {
  if (this != &other) {
    assertWriteEnabled();
    table = other.table;
  }
  return *this;
}

// The early exit depends on ascending order. With ids 2, 5 and 9, a search for 6 stops at 9 and
// returns -1. A table read from a file is adopted in the order it was filed.
int ZQAcSystemVars::findIndex(unsigned short id) const {
  for (int i = 0; i < table.length(); ++i) {
    if (table.data[i].id > id) return -1;
    if (table.data[i].id == id) return i;
  }
  return -1;
}

// Returns 0 and leaves out untouched when the id is absent.
int ZQAcSystemVars::getVariable(unsigned short id, varval& out) const {
  int i = findIndex(id);
  if (i < 0) return 0;
  out = table.data[i];
  return 1;
}

varval* ZQAcSystemVars::getVariable(unsigned short id) {
  int i = findIndex(id);
  return i < 0 ? nullptr : &table.data[i];
}

// An existing id is overwritten. Otherwise the pair goes in before the first larger id: ids 2, 5
// and 9 with 7 set become 2, 5, 7 and 9, while setting 5 overwrites the entry for 5.
void ZQAcSystemVars::setVariable(varval& v) {
  assertWriteEnabled();
  for (int i = 0; i < table.length(); ++i) {
    if (table.data[i].id == v.id) {
      table.data[i] = v;
      return;
    }
    if (table.data[i].id > v.id) {
      table.insertAt(i, v);
      return;
    }
  }
  table.append(v);
}

double ZQAcSystemVars::valueOf(unsigned short id) const {
  varval v{};
  // An absent variable reads as 0.0, the same as a stored zero.
  return getVariable(id, v) ? v.value : 0.0;
}

void ZQAcSystemVars::setValue(unsigned short id, double value) {
  varval v{id, value};
  setVariable(v);
}

double ZQAcSystemVars::getScale() const { return valueOf(kScale); }
double ZQAcSystemVars::getPaperScale() const { return valueOf(kPaperScale); }

void ZQAcSystemVars::getPageWidthHeight(double& width, double& height) const {
  varval v{};
  // Either output is left unchanged when its variable is absent.
  if (getVariable(kPageWidth, v)) width = v.value;
  if (getVariable(kPageHeight, v)) height = v.value;
}

int ZQAcSystemVars::getImperial() const {
  varval v{};
  if (!getVariable(kImperial, v)) return 0;
  Adesk::UInt64 bits = 0;
  // The variable holds the integer's bits inside the double, not its numeric value. Only the low
  // 16 bits are returned.
  std::memcpy(&bits, &v.value, sizeof bits);
  return static_cast<Adesk::UInt16>(bits & 0xFFFF);
}

void ZQAcSystemVars::setScale(double scale) { setValue(kScale, scale); }
void ZQAcSystemVars::setPaperScale(double scale) { setValue(kPaperScale, scale); }

void ZQAcSystemVars::setPageWidthHeight(const double& width, const double& height) {
  setValue(kPageWidth, width);
  setValue(kPageHeight, height);
}

void ZQAcSystemVars::setImperial(int imperial) {
  // For example, -1 is stored as 0xFFFFFFFF in the low half, and getImperial then returns 65535.
  Adesk::UInt64 bits = static_cast<Adesk::UInt32>(imperial);  // low half the integer, high half zero
  double value;
  std::memcpy(&value, &bits, sizeof value);
  setValue(kImperial, value);
}

// Layout (DWG width | DXF group):
//   100 "ZQAcSystemVars" (DXF only) | version UInt16 | 90 (DXF readers take any group here) |
//   count UInt16 | 70, then per variable: id UInt16 | 70, value double | 40
template <class F, class Self>
void ZQAcSystemVars::fields(F& f, Self& self) {
  Adesk::UInt16 version = kVersion;
  f.subclass(L"ZQAcSystemVars");
  f.version(version, W::kUInt16, 90, f.pick(int(kVersion), INT_MAX), f.pick(Take::kExact, Take::kAny));
  // The minimum of 2 filer items per entry is the id plus the value.
  f.counted(self.table, W::kUInt16, 70, 2, [](auto& f, auto& v) {
    f.num(v.id, W::kUInt16, 70);
    f.num(v.value, W::kDouble, 40);
  });
}

namespace {
template <class Out>
Acad::ErrorStatus writeVars(const ZQAcSystemVars& vars, Out out) {
  ZQAcSystemVars::fields(out, vars);
  return out.status();
}
template <class In>
Acad::ErrorStatus readVars(ZQAcSystemVars& vars, In in) {
  ZQAcSystemVars read;
  return zqfiling::readThenAdopt(
      in, read, [](In& f, ZQAcSystemVars& r) { ZQAcSystemVars::fields(f, r); },
      [&](ZQAcSystemVars& r) { vars.table = r.table; });
}
}  // namespace

Acad::ErrorStatus ZQAcSystemVars::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  return es != Acad::eOk ? es : writeVars(*this, zqfiling::DwgOut(filer));
}

Acad::ErrorStatus ZQAcSystemVars::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  return es != Acad::eOk ? es : readVars(*this, zqfiling::DwgIn(filer));
}

Acad::ErrorStatus ZQAcSystemVars::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  return es != Acad::eOk ? es : writeVars(*this, zqfiling::DxfOut(filer));
}

Acad::ErrorStatus ZQAcSystemVars::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  return es != Acad::eOk ? es : readVars(*this, zqfiling::DxfIn(filer));
}
