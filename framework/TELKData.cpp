#include "TELKData.h"

#include <cstring>

#include "CTELKARXDatabaseInfo.h"
#include "filing/Layout.h"

using zqfiling::IdKind;
using zqfiling::Take;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKData, L"ZQACData", L"ZQACDATA", L"TELKData", L"TELKDATA", L"AcDbObject", L"AcDbObject",
                           0)

void copyCut(char* field, std::size_t fieldSize, const char* text) {
  if (fieldSize == 0) return;
  std::size_t n = text ? strnlen(text, fieldSize - 1) : 0;
  if (n) std::memmove(field, text, n);
  std::memset(field + n, 0, fieldSize - n);  // the whole field is filed: one drawing, one set of bytes
}

TELKData::TELKData() { empty(); }

TELKData::TELKData(const char* dpf) : TELKData() {
  copyCut(dpfName, sizeof dpfName, dpf);
  updateIsDPF();
}

TELKData::TELKData(const char* dpf, const char* proj, int sheet) : TELKData(dpf) {
  copyCut(projName, sizeof projName, proj);
  sheetNumber = sheet;
}

TELKData::TELKData(const TELKData& other) : AcDbObject() { copyFields(other); }

TELKData& TELKData::operator=(const TELKData& other) {
  if (this != &other) {
    assertWriteEnabled();
    copyFields(other);
  }
  return *this;
}

TELKData::~TELKData() = default;

void TELKData::copyFields(const TELKData& other) {
  copyCut(dpfName, sizeof dpfName, other.dpfName);
  copyCut(projName, sizeof projName, other.projName);
  sheetNumber = other.sheetNumber;
  modelNames = other.modelNames;
  vports = other.vports;
  isDpf = other.isDpf;
}

void TELKData::empty() {
  vports.clear();
  modelNames.clear();
  std::memset(dpfName, 0, sizeof dpfName);
  std::memset(projName, 0, sizeof projName);
  sheetNumber = -1;
  isDpf = 0;
}

const char* TELKData::getdpfName() const {
  assertReadEnabled();
  return dpfName;
}
const char* TELKData::getProjName() const {
  assertReadEnabled();
  return projName;
}
int TELKData::getSheetNumber() const {
  assertReadEnabled();
  return sheetNumber;
}

Acad::ErrorStatus TELKData::setdpfName(const char* name) {
  assertWriteEnabled();
  copyCut(dpfName, sizeof dpfName, name);
  updateIsDPF();
  return Acad::eOk;
}

void TELKData::setProjName(const char* name) {
  assertWriteEnabled();
  copyCut(projName, sizeof projName, name);
}

void TELKData::setSheetNumber(int sheet) {
  assertWriteEnabled();
  sheetNumber = sheet;
}

void TELKData::updateIsDPF() { isDpf = std::strstr(dpfName, ".dpf") != nullptr ? 1 : 0; }

int TELKData::numModels() const {
  assertReadEnabled();
  return modelNames.length();
}

const char* TELKData::getModelName(int i) const {
  assertReadEnabled();
  if (i < 0 || i > kMaxModelIndex || i >= modelNames.length()) return "";
  return modelNames.data[i];
}

int TELKData::getModelIndex(const char* name) {
  ModelName cut;
  copyCut(cut, sizeof cut, name);
  for (int i = 0; i < modelNames.length(); ++i)
    if (std::strcmp(modelNames.data[i], cut) == 0) return i;
  modelNames.append(cut);
  return modelNames.length() - 1;
}

int TELKData::appendModel(const char* name) {
  assertWriteEnabled();
  ModelName cut;
  copyCut(cut, sizeof cut, name);
  modelNames.append(cut);
  return modelNames.length() - 1;
}

void TELKData::renameModel(const char* oldName, const char* newName) {
  assertWriteEnabled();
  ModelName from, to;
  copyCut(from, sizeof from, oldName);
  copyCut(to, sizeof to, newName);
  for (int i = 0; i < modelNames.length(); ++i)
    if (std::strcmp(modelNames.data[i], from) == 0) copyCut(modelNames.data[i], sizeof(ModelName), to);
}

int TELKData::removeModel(const char* name) {
  assertWriteEnabled();
  int i = getModelIndex(name);
  modelNames.removeAtKeepOrder(i);
  return i;
}

int TELKData::getVPortNum(const AcDbObjectId& id) const {
  for (int i = 0; i < vports.length(); ++i)
    if (vports.data[i].id == id) return i;
  return -1;
}

Acad::ErrorStatus TELKData::getTELKVPort(int i, AcDbObjectId& id, AcGeMatrix3d& matrix, unsigned char& flag) const {
  if (i < 0 || i >= vports.length()) return Acad::eInvalidIndex;
  id = vports.data[i].id;
  matrix = vports.data[i].matrix;
  flag = vports.data[i].flag;
  return Acad::eOk;
}

Acad::ErrorStatus TELKData::setTELKVPort(int i, const AcDbObjectId& id, const AcGeMatrix3d& matrix,
                                         unsigned char flag) {
  if (i < 0) return Acad::eInvalidIndex;
  if (i >= vports.length()) vports.setLength(i + 1);
  vports.data[i].id = id;
  vports.data[i].matrix = matrix;
  vports.data[i].flag = flag;
  return Acad::eOk;
}

// Settings that version 4 carried in this object belong to the working drawing's variables now.
static void handOverToWorkingDrawing(int imperial, double scale) {
  ZQAcSystemVars& vars = getCustDatabase()->getSystemVars(nullptr);
  vars.setImperial(imperial);
  vars.setScale(scale);
}

// Layout (DWG width | DXF group); version 3 is written, 0 to 4 are read:
//   100 "ZQACData" ("TELKData" before the 2000 format; DXF only)
//   version UInt16 | 70 (a DXF record of version 1 may lack it)
//   dpf name 260 bytes | 1, project name 260 bytes | 1, sheet Int32 | 90
//   model count Int32 | 90, then per model: name 33 bytes | 1
//   viewports (DWG from version 2, DXF from version 3): count UInt8 | 70, then per viewport:
//     id hard pointer | 340; from version 3: matrix 16 doubles row by row | 16 x 40, flag UInt8 | 280
//   version 4 only (read): imperial UInt16 | 70, scale double | 40 (handed to the drawing's variables)
// A DXF reader takes a model name, viewport id, matrix entry or flag from whatever group stands there (the
// value only from the expected group), as the earlier releases wrote them.
template <class F, class Self>
void TELKData::fields(F& f, Self& self, Filed& filed) {
  f.subclass(classNames());
  f.version(filed.version, W::kUInt16, 70, kNewestReadable, f.pick(Take::kExact, Take::kOptional));
  f.fixedText(self.dpfName, 1);
  f.fixedText(self.projName, 1);
  f.num(self.sheetNumber, W::kInt32, 90);
  f.counted(self.modelNames, W::kInt32, 90, 1, [](auto& f, auto& name) { f.fixedText(name, 1, Take::kAny); });
  filed.viewports = filed.version >= f.pick(2, 3);
  if (!filed.viewports) return;
  const bool placed = filed.version >= 3;
  f.counted(self.vports, W::kUInt8, 70, placed ? 18 : 1, [placed](auto& f, auto& port) {
    f.id(port.id, IdKind::kHardPointer, 340, Take::kAny);
    if (!placed) return;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) f.num(port.matrix.entry[r][c], W::kDouble, 40, Take::kAny);
    f.num(port.flag, W::kUInt8, 280, Take::kAny);
  });
  if (filed.version == 4) {
    f.num(filed.imperial, W::kUInt16, 70);
    f.num(filed.scale, W::kDouble, 40);
  }
}

namespace {
template <class Out>
Acad::ErrorStatus writeData(const TELKData& data, Out out) {
  TELKData::Filed filed;
  TELKData::fields(out, data, filed);
  return out.status();
}
}  // namespace

template <class In>
Acad::ErrorStatus TELKData::readFrom(In in) {
  TELKData read;
  Filed filed;
  filed.version = 1;  // a DXF record without a version word is of version 1
  return zqfiling::readThenAdopt(
      in, read, [&](In& f, TELKData& r) { fields(f, r, filed); },
      [&](TELKData& r) {
        copyCut(dpfName, sizeof dpfName, r.dpfName);
        copyCut(projName, sizeof projName, r.projName);
        sheetNumber = r.sheetNumber;
        modelNames = r.modelNames;
        // The table becomes exactly what was read: an undo to fewer viewports leaves no stale entries.
        if (filed.viewports) vports = r.vports;
        updateIsDPF();
        if (filed.version == 4) handOverToWorkingDrawing(filed.imperial, filed.scale);
      });
}

Acad::ErrorStatus TELKData::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  return es != Acad::eOk ? es : writeData(*this, zqfiling::DwgOut(filer));
}

Acad::ErrorStatus TELKData::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DwgIn(filer));
}

Acad::ErrorStatus TELKData::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  return es != Acad::eOk ? es : writeData(*this, zqfiling::DxfOut(filer));
}

Acad::ErrorStatus TELKData::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  return es != Acad::eOk ? es : readFrom(zqfiling::DxfIn(filer));
}
