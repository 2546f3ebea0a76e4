/*
 * Keeps a list of section style lines, each keyed by a one-character prefix and holding a colour,
 * a linetype id and a scale, plus a draw-chainage value, as a database object. The accessors check
 * the object's open state before reading or writing. getStyle and addStyle search the list in
 * order by prefix, so the first line with that prefix wins. The static helpers store and find
 * named instances in the "TELKXSectionStyles" dictionary. Reading and writing share one field
 * layout, where the version decides whether the scale and draw-chainage fields are present.
 */
#include "TELKXSectionStyle.h"

#include "TELKXOwnerDict.h"
#include "ZQClassIds.h"
#include "db/AcDbDatabase.h"
#include "db/clone/AcDbIdMapping.h"
#include "filing/Layout.h"

using zqfiling::IdKind;
using zqfiling::W;

ZQ_DEFINE_TWO_NAME_MEMBERS(TELKXSectionStyle, L"ZQACXSectionStyle", L"ZQACXSECTIONSTYLE", L"TELKXSectionStyle",
                           L"TELKXSECTIONSTYLE", L"AcDbObject", L"AcDbObject", 0)

TELKXSectionStyle::TELKXSectionStyle() = default;

// The AcDbObject base is built fresh, so only the style lines and drawChainage come from other.
TELKXSectionStyle::TELKXSectionStyle(const TELKXSectionStyle& other)
    : AcDbObject(), styles(other.styles), drawChainage(other.drawChainage) {}

TELKXSectionStyle& TELKXSectionStyle::operator=(const TELKXSectionStyle& other) {
  if (this != &other) {
    styles = other.styles;
    drawChainage = other.drawChainage;
  }
  return *this;
}

TELKXSectionStyle::~TELKXSectionStyle() = default;

void TELKXSectionStyle::empty() {
  assertWriteEnabled();
  styles.clear();
}

void TELKXSectionStyle::setAllStyles(const ArrayClass<line>& lines) {
  assertWriteEnabled();
  styles = lines;
}

const ArrayClass<TELKXSectionStyle::line>& TELKXSectionStyle::getAllStyles() const {
  assertReadEnabled();
  return styles;
}

void TELKXSectionStyle::setDrawChainage(int draw) {
  assertWriteEnabled();
  drawChainage = draw;
}

int TELKXSectionStyle::getDrawChainage() const {
  assertReadEnabled();
  return drawChainage;
}

// Copies the first line with a matching prefix into out and returns 1; returns 0 and leaves out
// unchanged when no line matches.
int TELKXSectionStyle::getStyle(char prefix, line& out) const {
  for (int i = 0; i < styles.length(); ++i)
    if (styles.data[i].prefix == prefix) {
      out = styles.data[i];
      return 1;
    }
  return 0;
}

// If a line with this prefix already exists, it is overwritten in place and the call returns 1.
// Otherwise a new line is appended and the call returns 0. The colour is narrowed to short, so
// 65535 is stored as -1.
int TELKXSectionStyle::addStyle(char prefix, unsigned short colour, const AcDbObjectId& linetype, double scale) {
  assertWriteEnabled();
  for (int i = 0; i < styles.length(); ++i) {
    line& l = styles.data[i];
    if (l.prefix != prefix) continue;
    l.colour = static_cast<short>(colour);
    l.linetype = linetype;
    l.scale = scale;
    return 1;
  }
  line added;
  added.colour = static_cast<short>(colour);
  added.linetype = linetype;
  added.scale = scale;
  added.prefix = prefix;
  styles.append(added);
  return 0;
}

Acad::ErrorStatus TELKXSectionStyle::addStyle(TELKXSectionStyle*& style, const char* name, AcDbDatabase* db) {
  return addToTelkDictionary(style, L"TELKXSectionStyles", name, db);
}

AcDbObjectId TELKXSectionStyle::getStyleId(const char* name, AcDbDatabase* db) {
  return telkDictionaryEntry(L"TELKXSectionStyles", name, db);
}

Acad::ErrorStatus TELKXSectionStyle::getClassID(_GUID* pClsid) const {
  assertReadEnabled();
  if (pClsid != nullptr) *pClsid = CLSID_ZQACXSectionStyle;
  return Acad::eOk;
}

Acad::ErrorStatus TELKXSectionStyle::wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                                 Adesk::Boolean isPrimary) const {
  AcDbDatabase* dest = nullptr;
  idMap.destDb(dest);
  // The owner dictionaries are cloned ahead of the object only when the destination is a different
  // database.
  const bool intoAnother = dest != nullptr && dest != database();
  if (intoAnother) wblockCloneOwnerDictionaries(this, owner, idMap);
  const Acad::ErrorStatus es = AcDbObject::wblockClone(owner, clone, idMap, isPrimary);
  // The clone is filed under its own key only after the base clone has succeeded.
  if (es == Acad::eOk && intoAnother) fileWblockCloneUnderOwnKey(this, clone, idMap);
  return es;
}

// ---- filing ----

namespace {

// Holds the fields while dwgInFields reads them; the adopt step then copies both into the object.
struct StyleRecord {
  ArrayClass<TELKXSectionStyle::line> styles{0};
  int drawChainage = 0;
};

// version UInt16 | line count UInt16, per line: colour UInt16, linetype hard pointer, v3: scale Double,
// prefix Int8, flag Boolean | v2+: draw chainage Boolean
template <class F, class Self>
void styleFields(F& f, Self& self, Adesk::UInt16& version) {
  // The version is read or written before the lines, so the per-line lambda below captures the
  // version value taken from the stream.
  f.version(version, W::kUInt16, zqfiling::kNoGroup, int(TELKXSectionStyle::kVersion));
  // The line count is filed as a UInt16 ahead of the lines.
  f.counted(self.styles, W::kUInt16, zqfiling::kNoGroup, 4, [version](auto& f, auto& l) {
    f.num(l.colour, W::kUInt16);
    f.id(l.linetype, IdKind::kHardPointer);
    if (version >= 3) f.num(l.scale, W::kDouble);  // older records keep the line's 1.0
    f.num(l.prefix, W::kInt8);
    f.num(l.flag, W::kBool);
  });
  // A record older than version 2 leaves drawChainage at the StyleRecord default of 0.
  if (version >= 2) f.num(self.drawChainage, W::kBool);
}

}  // namespace

Acad::ErrorStatus TELKXSectionStyle::dwgOutFields(AcDbDwgFiler* filer) const {
  assertReadEnabled();
  if (Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgOut out(filer);
  Adesk::UInt16 version = kVersion;
  styleFields(out, *this, version);
  return out.status();
}

Acad::ErrorStatus TELKXSectionStyle::dwgInFields(AcDbDwgFiler* filer) {
  assertWriteEnabled();
  if (Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  zqfiling::DwgIn in(filer);
  StyleRecord record;
  // Starts at 0 and is set by f.version before any version checks run.
  Adesk::UInt16 version = 0;
  return zqfiling::readThenAdopt(
      in, record, [&version](auto& f, StyleRecord& r) { styleFields(f, r, version); },
      [this](const StyleRecord& r) {
        styles = r.styles;
        drawChainage = r.drawChainage;
      });
}
