#include "db/files/DwgContainer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbProxy.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbUndoManager.h"
#include "db/files/Crc32.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DrawingReferences.h"
#include "rx/AcRxClass.h"

namespace {

// The container reads in progress, by database, with the work their objects left until the end.
struct DeferredWork {
  AcDbObject* obj;
  std::function<void(AcDbObject*)> work;
};
std::map<AcDbDatabase*, std::vector<DeferredWork>>& readsInProgress() {
  static std::map<AcDbDatabase*, std::vector<DeferredWork>> reads;
  return reads;
}
struct ReadInProgress {
  AcDbDatabase* db;
  explicit ReadInProgress(AcDbDatabase* d) : db(d) { readsInProgress()[db].clear(); }
  ~ReadInProgress() { readsInProgress().erase(db); }
  std::vector<DeferredWork>& work() { return readsInProgress()[db]; }
  void drop(const AcDbObject* obj) {
    std::vector<DeferredWork>& w = work();
    std::erase_if(w, [obj](const DeferredWork& d) { return d.obj == obj; });
  }
};
constexpr char kMagic[4] = {'S', 'D', 'W', 'G'};
constexpr char kTrailer[4] = {'S', 'E', 'N', 'D'};
// The version written; version 1 (the wide tape form, no sections) still reads.
constexpr Adesk::UInt32 kContainerVersion = 2;
constexpr char kHeaderSection[4] = {'H', 'E', 'A', 'D'};
constexpr char kClassSection[4] = {'C', 'L', 'A', 'S'};
constexpr char kObjectSection[4] = {'O', 'B', 'J', 'S'};
// Optional, after OBJS: what a DXF read kept beyond the objects (AcDbFileKeep: header variables, records).
constexpr char kKeepSection[4] = {'K', 'E', 'E', 'P'};

using zqcrc::crc32;

void putU32(std::string& out, Adesk::UInt32 v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// A section: its tag, the varint length of its body and the body.
void putSection(std::string& out, const char (&tag)[4], const std::string& body) {
  out.append(tag, 4);
  AcDbTapeBytes::putVarint(out, body.size());
  out += body;
}
// A compact tape after its varint byte length; scratch is reused between calls.
bool putTape(std::string& out, const std::vector<AcDbDwgItem>& items, std::string& scratch, std::string& why) {
  scratch.clear();
  if (!AcDbTapeBytes::appendCompact(items, scratch, why)) return false;
  AcDbTapeBytes::putVarint(out, scratch.size());
  out += scratch;
  return true;
}

// The same for a proxy of DXF groups: head holds its items before the groups (the common part, the
// marker, the digest and the two counts); the groups follow as the items they stand for.
bool putProxyTape(std::string& out, const std::vector<AcDbDwgItem>& head, const AcDbProxyData& p,
                  const AcDbDatabase* db, std::string& scratch, std::string& why) {
  scratch.clear();
  if (!AcDbTapeBytes::appendCompact(head, scratch, why)) return false;
  std::size_t after = 0;
  Adesk::UInt64 n = 0;
  AcDbTapeBytes::getVarint(reinterpret_cast<const Adesk::UInt8*>(scratch.data()), scratch.size(), after, n);
  if (!p.dxfCommon.appendTape(scratch, db, why) || !p.dxfItems.appendTape(scratch, db, why)) return false;
  std::string count;
  AcDbTapeBytes::putVarint(count, n + p.dxfCommon.tapeItems() + p.dxfItems.tapeItems());
  AcDbTapeBytes::putVarint(out, count.size() + scratch.size() - after);
  out += count;
  out.append(scratch, after, std::string::npos);
  return true;
}

// A bounded reader over the file's bytes.
struct Cursor {
  const std::string& s;
  std::size_t pos = 0;
  std::size_t end;
  const Adesk::UInt8* at() const { return reinterpret_cast<const Adesk::UInt8*>(s.data()); }
  bool u32(Adesk::UInt32& v) {
    if (end - pos < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<Adesk::UInt32>(static_cast<Adesk::UInt8>(s[pos + i])) << (8 * i);
    pos += 4;
    return true;
  }
  bool u64(Adesk::UInt64& v) {
    if (end - pos < 8) return false;
    v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<Adesk::UInt64>(static_cast<Adesk::UInt8>(s[pos + i])) << (8 * i);
    pos += 8;
    return true;
  }
  bool varint(Adesk::UInt64& v) { return AcDbTapeBytes::getVarint(at(), end, pos, v); }
  // A varint that must be at most limit.
  bool varint(Adesk::UInt64& v, Adesk::UInt64 limit) { return varint(v) && v <= limit; }
  // A version-1 tape: UInt32 length and the wide form.
  bool tape(std::vector<AcDbDwgItem>& items, std::string& why) {
    Adesk::UInt32 len;
    if (!u32(len)) return why = "truncated before a tape length", false;
    if (len > end - pos) return why = "tape length " + std::to_string(len) + " runs past the end of the file", false;
    bool ok = AcDbTapeBytes::parse(at() + pos, len, items, why);
    pos += len;
    return ok;
  }
  // A version-2 tape: varint length and the compact form.
  bool compactTape(std::vector<AcDbDwgItem>& items, std::string& why) {
    Adesk::UInt64 len;
    if (!varint(len)) return why = "truncated before a tape length", false;
    if (len > end - pos) return why = "tape length " + std::to_string(len) + " runs past the end of the file", false;
    bool ok = AcDbTapeBytes::parseCompact(at() + pos, static_cast<std::size_t>(len), items, why);
    pos += static_cast<std::size_t>(len);
    return ok;
  }
};

// The start of a container: magic, container version, drawing and maintenance versions, and the end marker
// after the checksum; c then spans the body. False (why set, es what a read answers) when bytes are no
// container of a version this reader knows.
bool openContainer(const std::string& bytes, Cursor& c, Adesk::UInt32& containerVersion, Adesk::UInt32& ver,
                   Adesk::UInt32& maint, std::string& why, Acad::ErrorStatus& es) {
  es = Acad::eBadDwgHeader;
  if (bytes.size() < 16 + 8 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return why = "not a drawing container (wrong magic)", false;
  if (std::memcmp(bytes.data() + bytes.size() - 4, kTrailer, 4) != 0)
    return es = Acad::eDwgNeedsRecovery, why = "truncated (no end marker)", false;
  c.pos = 4;
  c.end = bytes.size() - 8;
  c.u32(containerVersion);
  c.u32(ver);
  c.u32(maint);
  if (containerVersion != 1 && containerVersion != kContainerVersion)
    return why = "unknown container version " + std::to_string(containerVersion), false;
  return true;
}

// A compact tape parsed into items that keep their storage from the last tape (as AcDbTapeBytes::
// parseCompact, with its messages).
void resetItem(AcDbDwgItem& it) {
  it.bits = 0;
  it.v[0] = it.v[1] = it.v[2] = 0;
  it.text.clear();
  it.bytes.clear();
  it.id = AcDbObjectId();
}
bool parseCompactReusing(const Adesk::UInt8* data, std::size_t len, std::vector<AcDbDwgItem>& items, std::string& why) {
  std::size_t pos = 0;
  Adesk::UInt64 count;
  if (!AcDbTapeBytes::getVarint(data, len, pos, count)) return why = "tape shorter than its count", false;
  if (count > (len - pos) / 2) return why = "tape count " + std::to_string(count) + " larger than the record", false;
  items.resize(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < count; ++k) {
    AcDbDwgItem& it = items[k];
    resetItem(it);
    if (!AcDbTapeBytes::parseCompactItem(data, len, pos, it, k, why)) return false;
  }
  if (pos != len) return why = "bytes left after the tape", false;
  return true;
}

struct ObjectRecord {
  AcDbHandle handle;
  Adesk::UInt32 classIndex;
  std::vector<AcDbDwgItem> items;  // version 1: parsed at once
  // Version 2: the compact tape's bytes in the file, checked at once and parsed when the object is read.
  std::size_t offset = 0, length = 0;
  bool compact = false;
  // Whether a string item of the compact tape is the marker of a proxy's DXF groups.
  bool holdsGroupsMarker = false;
  // Whether a number item holds a NaN or an infinity (read as 0.0 by the object's class).
  bool holdsNonFinite = false;
};

bool holdsNonFinite(const std::vector<AcDbDwgItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const AcDbDwgItem& it) {
    return std::any_of(it.v, it.v + AcDbDwgItem::doubleCount(it.tag), [](double d) { return !std::isfinite(d); });
  });
}
std::string numberText(double d) { return std::isnan(d) ? "nan" : d > 0 ? "inf" : "-inf"; }

// What a container holds once its bytes are parsed, before any object is made.
struct Contents {
  Adesk::UInt32 ver = 0;
  Adesk::UInt32 maint = 0;
  std::vector<AcDbDwgItem> headerItems;
  std::vector<AcDbDwgItem> keepItems;
  bool hasKeep = false;
  std::vector<AcDbProxyClassInfo> classes;
  std::vector<ObjectRecord> records;
  // Records in strictly increasing handle order (as written) are found by a binary search; byHandle (handle ->
  // index in records) is made only for a file whose order differs.
  bool inOrder = true;
  std::unordered_map<Adesk::UInt64, std::size_t> byHandle;

  // The record of a handle, or null.
  ObjectRecord* find(Adesk::UInt64 h) {
    if (!inOrder) {
      auto it = byHandle.find(h);
      return it == byHandle.end() ? nullptr : &records[it->second];
    }
    auto it = std::lower_bound(records.begin(), records.end(), h,
                               [](const ObjectRecord& r, Adesk::UInt64 v) { return r.handle.value() < v; });
    return it != records.end() && it->handle.value() == h ? &*it : nullptr;
  }
};

std::string hex(AcDbHandle h) {
  std::wstring w = h.toString();
  return std::string(w.begin(), w.end());
}
std::string narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s.push_back(c < 128 ? static_cast<char>(c) : '?');
  return s;
}

// The header's items: the handle seed, the five roots, CLAYER, CELTYPE, TEXTSTYLE, ELEVATION, PDSIZE,
// LUNITS, LUPREC.
void headerToTape(AcDbDatabase* db, AcDbTapeDwgFiler& header) {
  header.writeAcDbHandle(db->handseed());
  for (AcDbObjectId id : {db->namedObjectsDictionaryId(), db->blockTableId(), db->layerTableId(), db->linetypeTableId(),
                          db->textStyleTableId(), db->clayer(), db->celtype(), db->textstyle()})
    header.writeSoftPointerId(id);
  header.writeDouble(db->elevation());
  header.writeDouble(db->pdsize());
  header.writeInt16(db->lunits());
  header.writeInt16(db->luprec());
}

// A class entry's items: class name, DXF name, application name, parent name, proxy flags, class versions,
// entity, was a proxy.
void classToTape(const AcDbProxyClassInfo& c, AcDbTapeDwgFiler& t) {
  t.writeString(c.className.c_str());
  t.writeString(c.dxfName.c_str());
  t.writeString(c.appName.c_str());
  t.writeString(c.parentName.c_str());
  t.writeInt32(c.proxyFlags);
  t.writeInt32(c.dwgVersion);
  t.writeInt32(c.maintVersion);
  t.writeBool(c.isEntity);
  t.writeBool(c.wasProxy);
}
bool classFromTape(AcDbTapeDwgFiler& t, AcDbProxyClassInfo& info, std::size_t k, std::string& why) {
  AcString name, dxf, app, parent;
  t.readString(name);
  t.readString(dxf);
  t.readString(app);
  t.readString(parent);
  t.readInt32(&info.proxyFlags);
  t.readInt32(&info.dwgVersion);
  t.readInt32(&info.maintVersion);
  t.readBool(&info.isEntity);
  t.readBool(&info.wasProxy);
  if (t.filerStatus() != Acad::eOk || t.remaining() != 0 || name.isEmpty())
    return why = "damaged class " + std::to_string(k) + ": " + (t.errorText().empty() ? "bad entry" : t.errorText()),
           false;
  info.className = name.str();
  info.dxfName = dxf.str();
  info.appName = app.str();
  info.parentName = parent.str();
  return true;
}

// What goes in front of the object records: the class section, then the object section's tag, its length
// (the count's varint and the records) and the object count.
bool frontOf(const std::vector<AcDbProxyClassInfo>& classes, Adesk::UInt64 count, std::size_t records,
             std::string& front, std::string& scratch, std::string& why) {
  std::string section;
  AcDbTapeBytes::putVarint(section, classes.size());
  for (const AcDbProxyClassInfo& c : classes) {
    AcDbTapeDwgFiler t;
    classToTape(c, t);
    if (std::string what; !putTape(section, t.items(), scratch, what)) {
      why = "class " + narrow(c.className) + " cannot be written: " + what;
      return false;
    }
  }
  front.clear();
  putSection(front, kClassSection, section);
  section.clear();
  AcDbTapeBytes::putVarint(section, count);
  front.append(kObjectSection, 4);
  AcDbTapeBytes::putVarint(front, section.size() + records);
  front += section;
  return true;
}

// Checks an object's handle and class index (records 0 to k-1 are checked already); the first handle out of
// order files every record so far in out.byHandle, and each one after it.
bool addRecord(Contents& out, std::size_t k, std::string& why) {
  ObjectRecord& r = out.records[k];
  if (r.handle.isNull()) return why = "object " + std::to_string(k) + " has the null handle", false;
  if (r.classIndex >= out.classes.size())
    return why = "object " + hex(r.handle) + " names class " + std::to_string(r.classIndex) + " of " +
                 std::to_string(out.classes.size()),
           false;
  if (out.inOrder) {
    if (k == 0 || out.records[k - 1].handle.value() < r.handle.value()) return true;
    out.inOrder = false;
    out.byHandle.reserve(out.records.size());
    for (std::size_t j = 0; j < k; ++j) out.byHandle.emplace(out.records[j].handle.value(), j);
  }
  if (!out.byHandle.emplace(r.handle.value(), k).second)
    return why = "handle " + hex(r.handle) + " appears twice", false;
  return true;
}

// Why a table's count fails: cut short, or more entries than the bytes left can hold (at least per bytes each).
std::string damagedCount(const char* table, const char* entry, bool read, Adesk::UInt64 n, std::size_t left,
                         const char* where) {
  if (!read) return std::string("damaged ") + table + ": truncated in its count";
  return std::string("damaged ") + table + ": " + entry + " count " + std::to_string(n) + " beyond the " + where +
         "'s " + std::to_string(left) + " bytes";
}

// Version 1: header tape, class table and object table, each with UInt32 counts and lengths.
bool parseVersion1(Cursor& c, Contents& out, std::string& why) {
  if (!c.tape(out.headerItems, why)) return why = "damaged header: " + why, false;
  Adesk::UInt32 nClasses = 0;
  if (const bool read = c.u32(nClasses); !read || nClasses > (c.end - c.pos) / 4)
    return why = damagedCount("class table", "class", read, nClasses, c.end - c.pos, "file"), false;
  out.classes.resize(nClasses);
  for (Adesk::UInt32 k = 0; k < nClasses; ++k) {
    AcDbTapeDwgFiler t;
    if (!c.tape(t.items(), why)) return why = "damaged class " + std::to_string(k) + ": " + why, false;
    if (!classFromTape(t, out.classes[k], k, why)) return false;
  }
  Adesk::UInt32 nObjects = 0;
  if (const bool read = c.u32(nObjects); !read || nObjects > (c.end - c.pos) / 16)
    return why = damagedCount("object table", "object", read, nObjects, c.end - c.pos, "file"), false;
  out.records.resize(nObjects);
  for (Adesk::UInt32 k = 0; k < nObjects; ++k) {
    ObjectRecord& r = out.records[k];
    Adesk::UInt64 h;
    if (!c.u64(h) || !c.u32(r.classIndex)) return why = "truncated in object " + std::to_string(k), false;
    r.handle = AcDbHandle(h);
    if (!addRecord(out, k, why)) return false;
    if (!c.tape(r.items, why)) return why = "damaged object " + hex(r.handle) + ": " + why, false;
    r.holdsNonFinite = holdsNonFinite(r.items);
  }
  if (c.pos != c.end) return why = "bytes left after the object table", false;
  return true;
}

// Version 2, section HEAD: the header's compact tape, the whole body.
bool parseHeaderSection(Cursor& c, Contents& out, std::string& why) {
  if (!AcDbTapeBytes::parseCompact(c.at() + c.pos, c.end - c.pos, out.headerItems, why))
    return why = "damaged header: " + why, false;
  c.pos = c.end;
  return true;
}
// Section CLAS: varint count; per class a varint length and a compact tape.
bool parseClassSection(Cursor& c, Contents& out, std::string& why) {
  Adesk::UInt64 n = 0;
  // A class entry takes at least 2 bytes.
  if (const bool read = c.varint(n); !read || n > (c.end - c.pos) / 2)
    return why = damagedCount("class table", "class", read, n, c.end - c.pos, "section"), false;
  out.classes.resize(static_cast<std::size_t>(n));
  AcDbTapeDwgFiler t;
  for (std::size_t k = 0; k < out.classes.size(); ++k) {
    t.clear();
    if (!c.compactTape(t.items(), why)) return why = "damaged class " + std::to_string(k) + ": " + why, false;
    if (!classFromTape(t, out.classes[k], k, why)) return false;
  }
  return true;
}
// The marker of a proxy's DXF groups as a compact tape holds it.
std::string_view groupsMarkerUtf8() {
  static const std::string marker = [] {
    std::string s;
    for (const ACHAR* c = AcDbProxyData::kDxfGroupsMarker; *c != 0; ++c) s.push_back(static_cast<char>(*c));
    return s;
  }();
  return marker;
}
// Section OBJS: varint count; per object varint handle, varint class index, varint length and compact tape.
bool parseObjectSection(Cursor& c, Contents& out, std::string& why) {
  Adesk::UInt64 n = 0;
  // An object takes at least 4 bytes.
  if (const bool read = c.varint(n); !read || n > (c.end - c.pos) / 4)
    return why = damagedCount("object table", "object", read, n, c.end - c.pos, "section"), false;
  out.records.resize(static_cast<std::size_t>(n));
  for (std::size_t k = 0; k < out.records.size(); ++k) {
    ObjectRecord& r = out.records[k];
    Adesk::UInt64 h, cls;
    if (!c.varint(h) || !c.varint(cls, 0xFFFFFFFFu)) return why = "truncated in object " + std::to_string(k), false;
    r.handle = AcDbHandle(h);
    r.classIndex = static_cast<Adesk::UInt32>(cls);
    if (!addRecord(out, k, why)) return false;
    // Checked here (no items made), parsed when the object is read.
    Adesk::UInt64 len;
    if (!c.varint(len)) return why = "damaged object " + hex(r.handle) + ": truncated before a tape length", false;
    if (len > c.end - c.pos)
      return why = "damaged object " + hex(r.handle) + ": tape length " + std::to_string(len) +
                   " runs past the end of the file",
             false;
    r.offset = c.pos;
    r.length = static_cast<std::size_t>(len);
    r.compact = true;
    if (!AcDbTapeBytes::checkCompact(c.at() + c.pos, r.length, why, groupsMarkerUtf8(), r.holdsGroupsMarker,
                                     &r.holdsNonFinite))
      return why = "damaged object " + hex(r.handle) + ": " + why, false;
    c.pos += r.length;
  }
  return true;
}

// Version 2: sections in file order, each a 4-byte tag, a varint length and its body. HEAD, CLAS and OBJS
// are required, once each and in this order; a section of an unknown tag is skipped.
bool parseVersion2(Cursor& c, Contents& out, std::string& why) {
  int known = 0;  // the required sections read so far
  while (c.pos < c.end) {
    if (c.end - c.pos < 4) return why = "truncated in a section tag", false;
    const char* tag = c.s.data() + c.pos;
    c.pos += 4;
    std::string name(tag, 4);
    for (char& ch : name)
      if (ch < 0x20 || ch > 0x7E) ch = '?';
    Adesk::UInt64 len;
    if (!c.varint(len) || len > c.end - c.pos) return why = "section " + name + " runs past the end of the file", false;
    Cursor body{c.s, c.pos, c.pos + static_cast<std::size_t>(len)};
    c.pos = body.end;
    bool (*parse)(Cursor&, Contents&, std::string&) = nullptr;
    int order = 0;
    if (std::memcmp(tag, kHeaderSection, 4) == 0) parse = parseHeaderSection, order = 1;
    else if (std::memcmp(tag, kClassSection, 4) == 0) parse = parseClassSection, order = 2;
    else if (std::memcmp(tag, kObjectSection, 4) == 0) parse = parseObjectSection, order = 3;
    if (std::memcmp(tag, kKeepSection, 4) == 0) {
      if (known != 3 || out.hasKeep) return why = "section KEEP out of place", false;
      if (!AcDbTapeBytes::parseCompact(body.at() + body.pos, body.end - body.pos, out.keepItems, why))
        return why = "damaged section KEEP: " + why, false;
      out.hasKeep = true;
      continue;
    }
    if (parse == nullptr) continue;
    if (order != known + 1) return why = "section " + name + " out of place", false;
    known = order;
    if (!parse(body, out, why)) return false;
    if (body.pos != body.end) return why = "bytes left in section " + name, false;
  }
  if (known != 3) return why = "a required section is missing", false;
  return true;
}

// The compact tape of an object at data[0, len) (checked already) into items. When it is a proxy's common
// part followed by DXF groups (the marker, the digest, the two counts and the groups), the items stop after
// the counts and the groups are parsed into common and rest (true); otherwise items hold the whole tape.
bool readDxfProxyTape(const Adesk::UInt8* data, std::size_t len, AcDbDatabase* db, std::vector<AcDbDwgItem>& items,
                      AcDbDxfGroups& common, AcDbDxfGroups& rest) {
  std::string why;
  std::size_t pos = 0;
  Adesk::UInt64 count = 0;
  if (!AcDbTapeBytes::getVarint(data, len, pos, count) || count > len) return false;
  std::size_t n = 0;  // items taken: those of the last tape are reused
  auto next = [&]() -> AcDbDwgItem& {
    if (n == items.size()) items.emplace_back();
    else resetItem(items[n]);
    return items[n++];
  };
  auto whole = [&] { return parseCompactReusing(data, len, items, why), false; };
  for (std::size_t k = 0; k < count; ++k) {
    if (!AcDbTapeBytes::parseCompactItem(data, len, pos, next(), k, why)) return whole();
    const AcDbDwgItem& it = items[n - 1];
    if (it.tag != AcDbDwgItem::kString || it.text != AcDbProxyData::kDxfGroupsMarker) continue;
    // The digest and the two counts, then the groups.
    if (count - k - 1 < 3) return whole();
    for (std::size_t h = 1; h <= 3; ++h)
      if (!AcDbTapeBytes::parseCompactItem(data, len, pos, next(), k + h, why)) return whole();
    items.resize(n);
    const AcDbDwgItem* head = &items[items.size() - 3];
    std::size_t used = 0, more = 0;
    if (head[0].tag != AcDbDwgItem::k64 || head[1].tag != AcDbDwgItem::k32 || head[2].tag != AcDbDwgItem::k32 ||
        !common.parseTape(data, len, pos, head[1].bits, db, used) ||
        !rest.parseTape(data, len, pos, head[2].bits, db, more) || pos != len || used + more != count - k - 4)
      return whole();
    return true;
  }
  items.resize(n);
  return false;
}
}  // namespace

namespace {

// The head and the header section.
bool putHead(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes, std::string& why) {
  bytes.append(kMagic, 4);
  putU32(bytes, kContainerVersion);
  putU32(bytes, static_cast<Adesk::UInt32>(ver));
  putU32(bytes, AcDb::kMReleaseCurrent);
  AcDbTapeDwgFiler header(AcDb::kFileFiler, ver);
  header.setHandleDatabase(db);
  headerToTape(db, header);
  std::string section;
  if (std::string what; !AcDbTapeBytes::appendCompact(header.items(), section, what)) {
    why = "the header cannot be written: " + what;
    return false;
  }
  putSection(bytes, kHeaderSection, section);
  return true;
}

// Room for what goes in front of the records, from the classes and count the objects have now and a section
// length below 2^28 (a smaller one moves the records by a few bytes at most): its size, appended as zeros.
bool keepFrontRoom(const std::vector<AcDbStub*>& stubs, AcDbDrawingFiles::ClassInfoCache& infos, std::string& bytes,
                   std::size_t& frontRoom, std::string& scratch, std::string& why) {
  std::vector<AcDbProxyClassInfo> known;
  std::unordered_map<std::wstring, Adesk::UInt32> knownIndex;
  Adesk::UInt64 objects = 0;
  for (AcDbStub* stub : stubs) {
    if (stub->object == nullptr || stub->erased) continue;
    const AcDbProxyClassInfo& info = infos.of(stub->object);
    if (knownIndex.try_emplace(info.className, static_cast<Adesk::UInt32>(known.size())).second) known.push_back(info);
    ++objects;
  }
  std::string front;
  if (!frontOf(known, objects, std::size_t(1) << 21, front, scratch, why)) return false;
  frontRoom = front.size();
  bytes.append(frontRoom, '\0');
  return true;
}

// The object records, written one by one at the end of the bytes, and the classes they name.
struct RecordWriter {
  AcDbDatabase* db;
  std::string& bytes;
  AcDbDrawingFiles::ClassInfoCache& infos;
  std::string& scratch;
  AcDbTapeDwgFiler tape;  // one tape, cleared for each object
  std::vector<AcDbProxyClassInfo> classes;
  std::unordered_map<std::wstring, Adesk::UInt32> classIndex;
  const AcDbProxyClassInfo* lastInfo = nullptr;
  Adesk::UInt32 classNumber = 0;
  Adesk::UInt64 count = 0;

  RecordWriter(AcDbDatabase* d, AcDb::AcDbDwgVersion ver, std::string& b, AcDbDrawingFiles::ClassInfoCache& i,
               std::string& s)
      : db(d), bytes(b), infos(i), scratch(s), tape(AcDb::kFileFiler, ver, AcDb::kMReleaseCurrent) {
    tape.setHandleDatabase(db);
  }

  // The record of the object of stub (why set when it fails).
  Acad::ErrorStatus put(AcDbStub* stub, std::string& why) {
    AcDbObject* obj = nullptr;
    if (Acad::ErrorStatus es = acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead); es != Acad::eOk) {
      why = "object " + hex(stub->handle) + " cannot be opened: " + acadErrorStatusText(es);
      return es;
    }
    // Objects of one class mostly come one after another, sharing their class record.
    const AcDbProxyClassInfo& info = infos.of(obj);
    if (&info != lastInfo) {
      auto [it, added] = classIndex.try_emplace(info.className, static_cast<Adesk::UInt32>(classes.size()));
      if (added) classes.push_back(info);
      lastInfo = &info;
      classNumber = it->second;
    }
    tape.clear();
    // A proxy of DXF groups writes its common part and marker as items; its groups go from their compact
    // form straight into the bytes, as the items they stand for. Other objects write their items straight
    // into the compact form.
    const AcDbProxyData* dxfProxy = acdbProxyData(obj);
    if (dxfProxy && !(dxfProxy->hasDxf && !dxfProxy->hasDwg)) dxfProxy = nullptr;
    Acad::ErrorStatus es = Acad::eOk;
    if (dxfProxy) {
      es = acdbProxyDwgOutCommon(obj, &tape);
      dxfProxy->putDxfHead(&tape);
    } else {
      AcDbTapeBytes::putVarint(bytes, stub->handle.value());
      AcDbTapeBytes::putVarint(bytes, classNumber);
      tape.encodeInto(&bytes);
      es = obj->dwgOutFields(&tape);
    }
    if (es == Acad::eOk) es = tape.filerStatus();
    if (es != Acad::eOk) {
      obj->close();
      why = "object " + hex(stub->handle) + " (" + narrow(info.className) +
            ") cannot be written: " + acadErrorStatusText(es);
      return es;
    }
    std::string what;
    bool put = true;
    if (dxfProxy) {
      AcDbTapeBytes::putVarint(bytes, stub->handle.value());
      AcDbTapeBytes::putVarint(bytes, classNumber);
      put = putProxyTape(bytes, tape.items(), *dxfProxy, db, scratch, what);
    } else if (tape.finishEncoding()) {
      // The tape is in place, its length and count in front of its items.
    } else {
      // An item the compact form cannot hold ended the encoding: the items say which.
      put = putTape(bytes, tape.items(), scratch, what);
    }
    obj->close();
    if (!put) {
      why = "object " + hex(stub->handle) + " (" + narrow(info.className) + ") cannot be written: " + what;
      return Acad::eInvalidInput;
    }
    ++count;
    return Acad::eOk;
  }
};

// Section KEEP, when a DXF read kept anything beyond the objects.
bool putKeep(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes, std::string& why) {
  const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db);
  if (!keep || (keep->header.empty() && keep->records.empty() && keep->sections.empty())) return true;
  AcDbTapeDwgFiler t(AcDb::kFileFiler, ver);
  t.setHandleDatabase(db);
  std::string section;
  if (std::string what; !keep->toItems(&t, &what) || !AcDbTapeBytes::appendCompact(t.items(), section, what)) {
    why = "what the drawing kept from DXF cannot be written: " + what;
    return false;
  }
  putSection(bytes, kKeepSection, section);
  return true;
}

}  // namespace

Acad::ErrorStatus AcDbDwgContainer::write(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes,
                                          std::string& why) {
  if (!AcDbDrawingFiles::isSaveVersion(ver)) {
    why = "unknown drawing version " + std::to_string(static_cast<int>(ver));
    return Acad::eInvalidInput;
  }
  std::string scratch;
  const std::vector<AcDbStub*> stubs = db->stubsInHandleOrder();

  // The head and the header section, then the object records in the same buffer: the class section and
  // the object section's head, known once every object is written, go in front of the records after. One
  // buffer of the file's size is all the write takes; a write that fails leaves none of it.
  struct ClearUnlessDone {
    std::string& b;
    bool done = false;
    ~ClearUnlessDone() {
      if (!done) b.clear();
    }
  } guard{bytes};
  bytes.clear();
  bytes.reserve(stubs.size() * 176 + 4096);
  if (!putHead(db, ver, bytes, why)) return Acad::eInvalidInput;
  const std::size_t recordsAt = bytes.size();
  AcDbDrawingFiles::ClassInfoCache infos;
  std::size_t frontRoom = 0;
  if (!keepFrontRoom(stubs, infos, bytes, frontRoom, scratch, why)) return Acad::eInvalidInput;
  RecordWriter records(db, ver, bytes, infos, scratch);
  for (AcDbStub* stub : stubs) {
    if (stub->object == nullptr || stub->erased) continue;
    if (Acad::ErrorStatus es = records.put(stub, why); es != Acad::eOk) return es;
  }

  // In front of the records: the class section, then the object section's tag, size and count, in the
  // room kept for them (the records move only when the guess of that room was wrong).
  std::string front;
  if (!frontOf(records.classes, records.count, bytes.size() - recordsAt - frontRoom, front, scratch, why))
    return Acad::eInvalidInput;
  bytes.replace(recordsAt, frontRoom, front);
  if (!putKeep(db, ver, bytes, why)) return Acad::eInvalidInput;

  putU32(bytes, crc32(bytes.data(), bytes.size()));
  bytes.append(kTrailer, 4);
  guard.done = true;
  return Acad::eOk;
}

namespace {

bool holdsGroupsMarker(const std::vector<AcDbDwgItem>& items) {
  return std::any_of(items.begin(), items.end(), [](const AcDbDwgItem& item) {
    return item.tag == AcDbDwgItem::kString && item.text == AcDbProxyData::kDxfGroupsMarker;
  });
}

// DXF groups parsed beside a proxy's tape go back among its items, as the tape held them, and the proxy takes
// its DXF from the items.
void groupsBackAmongItems(AcDbProxyData* p, const AcDbDxfGroups& common, const AcDbDxfGroups& rest) {
  AcDbTapeDwgFiler groups;
  AcDbFileKeep::putGroups(&groups, common);
  AcDbFileKeep::putGroups(&groups, rest);
  p->dwgItems.insert(p->dwgItems.end(), groups.items().begin(), groups.items().end());
  p->takeDxfFromItems();
}

// Each number of items that is not finite made 0.0, and a line for it in found (what: the object).
void zeroNonFinite(std::vector<AcDbDwgItem>& items, const std::string& what, std::vector<std::string>& found) {
  static const char* const kAxis[] = {"x", "y", "z"};
  for (std::size_t k = 0; k < items.size(); ++k) {
    const int n = AcDbDwgItem::doubleCount(items[k].tag);
    for (int i = 0; i < n; ++i) {
      double& d = items[k].v[i];
      if (std::isfinite(d)) continue;
      found.push_back(what + ": item " + std::to_string(k) + (n > 1 ? std::string(" (") + kAxis[i] + ")" : "") +
                      ": \"" + numberText(d) + "\" is not a finite number, read as 0.0");
      d = 0.0;
    }
  }
}

// The same for DXF groups (a number group is named by its code).
void zeroNonFinite(AcDbDxfGroups& groups, const std::string& what, std::vector<std::string>& found) {
  static const char* const kAxis[] = {"x", "y", "z"};
  std::vector<AcDbDxfValue> values = groups.values();
  bool any = false;
  for (AcDbDxfValue& v : values) {
    const int n = v.kind == AcDbGroupKind::kReal ? 1 : v.kind == AcDbGroupKind::kPoint ? std::clamp(v.dims, 1, 3) : 0;
    for (int i = 0; i < n; ++i) {
      if (std::isfinite(v.v[i])) continue;
      found.push_back(what + ": group " + std::to_string(v.code) + (n > 1 ? std::string(" (") + kAxis[i] + ")" : "") +
                      ": \"" + numberText(v.v[i]) + "\" is not a finite number, read as 0.0");
      v.v[i] = 0.0;
      any = true;
    }
  }
  if (any) groups.assign(values);
}

// The objects of a parsed container, each read into db when it is first opened (the pending reader), as an
// object of its class or as a proxy that keeps its tape.
class ObjectReader {
 public:
  ObjectReader(AcDbDatabase* db, Contents& contents, ReadInProgress& reading, const std::string& bytes,
               Adesk::UInt32 ver, Adesk::UInt32 maint)
      : db_(db),
        contents_(contents),
        reading_(reading),
        fileBytes_(reinterpret_cast<const Adesk::UInt8*>(bytes.data())),
        ver_(ver),
        maint_(maint) {
    classRefs_.reserve(contents.classes.size());
    for (const AcDbProxyClassInfo& c : contents.classes) classRefs_.emplace_back(c);
  }

  void read(AcDbStub* stub) {
    ObjectRecord* found = contents_.find(stub->handle.value());
    if (found == nullptr) return;
    ObjectRecord& r = *found;
    const AcDbProxyClassInfo& info = contents_.classes[r.classIndex];
    AcDbTapeDwgFiler& tape = tapeAt(depth_);
    struct Depth {
      std::size_t& d;
      ~Depth() { --d; }
    } deeper{++depth_};
    AcDbDxfGroups common, rest;
    bool dxfProxy = false, dxfGroups = false;
    loadTape(r, tape, common, rest, dxfProxy, dxfGroups);
    if (dxfProxy && r.holdsNonFinite) {
      // A proxy of DXF groups reads its numbers as a DXF read does: one that is not finite as 0.0.
      std::vector<std::string> found;
      const std::string what = "object " + narrow(info.className) + " " + hex(r.handle);
      zeroNonFinite(tape.items(), what, found);
      tape.rewind();
      if (dxfGroups) {
        zeroNonFinite(common, what, found);
        zeroNonFinite(rest, what, found);
      }
      for (std::string& f : found) warnNonFinite(std::move(f));
    }
    if (AcRxClass* cls = dxfProxy ? nullptr : AcDbDrawingFiles::resolveClass(info.className, info.appName)) {
      // The class reads a number that is not finite as 0.0; a proxy keeps the items as read.
      std::vector<AcDbDwgItem> asRead;
      std::vector<std::string> found;
      if (r.holdsNonFinite) {
        asRead = tape.items();
        zeroNonFinite(tape.items(), "object " + narrow(info.className) + " " + hex(r.handle), found);
        tape.rewind();
      }
      if (readAsClass(cls, r, info, tape)) {
        for (std::string& f : found) warnNonFinite(std::move(f));
        return;
      }
      if (r.holdsNonFinite) {
        tape.items() = std::move(asRead);
        tape.rewind();
      }
    } else if (!dxfProxy) {
      ++lacked[info.className];
    }
    readAsProxy(r, tape, dxfGroups, common, rest);
  }

  // A number read as 0.0: the first ones named, the rest counted.
  void warnNonFinite(std::string what) {
    constexpr std::size_t kNamed = 20;
    if (nonFinite.size() < kNamed) nonFinite.push_back(std::move(what));
    else ++moreNonFinite;
  }

  std::map<std::wstring, std::size_t> lacked;  // class name -> objects kept as proxies for want of it
  std::vector<std::string> unread;             // objects their class refused, kept as proxies
  std::vector<std::string> nonFinite;          // numbers read as 0.0, the first ones
  std::size_t moreNonFinite = 0;

 private:
  AcDbDatabase* db_;
  Contents& contents_;
  ReadInProgress& reading_;
  const Adesk::UInt8* fileBytes_;
  Adesk::UInt32 ver_, maint_;
  std::set<std::wstring> announced_;
  std::vector<AcDbProxyClassRef> classRefs_;  // the proxies of a class share one record of it
  // Tapes by read depth (an object's reader may open one still to be read), their storage reused.
  std::vector<std::unique_ptr<AcDbTapeDwgFiler>> tapes_;
  std::size_t depth_ = 0;

  AcDbTapeDwgFiler& tapeAt(std::size_t depth) {
    if (tapes_.size() <= depth) {
      tapes_.push_back(std::make_unique<AcDbTapeDwgFiler>(AcDb::kFileFiler, static_cast<AcDb::AcDbDwgVersion>(ver_),
                                                          static_cast<AcDb::MaintenanceReleaseVersion>(maint_)));
      tapes_.back()->setHandleDatabase(db_);
    }
    return *tapes_[depth];
  }

  // A proxy saved with the DXF groups it was read from stays that proxy. Its groups are parsed straight
  // into their compact form (dxfGroups), the tape holding the items before them. Any other object reads
  // its items straight from the file's bytes.
  void loadTape(ObjectRecord& r, AcDbTapeDwgFiler& tape, AcDbDxfGroups& common, AcDbDxfGroups& rest, bool& dxfProxy,
                bool& dxfGroups) {
    if (tape.readingCompact()) tape.clear();
    tape.rewind();  // its items keep their storage for this object's
    tape.resetFilerStatus();
    if (r.compact && !r.holdsGroupsMarker) {
      tape.readCompact(fileBytes_ + r.offset, r.length);
    } else if (r.compact) {
      dxfGroups = readDxfProxyTape(fileBytes_ + r.offset, r.length, db_, tape.items(), common, rest);
      dxfProxy = dxfGroups || holdsGroupsMarker(tape.items());
    } else {
      tape.items() = std::move(r.items);
      dxfProxy = holdsGroupsMarker(tape.items());
    }
  }

  // Why a class's read of the tape is not kept: where it stopped and what it expected there, or what it left.
  static std::string whyUnread(Acad::ErrorStatus es, const AcDbTapeDwgFiler& tape) {
    const Acad::ErrorStatus filer = tape.filerStatus();
    const std::string read = std::to_string(tape.tell());
    if (filer != Acad::eOk && !tape.errorText().empty())
      return std::string(acadErrorStatusText(filer)) + ": its read stopped at " + tape.errorText();
    if (filer != Acad::eOk || es != Acad::eOk)
      return std::string(acadErrorStatusText(filer != Acad::eOk ? filer : es)) + ": its class refused it after " +
             read + " item(s)";
    return "its class read " + read + " of its " + std::to_string(tape.tell() + tape.remaining()) +
           " items, the rest left unread";
  }

  // The object as its class reads it; false (the tape rewound) when the class refuses it or leaves items.
  bool readAsClass(AcRxClass* cls, const ObjectRecord& r, const AcDbProxyClassInfo& info, AcDbTapeDwgFiler& tape) {
    AcRxObject* made = cls->create();
    auto* obj = dynamic_cast<AcDbObject*>(made);
    if (obj == nullptr) delete made;
    if (obj && AcDbDatabase::Access::addWithHandle(db_, obj, r.handle) == Acad::eOk) {
      Acad::ErrorStatus es = obj->dwgInFields(&tape);
      if (es == Acad::eOk && tape.filerStatus() == Acad::eOk && tape.remaining() == 0) {
        AcDbDatabase::Access::endRead(obj);
        return true;
      }
      reading_.drop(obj);
      unread.push_back("object " + narrow(info.className) + " " + hex(r.handle) + ": " + whyUnread(es, tape) +
                       ", kept as read");
      tape.rewind();
      tape.resetFilerStatus();
      AcDbDatabase::Access::dropRead(obj);
    }
    delete obj;
    return false;
  }

  // The proxy reads its common part from the tape; the head of its groups is left off when the common part
  // ends where the head begins, and the groups parsed beside the tape join it without copies.
  void readAsProxy(const ObjectRecord& r, AcDbTapeDwgFiler& tape, bool dxfGroups, AcDbDxfGroups& common,
                   AcDbDxfGroups& rest) {
    AcDbObject* proxy = AcDbDrawingFiles::makeProxy(classRefs_[r.classIndex], announced_);
    if (AcDbDatabase::Access::addWithHandle(db_, proxy, r.handle) != Acad::eOk) {
      delete proxy;
      return;
    }
    AcDbProxyData* p = dxfGroups ? acdbProxyData(proxy) : nullptr;
    const std::size_t nItems = tape.items().size();
    if (p && nItems >= 4 && nItems - 4 < UINT32_MAX) p->dxfHeadAt = static_cast<std::uint32_t>(nItems - 4);
    proxy->dwgInFields(&tape);
    if (p && p->headLeftOff) {
      if (!p->takeDxfGroups(&tape.items()[nItems - 4], std::move(common), std::move(rest))) {
        // Not the head it seemed: the proxy keeps the items as the tape held them.
        p->headLeftOff = false;
        p->dwgItems.assign(tape.items().end() - 4, tape.items().end());
        groupsBackAmongItems(p, common, rest);  // NOLINT(bugprone-use-after-move): kept on false
      }
    } else if (p && !p->hasDxf && !p->takeDxfFromItems(std::move(common), std::move(rest))) {
      // (A proxy whose two counts are 0 took its groups, none, from the tape already.)
      // The items before the groups were not the proxy's common part and marker (a text of the common
      // part reads as the marker): the groups go back among the items, as the tape held them.
      groupsBackAmongItems(p, common, rest);  // NOLINT(bugprone-use-after-move): kept on false
    }
    AcDbDatabase::Access::endRead(proxy);
  }
};

// Every handle gets its stub before any object is read, so references resolve whatever their order; the
// stubs in handle order, the order the objects are read in.
std::vector<AcDbStub*> stubsForRecords(AcDbDatabase* db, const Contents& contents) {
  AcDbDatabase::Access::reserveStubs(db, contents.records.size());
  std::vector<AcDbStub*> handleOrder;
  handleOrder.reserve(contents.records.size());
  for (const ObjectRecord& r : contents.records) {
    AcDbObjectId id;
    db->getAcDbObjectId(id, true, r.handle);
    id.stub()->pendingRead = true;
    handleOrder.push_back(id.stub());
  }
  if (!contents.inOrder)
    std::sort(handleOrder.begin(), handleOrder.end(),
              [](const AcDbStub* a, const AcDbStub* b) { return a->handle.value() < b->handle.value(); });
  return handleOrder;
}

// The header's values, in the order headerToTape writes them.
struct HeaderValues {
  AcDbHandle seed;
  AcDbSoftPointerId roots[8];
  double elevation = 0, pdsize = 0;
  Adesk::Int16 lunits = 2, luprec = 4;
};
bool readHeader(AcDbDatabase* db, Adesk::UInt32 ver, std::vector<AcDbDwgItem>& items, HeaderValues& h,
                std::vector<std::string>& warnings, std::string& why) {
  AcDbTapeDwgFiler header(AcDb::kFileFiler, static_cast<AcDb::AcDbDwgVersion>(ver));
  header.setHandleDatabase(db);
  header.items() = std::move(items);
  header.readAcDbHandle(&h.seed);
  for (AcDbSoftPointerId& id : h.roots) header.readSoftPointerId(&id);
  header.readDouble(&h.elevation);
  header.readDouble(&h.pdsize);
  header.readInt16(&h.lunits);
  header.readInt16(&h.luprec);
  if (header.filerStatus() == Acad::eOk && header.remaining() == 0) {
    for (auto [name, d] : {std::pair<const char*, double*>{"ELEVATION", &h.elevation}, {"PDSIZE", &h.pdsize}})
      if (!std::isfinite(*d)) {
        warnings.push_back(std::string("header variable ") + name + ": \"" + numberText(*d) +
                           "\" is not a finite number, read as 0.0");
        *d = 0.0;
      }
    return true;
  }
  why = "damaged header: " + (header.errorText().empty() ? std::string("items left over") : header.errorText());
  return false;
}

// The roots and header values, once every object is read; false (why set) when a root is missing.
bool applyHeader(AcDbDatabase* db, Adesk::UInt32 ver, const HeaderValues& h, std::string& why) {
  auto check = [](AcDbObjectId id, AcRxClass* cls) {
    AcRxClass* c = id.objectClass();
    return c && c->isDerivedFrom(cls);
  };
  if (!check(h.roots[0], AcDbDictionary::desc())) return why = "no named-object dictionary", false;
  const std::pair<const char*, AcRxClass*> tables[] = {{"block table", AcDbBlockTable::desc()},
                                                       {"layer table", AcDbLayerTable::desc()},
                                                       {"linetype table", AcDbLinetypeTable::desc()},
                                                       {"text-style table", AcDbTextStyleTable::desc()}};
  for (std::size_t k = 0; k < 4; ++k) {
    const AcDbObjectId id = h.roots[k + 1];
    if (check(id, tables[k].second)) continue;
    why = std::string("the header's ") + tables[k].first;
    if (id.isNull()) why += " is the null id";
    else if (AcRxClass* c = id.objectClass()) why += " " + hex(id.handle()) + " is an object of " + narrow(c->name());
    else why += " " + hex(id.handle()) + " resolves to no object";
    return why += ": the drawing has none", false;
  }
  AcDbDatabase::Access::setRoots(db, h.roots[0], h.roots[1], h.roots[2], h.roots[3], h.roots[4]);
  AcDbDatabase::Access::setHeaderIds(db, h.roots[5], h.roots[6], h.roots[7]);
  AcDbDatabase::Access::findStandardRecords(db);
  AcDbDatabase::Access::setHandseed(db, h.seed);
  db->setElevation(h.elevation);
  db->setPdsize(h.pdsize);
  db->setLunits(h.lunits);
  db->setLuprec(h.luprec);
  AcDbDatabase::Access::setFileVersion(db, static_cast<AcDb::AcDbDwgVersion>(ver));
  return true;
}

// The read's warnings: the objects kept as proxies.
void noteProxies(AcDbDatabase* db, const ObjectReader& objects) {
  if (objects.lacked.empty() && objects.unread.empty()) return;
  auto& warnings = AcDbDatabase::Access::fileKeep(db).warnings;
  for (const auto& [name, n] : objects.lacked)
    warnings.push_back(std::to_string(n) + " " + narrow(name) + " object" + (n == 1 ? "" : "s") +
                       " of a class the drawing lacks, kept as read");
  warnings.insert(warnings.end(), objects.unread.begin(), objects.unread.end());
}

}  // namespace

Acad::ErrorStatus AcDbDwgContainer::read(AcDbDatabase* db, const std::string& bytes, std::string& why,
                                         bool verifyChecksum) {
  AcDbDatabase::Access::clear(db);
  bool recording = db->undoManager().isUndoRecording();
  auto fail = [&](const std::string& what, Acad::ErrorStatus es = Acad::eDwgNeedsRecovery) {
    AcDbDatabase::Access::setPendingReader(db, nullptr);
    db->undoManager().disableUndoRecording(!recording);
    AcDbDatabase::Access::clear(db);
    why = what;
    return es;
  };
  Cursor c{bytes, 0, 0};
  Adesk::UInt32 containerVersion = 0, ver = 0, maint = 0, crc = 0;
  {
    std::string what;
    Acad::ErrorStatus es = Acad::eOk;
    if (!openContainer(bytes, c, containerVersion, ver, maint, what, es)) return fail(what, es);
  }
  for (int i = 0; i < 4; ++i)
    crc |= static_cast<Adesk::UInt32>(static_cast<Adesk::UInt8>(bytes[bytes.size() - 8 + i])) << (8 * i);
  if (!AcDbDrawingFiles::isReadVersion(static_cast<int>(ver)))
    return fail("unknown drawing version " + std::to_string(ver), Acad::eBadDwgHeader);
  if (maint > AcDb::kMReleaseCurrent)
    return fail("unknown maintenance version " + std::to_string(maint), Acad::eBadDwgHeader);
  if (verifyChecksum && crc != crc32(bytes.data(), bytes.size() - 8)) return fail("damaged (checksum mismatch)");

  Contents contents;
  if (!(containerVersion == 1 ? parseVersion1(c, contents, why) : parseVersion2(c, contents, why))) return fail(why);
  // Objects are read in handle order, each before that when another's reader opens it.
  ReadInProgress reading(db);
  db->undoManager().disableUndoRecording(true);
  const std::vector<AcDbStub*> handleOrder = stubsForRecords(db, contents);
  ObjectReader objects(db, contents, reading, bytes, ver, maint);
  // Out of memory in the middle of an object names it (an object read inside another's read names its own).
  auto readOne = [&objects](AcDbStub* stub) {
    try {
      objects.read(stub);
    } catch (const AcDbDrawingFiles::ReadOutOfMemory&) {
      throw;
    } catch (const std::bad_alloc&) {
      throw AcDbDrawingFiles::ReadOutOfMemory::ofObject(stub->handle.value());
    } catch (const std::length_error&) {
      throw AcDbDrawingFiles::ReadOutOfMemory::ofObject(stub->handle.value());
    }
  };
  AcDbDatabase::Access::setPendingReader(db, readOne);

  HeaderValues header;
  std::vector<std::string> headerWarnings;
  if (std::string what; !readHeader(db, ver, contents.headerItems, header, headerWarnings, what)) return fail(what);
  for (AcDbStub* stub : handleOrder) AcDbDatabase::Access::readPending(stub);
  AcDbDatabase::Access::setPendingReader(db, nullptr);
  if (std::string what; !applyHeader(db, ver, header, what)) return fail(what);
  // Owners and ownership lists mended, then the standard records found in the tables as mended.
  std::vector<std::string> mended;
  AcDbDrawingReferences::mendOwnership(db, mended);
  AcDbDatabase::Access::findStandardRecords(db);
  if (db->modelSpaceId().isNull()) return fail("no *Model_Space block");
  if (contents.hasKeep) {
    std::vector<std::string> found;
    zeroNonFinite(contents.keepItems, "what the drawing kept from DXF", found);
    for (std::string& f : found) objects.warnNonFinite(std::move(f));
    for (AcDbDwgItem& item : contents.keepItems)
      if (AcDbDwgItem::isId(item.tag) && item.bits != 0) db->getAcDbObjectId(item.id, false, AcDbHandle(item.bits));
    if (!AcDbDatabase::Access::fileKeep(db).fromItems(contents.keepItems)) return fail("damaged section KEEP");
  }
  noteProxies(db, objects);
  // The mends, numbers that are not finite, references that resolve to nothing.
  {
    std::vector<std::string>& warnings = mended;
    warnings.insert(warnings.end(), headerWarnings.begin(), headerWarnings.end());
    warnings.insert(warnings.end(), objects.nonFinite.begin(), objects.nonFinite.end());
    if (objects.moreNonFinite)
      warnings.push_back(std::to_string(objects.moreNonFinite) + " more number(s) that are not finite, read as 0.0");
    AcDbDrawingReferences::mendUnresolved(db, warnings);
    if (!warnings.empty()) {
      auto& all = AcDbDatabase::Access::fileKeep(db).warnings;
      all.insert(all.end(), warnings.begin(), warnings.end());
    }
  }
  // The tables are known now: the work the objects' readers left (work left by this work is dropped).
  std::vector<DeferredWork> left = std::move(reading.work());
  reading.work().clear();
  for (DeferredWork& d : left) {
    AcDbStub* stub = d.obj->objectId().stub();
    if (stub != nullptr && stub->object == d.obj) d.work(d.obj);
  }
  db->undoManager().disableUndoRecording(!recording);
  return Acad::eOk;
}

bool AcDbDwgContainer::deferUntilRead(AcDbObject* obj, std::function<void(AcDbObject*)> work) {
  if (obj == nullptr || !work) return false;
  auto it = readsInProgress().find(obj->database());
  if (it == readsInProgress().end()) return false;
  it->second.push_back(DeferredWork{obj, std::move(work)});
  return true;
}

bool AcDbDwgContainer::splitSections(const std::string& bytes, std::vector<Section>& out, std::string& why) {
  out.clear();
  Cursor c{bytes, 0, 0};
  Adesk::UInt32 containerVersion = 0, ver = 0, maint = 0;
  Acad::ErrorStatus es = Acad::eOk;
  if (!openContainer(bytes, c, containerVersion, ver, maint, why, es)) return false;
  if (containerVersion != kContainerVersion) return why = "a container without sections", false;
  while (c.pos < c.end) {
    if (c.end - c.pos < 4) return why = "truncated in a section tag", false;
    Section s;
    s.tag.assign(bytes, c.pos, 4);
    c.pos += 4;
    Adesk::UInt64 len;
    if (!c.varint(len) || len > c.end - c.pos)
      return why = "section " + s.tag + " runs past the end of the file", false;
    s.body.assign(bytes, c.pos, static_cast<std::size_t>(len));
    c.pos += static_cast<std::size_t>(len);
    out.push_back(std::move(s));
  }
  return true;
}

std::string AcDbDwgContainer::joinSections(AcDb::AcDbDwgVersion ver, const std::vector<Section>& sections) {
  std::string bytes(kMagic, 4);
  putU32(bytes, kContainerVersion);
  putU32(bytes, static_cast<Adesk::UInt32>(ver));
  putU32(bytes, AcDb::kMReleaseCurrent);
  for (const Section& s : sections) {
    std::string tag = s.tag;
    tag.resize(4, ' ');
    bytes += tag;
    AcDbTapeBytes::putVarint(bytes, s.body.size());
    bytes += s.body;
  }
  putU32(bytes, crc32(bytes.data(), bytes.size()));
  bytes.append(kTrailer, 4);
  return bytes;
}

bool AcDbDwgContainer::rawObjects(const std::string& bytes, std::vector<RawObject>& out, std::string& why) {
  out.clear();
  Cursor c{bytes, 0, 0};
  Adesk::UInt32 containerVersion = 0, ver = 0, maint = 0;
  Acad::ErrorStatus es = Acad::eOk;
  if (!openContainer(bytes, c, containerVersion, ver, maint, why, es)) return false;
  Contents contents;
  if (!(containerVersion == 1 ? parseVersion1(c, contents, why) : parseVersion2(c, contents, why))) return false;
  for (ObjectRecord& r : contents.records) {
    RawObject o{r.handle, contents.classes[r.classIndex].className, {}};
    if (r.compact) o.tape.assign(bytes, r.offset, r.length);
    else if (!AcDbTapeBytes::appendCompact(r.items, o.tape, why)) return false;
    out.push_back(std::move(o));
  }
  return true;
}
