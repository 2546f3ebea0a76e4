#include "TELKData.h"

#include <cstring>

#include "CTELKARXDatabaseInfo.h"
#include "DxfReaders.h"
#include "StringConv.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/acutads.h"

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKData, L"ZQACData", L"ZQACDATA", L"TELKData", L"TELKDATA", L"AcDbObject", L"AcDbObject", 0)

namespace {
constexpr Adesk::UInt16 kVersion = 3;
constexpr Adesk::UInt16 kNewestReadable = 4;
}  // namespace

void copyCut(char* field, std::size_t fieldSize, const char* text) {
  if (fieldSize == 0) return;
  std::size_t n = text ? strnlen(text, fieldSize - 1) : 0;
  if (n) std::memmove(field, text, n);
  field[n] = 0;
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
  dpfName[0] = 0;
  projName[0] = 0;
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

Acad::ErrorStatus TELKData::setTELKVPort(int i, const AcDbObjectId& id, const AcGeMatrix3d& matrix, unsigned char flag) {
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

// DWG (version 3 written; 0 to 4 read):
//   UInt16 version | 260 bytes dpf name | 260 bytes project name | Int32 sheet | Int32 n | n x 33 bytes names
//   | UInt8 v (ver > 1) | v x [hard pointer id (ver > 1); 16 doubles row by row, UInt8 flag (ver > 2)]
//   | version 4 only: UInt16 imperial, double scale
Acad::ErrorStatus TELKData::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeUInt16(kVersion);
  filer->writeBytes(dpfName, kPathSize);
  filer->writeBytes(projName, kPathSize);
  filer->writeInt32(sheetNumber);
  filer->writeInt32(modelNames.length());
  for (int i = 0; i < modelNames.length(); ++i) filer->writeBytes(modelNames.data[i], kNameSize);
  int v = vports.length() & 0xFF;  // the count is filed in 8 bits
  filer->writeUInt8(static_cast<Adesk::UInt8>(v));
  for (int i = 0; i < v; ++i) {
    filer->writeHardPointerId(vports.data[i].id);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) filer->writeDouble(vports.data[i].matrix.entry[r][c]);
    filer->writeUInt8(vports.data[i].flag);
  }
  return filer->filerStatus();
}

Acad::ErrorStatus TELKData::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
  if (es != Acad::eOk) return es;
  Adesk::UInt16 version = 0;
  if ((es = filer->readUInt16(&version)) != Acad::eOk) return es;
  if (version > kNewestReadable) return Acad::eMakeMeProxy;

  // Everything is read into a copy first: a short or damaged record changes nothing.
  TELKData read;
  Adesk::Int32 n = 0;
  if ((es = filer->readBytes(read.dpfName, kPathSize)) != Acad::eOk) return es;
  if ((es = filer->readBytes(read.projName, kPathSize)) != Acad::eOk) return es;
  read.dpfName[kPathSize - 1] = read.projName[kPathSize - 1] = 0;
  if ((es = filer->readInt32(&read.sheetNumber)) != Acad::eOk) return es;
  if ((es = filer->readInt32(&n)) != Acad::eOk) return es;
  if (n < 0) return Acad::eInvalidInput;
  for (Adesk::Int32 i = 0; i < n; ++i) {
    ModelName name;
    if ((es = filer->readBytes(name, kNameSize)) != Acad::eOk) return es;
    name[kNameSize - 1] = 0;
    read.modelNames.append(name);
  }
  if (version > 1) {
    Adesk::UInt8 v = 0;
    if ((es = filer->readUInt8(&v)) != Acad::eOk) return es;
    // The table becomes exactly what was read: an undo to fewer viewports leaves no stale entries.
    read.vports.setLength(v);
    for (int i = 0; i < v; ++i) {
      vport_s& port = read.vports.data[i];
      AcDbHardPointerId id;
      if ((es = filer->readHardPointerId(&id)) != Acad::eOk) return es;
      port.id = id;
      if (version > 2) {
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 4; ++c)
            if ((es = filer->readDouble(&port.matrix.entry[r][c])) != Acad::eOk) return es;
        if ((es = filer->readUInt8(&port.flag)) != Acad::eOk) return es;
      }
    }
  }
  Adesk::UInt16 imperial = 0;
  double scale = 0;
  if (version == 4) {
    if ((es = filer->readUInt16(&imperial)) != Acad::eOk) return es;
    if ((es = filer->readDouble(&scale)) != Acad::eOk) return es;
  }
  if ((es = filer->filerStatus()) != Acad::eOk) return es;

  copyCut(dpfName, sizeof dpfName, read.dpfName);
  copyCut(projName, sizeof projName, read.projName);
  sheetNumber = read.sheetNumber;
  modelNames = read.modelNames;
  if (version > 1) vports = read.vports;
  updateIsDPF();
  if (version == 4) handOverToWorkingDrawing(imperial, scale);
  return Acad::eOk;
}

namespace {
const ACHAR* subclassMarker(AcDbDxfFiler* filer) {
  AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT;
  AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent;
  filer->dwgVersion(ver, maint);
  return ver > AcDb::kDHL_1500 ? L"ZQACData" : L"TELKData";
}

void writeNarrow(AcDbDxfFiler* filer, int code, const char* text) {
  StringConv wide(text);
  filer->writeString(code, wide.wideText());
}
}  // namespace

// DXF: 100 marker | 70 version | 1 dpf | 1 project | 90 sheet | 90 n | n x 1 names | 70 v |
//      v x (340 id, 16 x 40 matrix, 280 flag) | version 4 only: 70 imperial, 40 scale
Acad::ErrorStatus TELKData::dxfOutFields(AcDbDxfFiler* filer) const {
  assertReadEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer);
  if (es != Acad::eOk) return es;
  filer->writeString(100, subclassMarker(const_cast<AcDbDxfFiler*>(filer)));
  filer->writeInt16(70, static_cast<Adesk::Int16>(kVersion));
  writeNarrow(filer, 1, dpfName);
  writeNarrow(filer, 1, projName);
  filer->writeInt32(90, sheetNumber);
  filer->writeInt32(90, modelNames.length());
  for (int i = 0; i < modelNames.length(); ++i) writeNarrow(filer, 1, modelNames.data[i]);
  int v = vports.length() & 0xFF;
  filer->writeInt16(70, static_cast<Adesk::Int16>(v));
  for (int i = 0; i < v; ++i) {
    filer->writeObjectId(340, vports.data[i].id);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) filer->writeDouble(40, vports.data[i].matrix.entry[r][c]);
    filer->writeInt8(280, static_cast<Adesk::Int8>(vports.data[i].flag));
  }
  return filer->filerStatus();
}

Acad::ErrorStatus TELKData::dxfInFields(AcDbDxfFiler* filer) {
  assertWriteEnabled();
  Acad::ErrorStatus es = AcDbObject::dxfInFields(filer);
  if (es != Acad::eOk) return es;
  if (!filer->atSubclassData(subclassMarker(filer))) return filer->filerStatus();

  TELKData read;
  short version = 1;
  es = readDxfShort(filer, version);
  if (es == Acad::eInvalidInput) {
    version = 1;            // no version group: an early layout
    filer->pushBackItem();  // and the group read belongs to the next field
  } else if (es != Acad::eOk) {
    return es;
  }
  if (version > kNewestReadable) return Acad::eMakeMeProxy;
  long sheet = -1, n = 0;
  if ((es = readDxfString(filer, read.dpfName, sizeof read.dpfName)) != Acad::eOk) return es;
  if ((es = readDxfString(filer, read.projName, sizeof read.projName)) != Acad::eOk) return es;
  if ((es = readDxfLong(filer, sheet)) != Acad::eOk) return es;
  if ((es = readDxfLong(filer, n)) != Acad::eOk) return es;
  if (n < 0) return Acad::eInvalidInput;
  read.sheetNumber = static_cast<int>(sheet);
  for (long i = 0; i < n; ++i) {
    ModelName name = "";
    es = readDxfString(filer, name, sizeof name);
    if (es != Acad::eOk && es != Acad::eInvalidInput) return es;
    read.modelNames.append(name);
  }
  if (version > 2) {
    short v = 0;
    if ((es = readDxfShort(filer, v)) != Acad::eOk) return es;
    if (v < 0) return Acad::eInvalidInput;
    read.vports.setLength(v);
    for (int i = 0; i < v; ++i) {
      vport_s& port = read.vports.data[i];
      es = readDxfObjectId(filer, port.id);
      if (es != Acad::eOk && es != Acad::eInvalidInput) return es;
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
          double value = port.matrix.entry[r][c];
          es = readDxfReal(filer, value);  // another group leaves the earlier value
          if (es != Acad::eOk && es != Acad::eInvalidInput) return es;
          port.matrix.entry[r][c] = value;
        }
      resbuf rb{};
      if ((es = filer->readResBuf(&rb)) != Acad::eOk) return es;
      if (rb.restype == 280) port.flag = static_cast<unsigned char>(rb.resval.rint);
    }
  }
  short imperial = 0;
  double scale = 0;
  if (version == 4) {
    if ((es = readDxfShort(filer, imperial)) != Acad::eOk) return es;
    if ((es = readDxfReal(filer, scale)) != Acad::eOk) return es;
  }

  copyCut(dpfName, sizeof dpfName, read.dpfName);
  copyCut(projName, sizeof projName, read.projName);
  sheetNumber = read.sheetNumber;
  modelNames = read.modelNames;
  if (version > 2) vports = read.vports;
  updateIsDPF();
  if (version == 4) handOverToWorkingDrawing(imperial, scale);
  return Acad::eOk;
}
