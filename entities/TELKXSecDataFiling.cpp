// The data object's DWG record, its storage in the drawing's dictionaries and its cloning.
#include "TELKXOwnerDict.h"
#include "TELKXSecData.h"
#include "ZQClassIds.h"
#include "db/AcDbDatabase.h"
#include "db/clone/AcDbIdMapping.h"
#include "filing/Layout.h"

using zqfiling::W;

namespace {

// A text field filed as its first n bytes; the reader terminates it at n.
template <class F, class Buf>
void cutField(F& f, Buf& buf, std::size_t n) {
  f.bytes(buf, n);
  if constexpr (F::kReading) buf[n] = '\0';
}

// version UInt16 | v2+: section model [32], reference model [32], reference string [4] |
// model count UInt32, per model: text [128] (v1 [129]), name [32] (v1 [33]), prefix [1] |
// chainage count UInt32, per chainage: chainage Double, v3: deflection Double, model count UInt32,
//   per model: point count UInt32, per point: point, offset Double, label [4]
template <class F, class Self>
void xsecFields(F& f, Self& self, Adesk::UInt16& version) {
  f.version(version, W::kUInt16, zqfiling::kNoGroup, int(TELKXSecData::kVersion));
  if (version >= 2) {
    cutField(f, self.sectionModel, TELKXSecData::kModelNameSize - 1);
    cutField(f, self.refModel, TELKXSecData::kModelNameSize - 1);
    cutField(f, self.refString, TELKXSecData::kRefStringSize - 1);
  }
  f.counted(self.models, W::kUInt32, zqfiling::kNoGroup, 3, [version](auto& f, auto& m) {
    if (version == 1) {
      f.fixedText(m.text);
      f.fixedText(m.name);
    } else {
      cutField(f, m.text, TELKXSecData::kTextSize - 1);
      cutField(f, m.name, TELKXSecData::kModelNameSize - 1);
    }
    f.bytes(&m.prefix, 1);
  });
  f.counted(self.chainages, W::kUInt32, zqfiling::kNoGroup, 2, [version](auto& f, auto& c) {
    f.num(c.chainage, W::kDouble);
    if (version >= 3) f.num(c.deflection, W::kDouble);
    f.counted(c.models, W::kUInt32, zqfiling::kNoGroup, 1, [](auto& f, auto& list) {
      f.counted(list, W::kUInt32, zqfiling::kNoGroup, 3, [](auto& f, auto& p) {
        f.point(p.point);
        f.num(p.offset, W::kDouble);
        cutField(f, p.label, TELKXSecData::kLabelSize - 1);
      });
    });
  });
}

}  // namespace

Acad::ErrorStatus TELKXSecData::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  Adesk::UInt16 version = kVersion;
  xsecFields(out, *this, version);
  return out.status();
}

Acad::ErrorStatus TELKXSecData::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgIn in(filer);
  // An undo record restores the data, and a clone's translation pass reads its own record back: in both
  // the registrations, which live in memory, stay with their chainage.
  const bool keepRegistrations = in.undo() || filer->filerType() == AcDb::kIdXlateFiler;
  TELKXSecDataFiled record;
  static_cast<TELKXSecDataNames&>(record) = *this;  // version 1 leaves the names
  Adesk::UInt16 version = 0;
  return zqfiling::readThenAdopt(
      in, record, [&version](auto& f, TELKXSecDataFiled& r) { xsecFields(f, r, version); },
      [this, keepRegistrations](TELKXSecDataFiled& r) {
        if (keepRegistrations) {
          for (int i = 0; i < r.chainages.length(); ++i)
            if (const Chainages* was = findChainage(r.chainages.data[i]->chainage)) r.chainages.data[i]->ids = was->ids;
        }
        TELKXSecDataFiled::operator=(r);
      });
}

Acad::ErrorStatus TELKXSecData::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = CLSID_ZQACXSectionData;
  return Acad::eOk;
}

Acad::ErrorStatus TELKXSecData::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                            Adesk::Boolean isPrimary) const {
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  const bool intoAnother = dest != nullptr && dest != database();
  if (intoAnother) wblockCloneOwnerDictionaries(this, owner, idMap);
  const Acad::ErrorStatus es = AcDbObject::wblockClone(owner, clone, idMap, isPrimary);
  if (es == Acad::eOk && intoAnother) fileWblockCloneUnderOwnKey(this, clone, idMap);
  return es;
}

Acad::ErrorStatus TELKXSecData::addData(TELKXSecData*& data, const char* name, AcDbDatabase* db) {
  return addToTelkDictionary(data, L"TELKXData", name, db);
}

AcDbObjectId TELKXSecData::getDataId(const char* name, AcDbDatabase* db) {
  return telkDictionaryEntry(L"TELKXData", name, db);
}
