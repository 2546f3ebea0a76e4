#include "ZQAcSystemVars.h"

#include <cstring>

#include "DxfReaders.h"
#include "TwoNameClass.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"

static const std::wstring kSystemVarsApp = std::wstring(L"ZQACCUST|") + kObjectEnablerMessage;
ACRX_DXF_DEFINE_MEMBERS(ZQAcSystemVars, AcDbObject, 27, 1, 0, ZQACSYSTEMVARS, kSystemVarsApp.c_str())

namespace {
constexpr Adesk::UInt16 kVersion = 1;
}

ZQAcSystemVars::ZQAcSystemVars(const ZQAcSystemVars& other) : AcDbObject() { table = other.table; }

ZQAcSystemVars& ZQAcSystemVars::operator=(const ZQAcSystemVars& other) {
  if (this != &other) {
    assertWriteEnabled();
    table = other.table;
  }
  return *this;
}

int ZQAcSystemVars::findIndex(unsigned short id) const {
  for (int i = 0; i < table.length(); ++i) {
    if (table.data[i].id > id) return -1;
    if (table.data[i].id == id) return i;
  }
  return -1;
}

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
  if (getVariable(kPageWidth, v)) width = v.value;
  if (getVariable(kPageHeight, v)) height = v.value;
}

int ZQAcSystemVars::getImperial() const {
  varval v{};
  if (!getVariable(kImperial, v)) return 0;
  Adesk::UInt64 bits = 0;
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
  Adesk::UInt64 bits = static_cast<Adesk::UInt32>(imperial);  // low half the integer, high half zero
  double value;
  std::memcpy(&value, &bits, sizeof value);
  setValue(kImperial, value);
}

// DWG: UInt16 version; UInt16 n; n x (UInt16 id, double value).
Acad::ErrorStatus ZQAcSystemVars::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeUInt16(kVersion);
  filer->writeUInt16(static_cast<Adesk::UInt16>(table.length()));
  for (int i = 0; i < table.length(); ++i) {
    filer->writeUInt16(table.data[i].id);
    filer->writeDouble(table.data[i].value);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus ZQAcSystemVars::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  Adesk::UInt16 version = 0, n = 0;
  if ((es = filer->readUInt16(&version)) != Acad::eOk) return es;
  if (version > kVersion) return Acad::eMakeMeProxy;
  if ((es = filer->readUInt16(&n)) != Acad::eOk) return es;
  // Read into a fresh table so a short record leaves the object as it was.
  ArrayClass<varval> read;
  for (int i = 0; i < n; ++i) {
    varval v{};
    if ((es = filer->readUInt16(&v.id)) != Acad::eOk || (es = filer->readDouble(&v.value)) != Acad::eOk) return es;
    read.at(i) = v;
  }
  table = read;
  return filer->filerStatus();
}

// DXF: 100 "ZQAcSystemVars"; 90 version; 70 n; n x (70 id, 40 value).
Acad::ErrorStatus ZQAcSystemVars::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(100, L"ZQAcSystemVars");
  filer->writeInt32(90, kVersion);
  filer->writeInt16(70, static_cast<Adesk::Int16>(table.length()));
  for (int i = 0; i < table.length(); ++i) {
    filer->writeInt16(70, static_cast<Adesk::Int16>(table.data[i].id));
    filer->writeDouble(40, table.data[i].value);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus ZQAcSystemVars::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"ZQAcSystemVars")) return filer->filerStatus();
  resbuf version{};
  if ((es = filer->readResBuf(&version)) != Acad::eOk) return es;  // one item, whatever its group
  short n = 0;
  if ((es = readDxfShort(filer, n)) != Acad::eOk) return es;
  if (n < 0) return Acad::eInvalidInput;
  ArrayClass<varval> read;
  for (int i = 0; i < n; ++i) {
    short id = 0;
    double value = 0;
    if ((es = readDxfShort(filer, id)) != Acad::eOk || (es = readDxfReal(filer, value)) != Acad::eOk) return es;
    read.at(i) = varval{static_cast<unsigned short>(id), value};
  }
  table = read;
  return Acad::eOk;
}
