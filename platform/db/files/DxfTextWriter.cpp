#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cwctype>
#include <functional>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

#include "db/AcDb3dPolyline.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbEntity.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbSymbolNames.h"
#include "db/AcDbTextStyleTable.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DxfText.h"
#include "db/files/DxfTextFormat.h"
#include "db/files/FlatSet.h"
#include "rx/AcRxClass.h"

bool AcDbDxfText::isStandardRecordName(const std::wstring& name) {
  static const std::unordered_set<std::wstring> kNames = {L"3DFACE",
                                                          L"3DSOLID",
                                                          L"ACAD_PROXY_ENTITY",
                                                          L"ACAD_PROXY_OBJECT",
                                                          L"ARC",
                                                          L"ATTDEF",
                                                          L"ATTRIB",
                                                          L"BLOCK",
                                                          L"BLOCK_RECORD",
                                                          L"BODY",
                                                          L"CIRCLE",
                                                          L"DICTIONARY",
                                                          L"DIMENSION",
                                                          L"DIMSTYLE",
                                                          L"ELLIPSE",
                                                          L"ENDBLK",
                                                          L"GROUP",
                                                          L"HATCH",
                                                          L"INSERT",
                                                          L"LAYER",
                                                          L"LEADER",
                                                          L"LINE",
                                                          L"LTYPE",
                                                          L"LWPOLYLINE",
                                                          L"MLINE",
                                                          L"MLINESTYLE",
                                                          L"MTEXT",
                                                          L"POINT",
                                                          L"POLYLINE",
                                                          L"RAY",
                                                          L"REGION",
                                                          L"SEQEND",
                                                          L"SHAPE",
                                                          L"SOLID",
                                                          L"SPLINE",
                                                          L"STYLE",
                                                          L"TABLE",
                                                          L"TEXT",
                                                          L"TOLERANCE",
                                                          L"TRACE",
                                                          L"VERTEX",
                                                          L"VIEWPORT",
                                                          L"XLINE",
                                                          L"XRECORD",
                                                          L"APPID",
                                                          L"UCS",
                                                          L"VIEW",
                                                          L"VPORT"};
  return kNames.count(name) != 0;
}

namespace {
// The classes whose objects lose data in DXF, by class name: what the warning says, and which objects lose it
// (null: every one).
struct NotInDxf {
  std::string what;
  bool (*loses)(const AcDbObject*) = nullptr;
};
std::map<std::wstring, NotInDxf>& notInDxf() {
  static std::map<std::wstring, NotInDxf> classes;
  return classes;
}
}  // namespace

void AcDbDxfText::setBaseDataOnlyInDxf(const std::wstring& className) {
  notInDxf()[className] = {"their own data is not kept in DXF; save as .sdwg to keep it", nullptr};
}

void AcDbDxfText::setDataNotInDxf(const std::wstring& className, const std::string& what,
                                  bool (*loses)(const AcDbObject*)) {
  notInDxf()[className] = {what, loses};
}

void AcDbDxfText::forgetDataNotInDxf(const std::wstring& className) { notInDxf().erase(className); }

namespace {
using AcDbDxfTextFormat::Out;

// What version 21 (AC1014) cannot hold of the groups kept as read, dropped and counted by kind: lineweights
// (370-379) wherever they stand; in an entity's or a layer's common groups its true colour (420-429) and
// colour name (430-439); a layer's plot flag (290). The stand-in's own classes write what their version holds.
bool isLineweight(int code) { return code >= 370 && code <= 379; }

struct Dropped {
  enum Part { kOther, kEntity, kLayer };
  std::size_t lineweights = 0, trueColours = 0, plotFlags = 0;
  Part part = kOther;  // the subclass of the record being written
  void marker(std::wstring_view name) {
    part = name == L"AcDbEntity" ? kEntity : name == L"AcDbLayerTableRecord" ? kLayer : kOther;
  }
  void marker(std::string_view name) {
    part = name == "AcDbEntity" ? kEntity : name == "AcDbLayerTableRecord" ? kLayer : kOther;
  }
  // True (and counted) when the group is dropped.
  bool drops(int code) {
    if (isLineweight(code)) return ++lineweights, true;
    if (part == kOther) return false;
    if (code >= 420 && code <= 439) return ++trueColours, true;
    if (part == kLayer && code == 290) return ++plotFlags, true;
    return false;
  }
};

// A record's application data (102 groups): "{NAME" opens it, "}" or "NAME}" closes it, and it neither
// nests nor stays open past a subclass marker, the extended data or the record's end, as readers that check
// a record's structure require. In a record kept as read whose closing group was damaged, the opening group
// of data left open is dropped (its groups stay where they are, outside it), and a closing or other 102
// group that fits nowhere is dropped. An XRECORD's 102 groups are its data, and an embedded object's groups
// follow rules of their own.
struct AppData {
  bool on = false;  // this record is checked
  bool open = false;
  bool mendedThis = false;
  std::size_t at = 0;      // where the open data's opening group starts in the text
  std::wstring closing;    // "NAME}" of the open data
  std::size_t mended = 0;  // records mended

  void start(bool check) { on = check, open = mendedThis = false; }
  void unopen(Out& o) {
    const std::size_t end = o.bytes.find('\n', o.bytes.find('\n', at) + 1);
    o.bytes.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
    open = false, mendedThis = true;
  }
  // Whether the group (a 102 group with its text) is written: it goes out next.
  template <class Text>
  bool pass(int code, const Text& text, Out& o) {
    if (!on) return true;
    if (code == 100 || code == 101 || code >= 1000) {
      if (open) unopen(o);
      on = code != 101;
      return true;
    }
    if (code != 102) return true;
    if (!text.empty() && text.front() == '{') {
      if (open) unopen(o);
      open = true;
      at = o.bytes.size();
      closing.assign(text.begin() + 1, text.end());
      closing.push_back(L'}');
      return true;
    }
    auto closes = [&](std::wstring_view c) {
      return std::equal(text.begin(), text.end(), c.begin(), c.end(),
                        [](auto x, wchar_t y) { return static_cast<wchar_t>(x) == y; });
    };
    if (open && (closes(L"}") || closes(closing))) return !(open = false);
    mendedThis = true;
    return false;
  }
  void end(Out& o) {
    if (on && open) unopen(o);
    mended += mendedThis;
  }
};

// Kept groups go from their compact form into the text; texts, reals and points without becoming values.
struct GroupsOut final : AcDbDxfGroups::Sink {
  Out& o;
  AcDbDatabase* db;
  Dropped* dropped;  // null: every group is written
  AppData& app;
  GroupsOut(Out& out, AcDbDatabase* d, Dropped* drop, AppData& a) : o(out), db(d), dropped(drop), app(a) {
    if (dropped) dropped->part = Dropped::kOther;
  }
  void ascii(int code, std::string_view text) override {
    if (dropped && code == 100) dropped->marker(text);
    if (app.pass(code, text, o)) o.ascii(code, text);
  }
  void real(int code, double d) override {
    app.pass(code, std::string_view(), o);
    o.real(code, d);
  }
  void point(int code, const double* v, int dims) override {
    app.pass(code, std::string_view(), o);
    o.point(code, v, dims);
  }
  void value(const AcDbDxfValue& v) override {
    if (dropped && v.code == 100) dropped->marker(v.s);
    if ((!dropped || !dropped->drops(v.code)) && app.pass(v.code, v.s, o)) o.value(v, db);
  }
};

// Where an entity's record lacks its entity part's marker (100 AcDbEntity as its first group past the owner
// and reactor groups): the position it goes at, or SIZE_MAX when the record has it. A proxy of a record
// whose entity part was damaged keeps its groups as read, and readers take a record without the marker
// for no entity.
std::size_t entityMarkerAt(const std::vector<AcDbDxfValue>& items) {
  bool inside = false;  // within a 102 group
  for (std::size_t k = 0; k < items.size(); ++k) {
    const AcDbDxfValue& v = items[k];
    if (v.code == 102) inside = !v.s.empty() && v.s.front() == L'{';
    else if (!inside && v.code != 330 && v.code != 5) return v.code == 100 && v.s == L"AcDbEntity" ? SIZE_MAX : k;
  }
  return items.size();
}

// A table record kept as read whose subclass markers before its name were damaged or lost: the markers it
// lacks there (the part every table record shares, then its own, ownMarker) go in, so that its name stands
// in its own part, where readers look for it. The record had its name group and at most one marker before it.
void addRecordMarkers(std::vector<AcDbDxfValue>& items, const wchar_t* ownMarker) {
  auto marker = items.end();
  int markers = 0;
  auto name = items.begin();
  for (; name != items.end() && name->code != 2; ++name)
    if (name->code == 100) marker = name, ++markers;
  if (name == items.end() || markers >= 2) return;
  if (markers == 1 && marker->s == ownMarker) {  // only the shared part's marker is lost
    items.insert(marker, AcDbDxfValue(100))->s = L"AcDbSymbolTableRecord";
    return;
  }
  name = items.insert(name, AcDbDxfValue(100));
  name->s = ownMarker;
  if (markers == 0) items.insert(name, AcDbDxfValue(100))->s = L"AcDbSymbolTableRecord";
}

struct Writer {
  AcDbDatabase* db;
  AcDb::AcDbDwgVersion ver;
  Out out;
  std::string why;
  AcDbMemoryDxfFiler filer{AcDb::kFileFiler};  // what a record writes of itself, its storage reused
  Dropped dropped{};
  Dropped* drops() { return ver < AcDb::kDHL_1015 ? &dropped : nullptr; }
  AppData app{};
  // Table records kept as read to be written with the subclass markers before their name (see
  // addRecordMarkers): their own part's marker.
  std::unordered_map<AcDbStub*, const wchar_t*> ownMarkers{};
  // Objects left out of the file: a dictionary's entry naming one is left out with it.
  const FlatSet<AcDbStub*>* unwritten = nullptr;
  std::size_t unwrittenCount = 0;
  std::unordered_map<AcDbStub*, std::wstring> tableNames{};  // tables kept as read written under another name

  // Whether obj still writes what it wrote when it was read (the digest kept). That digest was taken in the
  // form the file was read in; version 21 holds less than the later forms, so there it is also asked in the
  // form of the drawing's file (the current form for a drawing whose file was of version 21).
  bool writesAsRead(AcDbObject* obj, std::uint64_t written) {
    auto same = [&](AcDb::AcDbDwgVersion v) {
      AcDbDigestDxfFiler digest(db, v);
      return obj->dxfOutFields(&digest) == Acad::eOk && digest.filerStatus() == Acad::eOk && digest.digest() == written;
    };
    if (same(ver)) return true;
    if (ver >= AcDb::kDHL_1015) return false;
    const AcDb::AcDbDwgVersion read = db->originalFileVersion();
    return same(read >= AcDb::kDHL_1015 ? read : AcDb::kDHL_CURRENT);
  }

  // What a class writing version 21 leaves out of obj's record, counted as the groups kept as read are: a
  // layer's lineweight and plot flag, an entity's lineweight.
  Dropped lostAt21(AcDbObject* obj) const {
    Dropped lost;
    if (ver >= AcDb::kDHL_1015) return lost;
    if (auto* layer = AcDbLayerTableRecord::cast(obj)) {
      lost.lineweights = layer->lineWeight() != AcDb::kLnWtByLwDefault;
      lost.plotFlags = !layer->isPlottable();
    } else if (auto* entity = AcDbEntity::cast(obj)) {
      lost.lineweights = entity->lineWeight() != AcDb::kLnWtByLayer;
    }
    return lost;
  }

  // One record: its type, (for tables) the table name, the handle, then the object's groups. A table kept as
  // read gives its count of records (count >= 0), written for the count it read when they differ.
  Acad::ErrorStatus record(AcDbObjectId id, const std::wstring& type, const ACHAR* tableName = nullptr,
                           int count = -1) {
    app.start(type != L"XRECORD");
    const Acad::ErrorStatus es = recordGroups(id, type, tableName, count);
    if (es == Acad::eOk) app.end(out);
    return es;
  }

  Acad::ErrorStatus recordGroups(AcDbObjectId id, const std::wstring& type, const ACHAR* tableName, int count) {
    AcDbObject* obj = nullptr;
    Acad::ErrorStatus es = acdbOpenAcDbObject(obj, id, AcDb::kForRead);
    if (es != Acad::eOk) {
      why = "object " + AcDbDxfTextFormat::narrow(id.handle().toString()) +
            " cannot be opened: " + acadErrorStatusText(es);
      return es;
    }
    // A proxy writing its groups as read: they go from their compact form straight into the text.
    const AcDbDxfGroups *common = nullptr, *rest = nullptr;
    const AcDbFileKeep* kept = AcDbDatabase::Access::fileKeepIf(db);
    const auto own = ownMarkers.empty() ? ownMarkers.end() : ownMarkers.find(id.stub());
    if ((tableName || type != L"TABLE") && (kept == nullptr || !kept->records.count(id.stub())) &&
        acdbProxyDxfGroupsAsRead(obj, common, rest)) {
      out.text(0, type);
      if (tableName) out.text(2, tableName);
      if (own != ownMarkers.end()) {
        std::vector<AcDbDxfValue> items = common->values();
        for (const AcDbDxfValue& v : *rest) items.push_back(v);
        obj->close();
        addRecordMarkers(items, own->second);
        groups(items, type, tableName, id, count);
        return Acad::eOk;
      }
      out.handle(type == L"DIMSTYLE" ? 105 : 5, id.handle());
      GroupsOut sink(out, db, drops(), app);
      common->visit(sink);
      rest->visit(sink);
      obj->close();
      return Acad::eOk;
    }
    // A record kept as read is written so while the object writes what it wrote when it was read: that is
    // told by the digest alone, the groups made only when it differs.
    if (kept)
      if (auto k = kept->records.find(id.stub()); k != kept->records.end()) {
        if (writesAsRead(obj, k->second.written)) {
          obj->close();
          out.text(0, type);
          if (tableName) out.text(2, tableName);
          groups(k->second.groups, type, tableName, id, count);
          return Acad::eOk;
        }
      }
    filer.clear();
    filer.setDwgVersion(ver);
    filer.setPrecision(AcDbDxfFiler::kDfltPrec);
    filer.setDatabase(db);
    es = obj->dxfOutFields(&filer);
    if (es == Acad::eOk) es = filer.filerStatus();
    const Dropped lost = lostAt21(obj);
    const bool entityProxy = AcDbEntity::cast(obj) && acdbProxyData(obj);
    const bool dictionary = unwrittenCount != 0 && AcDbDictionary::cast(obj);
    // A proxy of DWG items that no proxy record can carry says which item.
    std::string detail;
    if (const AcDbProxyData* p = es != Acad::eOk ? acdbProxyData(obj) : nullptr; p && p->writesProxyRecord())
      if (std::string bytes; !p->proxyRecordBytes(bytes, detail)) detail = " (" + detail + ")";
    obj->close();
    if (es != Acad::eOk) {
      why = "object " + AcDbDxfTextFormat::narrow(id.handle().toString()) + " (" + AcDbDxfTextFormat::narrow(type) +
            ") cannot be written: " + acadErrorStatusText(es) + detail;
      return es;
    }
    std::vector<AcDbDxfValue> entries;
    if (dictionary) {
      const std::vector<AcDbDxfValue>& all = filer.items();
      for (std::size_t k = 0; k < all.size(); ++k) {
        const bool entry = all[k].code == 3 && k + 1 < all.size() &&
                           (all[k + 1].code == 350 || all[k + 1].code == 360) && all[k + 1].id.stub() &&
                           unwritten->contains(all[k + 1].id.stub());
        if (entry) ++k;
        else entries.push_back(all[k]);
      }
    }
    const std::vector<AcDbDxfValue>& items = dictionary ? entries : filer.items();
    out.text(0, type);
    if (tableName) out.text(2, tableName);
    // A record kept as read is written so while the object writes what it wrote when it was read.
    if (const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db))
      if (auto k = keep->records.find(id.stub());
          k != keep->records.end() && AcDbFileKeep::digest(items) == k->second.written) {
        groups(k->second.groups, type, tableName, id, count);
        return Acad::eOk;
      }
    dropped.lineweights += lost.lineweights;
    dropped.plotFlags += lost.plotFlags;
    if (own != ownMarkers.end()) {
      std::vector<AcDbDxfValue> mended = items;
      addRecordMarkers(mended, own->second);
      groups(mended, type, tableName, id, count);
      return Acad::eOk;
    }
    if (const std::size_t at = entityProxy ? entityMarkerAt(items) : SIZE_MAX; at != SIZE_MAX) {
      std::vector<AcDbDxfValue> mended = items;
      mended.insert(mended.begin() + static_cast<std::ptrdiff_t>(at), AcDbDxfValue(100))->s = L"AcDbEntity";
      groups(mended, type, tableName, id, count);
      return Acad::eOk;
    }
    groups(items, type, tableName, id, count);
    return Acad::eOk;
  }

  // Kept groups: straight from their compact form, but for a table kept as read (its name goes first, its
  // count is checked).
  void groups(const AcDbDxfGroups& items, const std::wstring& type, const ACHAR* tableName, AcDbObjectId id,
              int count) {
    if (count >= 0 || (!tableName && type == L"TABLE")) return groups<AcDbDxfGroups>(items, type, tableName, id, count);
    out.handle(type == L"DIMSTYLE" ? 105 : 5, id.handle());
    GroupsOut sink(out, db, drops(), app);
    items.visit(sink);
  }

  // The groups after the record's type: a table kept as read has its name as its first group, which goes
  // before the handle.
  template <class Groups>
  void groups(const Groups& items, const std::wstring& type, const ACHAR* tableName, AcDbObjectId id, int count) {
    auto it = items.begin();
    if (!tableName && type == L"TABLE" && it != items.end() && (*it).code == 2) {
      if (auto named = tableNames.find(id.stub()); named != tableNames.end()) out.text(2, named->second);
      else out.value(*it, db);
      ++it;
    }
    out.handle(type == L"DIMSTYLE" ? 105 : 5, id.handle());
    Dropped* drop = drops();
    if (drop) drop->part = Dropped::kOther;
    for (; it != items.end(); ++it) {
      if (drop && (*it).code == 100) drop->marker((*it).s);
      if (drop && drop->drops((*it).code)) continue;
      if (!app.pass((*it).code, (*it).s, out)) continue;
      // A table's first 70 group is its count of records.
      if (count >= 0 && (*it).code == 70) {
        if ((*it).i != count) out.integer(70, count);
        else out.value(*it, db);
        count = -1;
        continue;
      }
      out.value(*it, db);
    }
  }
};

bool isLive(AcDbObjectId id) { return id.stub() && id.stub()->object && !id.isErased(); }

template <class T>
T* peek(AcDbObjectId id) {
  return id.stub() ? T::cast(id.stub()->object) : nullptr;
}
}  // namespace

namespace {
// A drawing's text, one member for each section; the objects are first sorted into where they go.
struct DrawingText {
  DrawingText(AcDbDatabase* d, AcDb::AcDbDwgVersion v, std::string& failure) : db(d), ver(v), why(failure) {}
  AcDbDatabase* db;
  AcDb::AcDbDwgVersion ver;
  std::string& why;
  Writer w{db, ver, Out(!AcDb::isOldFormat(ver) && ver >= AcDb::kDHL_1021), {}};
  Out& o = w.out;

  std::vector<AcDbStub*> stubs;
  // The objects' handles, in order as their stubs are, and those given here.
  std::vector<Adesk::UInt64> objectHandles;
  FlatSet<Adesk::UInt64> given;
  Adesk::UInt64 maxUsed = 0;
  std::vector<AcDbObjectId> blockIds;
  FlatSet<AcDbStub*> inTables;
  // Records of sections kept as read, written there only; and the raw proxies of DWG items, not at all.
  FlatSet<AcDbStub*> inSections;
  std::vector<std::vector<AcDbObjectId>> sectionRecords;  // by kept section: its live records, each once
  AcDbObjectId tableIds[4];
  std::map<std::wstring, AcDbObjectId> keptTables;
  std::map<AcDbStub*, std::vector<AcDbObjectId>> keptRecords;
  // Records of the four tables that their class refused (kept as proxies): written in their table, by table.
  // A block record among them is written with a BLOCK and ENDBLK of its name around the entities it holds.
  // One without its name where readers find it is left out.
  std::map<AcDbStub*, std::vector<AcDbObjectId>> proxyRecords;
  struct ProxyBlock {
    AcDbObjectId id;
    std::wstring name;
    AcDbHandle begin, end;
  };
  std::vector<ProxyBlock> proxyBlocks;
  std::vector<AcDbObjectId> leftOut, rawProxies;
  FlatSet<AcDbStub*> unwritten;  // the raw proxies
  std::size_t markersAdded = 0;
  std::vector<std::string> tableWarnings;  // tables kept as read renamed or left out
  std::vector<AcDbObjectId> entities, objects;
  std::vector<AcDbProxyClassInfo> classes;  // the CLASS records
  std::vector<int> classInstances;
  // The CLASS record of each class record seen (-1 for a record type every reader knows); objects of one
  // class share their class record, and mostly come one after another.
  std::unordered_map<const AcDbProxyClassInfo*, int> classOf;
  const AcDbProxyClassInfo* lastInfo = nullptr;
  int lastClass = -1;
  AcDbDrawingFiles::ClassInfoCache infos;
  std::unordered_map<AcDbStub*, std::vector<AcDbObjectId>> owned;
  // Objects whose data DXF does not carry all of, by class (objects of one class mostly come together).
  std::map<std::wstring, std::size_t> baseOnly;
  FlatSet<AcDbStub*> written;

  bool used(Adesk::UInt64 h) const;
  AcDbHandle fresh(AcDbHandle h);
  void giveBlockHandles(const AcDbBlockTable& blocks);
  void sortSections();
  void sortTables();
  bool sortProxyRecord(AcDbStub* s, const AcDbProxyData& p);
  void nameKeptTables();
  int classIndex(const AcDbProxyClassInfo& info);
  void sortObjects();
  void writeHeader();
  void writeClasses();
  Acad::ErrorStatus writeKept(const std::wstring& name);
  Acad::ErrorStatus writeTables();
  const std::wstring& recordName(const AcDbObject* obj);
  Acad::ErrorStatus writeEntity(const AcDbObjectId& e);
  Acad::ErrorStatus writeBlocks();
  Acad::ErrorStatus writeProxyBlock(const ProxyBlock& b, const std::vector<AcDbObjectId>& held);
  Acad::ErrorStatus writeEntities();
  Acad::ErrorStatus writeObjects();
  Acad::ErrorStatus writeKeptSections(const wchar_t* after);
  void warnings();
};

bool DrawingText::used(Adesk::UInt64 h) const {
  return given.contains(h) || std::binary_search(objectHandles.begin(), objectHandles.end(), h);
}

AcDbHandle DrawingText::fresh(AcDbHandle h) {
  while (h.isNull() || used(h.value())) h = AcDbDatabase::Access::takeHandle(db);
  given.insert(h.value());
  maxUsed = std::max(maxUsed, h.value());
  return h;
}

// Blocks that lack the handles of their BLOCK and ENDBLK records get them now, before the seed is written.
void DrawingText::giveBlockHandles(const AcDbBlockTable& blocks) {
  // A handle that an object or another block's record has already (a damaged file) is replaced too.
  stubs = db->stubsInHandleOrder();
  objectHandles.reserve(stubs.size());
  for (AcDbStub* s : stubs) objectHandles.push_back(s->handle.value());
  given = FlatSet<Adesk::UInt64>(2 * blocks.recordIds().size());
  maxUsed = objectHandles.empty() ? 0 : objectHandles.back();
  // Room for the text at a typical record's size (a line, a kept record of another program's, ~140 bytes);
  // it grows past that as it must.
  w.out.bytes.reserve(stubs.size() * 144 + 4096);
  for (const AcDbObjectId& id : blocks.recordIds())
    if (auto* btr = peek<AcDbBlockTableRecord>(id); btr && isLive(id)) {
      blockIds.push_back(id);
      AcDbBlockTableRecord::FileParts p = btr->fileParts();
      p.begin = fresh(p.begin);
      p.end = fresh(p.end);
      btr->setFileParts(p);
    }
}

// Sort the live objects: tables and their records, entities, and the rest.
void DrawingText::sortTables() {
  tableIds[0] = db->linetypeTableId();
  tableIds[1] = db->layerTableId();
  tableIds[2] = db->textStyleTableId();
  tableIds[3] = db->blockTableId();
  for (const AcDbObjectId& t : tableIds) {
    inTables.insert(t.stub());
    if (auto* table = peek<AcDbSymbolTable>(t))
      for (const AcDbObjectId& r : table->recordIds()) inTables.insert(r.stub());
  }
  // One walk of the objects for what the next needs: a 3-D polyline's VERTEX and SEQEND records keep their
  // handles from the file where still free; tables kept as read (VPORT, VIEW, UCS, APPID, DIMSTYLE ...) are
  // found by name, their records then in handle order.
  for (AcDbStub* s : stubs) {
    if (!isLive(AcDbObjectId(s))) continue;
    if (auto* poly = AcDb3dPolyline::cast(s->object)) {
      const std::size_t n = static_cast<std::size_t>(poly->numVerts()) + 1;
      std::vector<AcDbHandle> handles = poly->fileHandles();
      handles.resize(n);
      for (AcDbHandle& h : handles) h = fresh(h);
      poly->setFileHandles(std::move(handles));
      continue;
    }
    const AcDbProxyData* p = acdbProxyData(s->object);
    if (p == nullptr || !p->hasDxf || inSections.contains(s) || inTables.contains(s) || sortProxyRecord(s, *p) ||
        p->info->dxfName != L"TABLE")
      continue;
    for (const auto* list : {&p->dxfCommon, &p->dxfItems})
      for (const AcDbDxfValue& v : *list)
        if (v.code == 2 && !keptTables.count(v.s)) {
          keptTables[v.s] = AcDbObjectId(s);
          inTables.insert(s);
          goto named;
        }
  named:;
  }
  if (maxUsed != 0 && maxUsed >= db->handseed().value()) AcDbDatabase::Access::setHandseed(db, AcDbHandle(maxUsed + 1));
  for (const auto& [name, t] : keptTables) keptRecords[t.stub()];
  if (!keptTables.empty())
    for (AcDbStub* s : stubs) {
      if (!isLive(AcDbObjectId(s)) || inTables.contains(s) || inSections.contains(s)) continue;
      auto r = keptRecords.find(s->object->ownerId().stub());
      if (r == keptRecords.end()) continue;
      r->second.push_back(AcDbObjectId(s));
      inTables.insert(s);
    }
  nameKeptTables();
}

// A table kept as read whose name readers do not know (damaged) is written under the name of its records'
// kind when they are all of one kind that names a table the drawing lacks; any other is left out with its
// records (readers refuse a table of another name).
void DrawingText::nameKeptTables() {
  static const std::set<std::wstring> kNames = {L"VPORT", L"LTYPE", L"LAYER",    L"STYLE",       L"VIEW",
                                                L"UCS",   L"APPID", L"DIMSTYLE", L"BLOCK_RECORD"};
  std::vector<std::wstring> unknown;
  for (const auto& [name, t] : keptTables)
    if (!kNames.count(name)) unknown.push_back(name);
  for (const std::wstring& name : unknown) {
    const AcDbObjectId t = keptTables[name];
    keptTables.erase(name);
    const std::vector<AcDbObjectId>& records = keptRecords[t.stub()];
    std::wstring kind = records.empty() ? std::wstring() : infos.of(records.front().stub()->object).dxfName;
    for (const AcDbObjectId& r : records)
      if (infos.of(r.stub()->object).dxfName != kind) kind.clear();
    const bool four = kind == L"LTYPE" || kind == L"LAYER" || kind == L"STYLE" || kind == L"BLOCK_RECORD";
    std::string said = "TABLE " + AcDbDxfTextFormat::narrow(t.handle().toString()) + " named \"" +
                       AcDbDxfTextFormat::narrow(name) + "\", which readers do not know: ";
    if (kNames.count(kind) && !four && !keptTables.count(kind)) {
      keptTables[kind] = t;
      w.tableNames[t.stub()] = kind;
      tableWarnings.push_back(said + "written as " + AcDbDxfTextFormat::narrow(kind) + ", the kind of its records");
    } else {
      tableWarnings.push_back(said + "left out with its " + std::to_string(records.size()) + " record(s)");
    }
  }
}

// A proxy of a record of one of the four tables goes in that table: readers take a record of a table's kind
// for nothing else, and drop it from other sections. They find its name in its second subclass part (past
// the part every table record shares): one with fewer markers before its name gets them (addRecordMarkers),
// one with more, or without a name, is left out.
bool DrawingText::sortProxyRecord(AcDbStub* s, const AcDbProxyData& p) {
  static const wchar_t* const kTypes[] = {L"LTYPE", L"LAYER", L"STYLE", L"BLOCK_RECORD"};  // as tableIds
  static const wchar_t* const kMarkers[] = {L"AcDbLinetypeTableRecord", L"AcDbLayerTableRecord",
                                            L"AcDbTextStyleTableRecord", L"AcDbBlockTableRecord"};
  const auto k =
      static_cast<std::size_t>(std::find(std::begin(kTypes), std::end(kTypes), p.info->dxfName) - std::begin(kTypes));
  if (k == std::size(kTypes)) return false;
  inTables.insert(s);
  // Its name (the first 2 group; a shape file's text style has an empty one) and the markers before it.
  const bool block = tableIds[k] == db->blockTableId();
  std::wstring name;
  int markers = 0;
  const bool named = [&] {
    for (const auto* list : {&p.dxfCommon, &p.dxfItems})
      for (const AcDbDxfValue& v : *list)
        if (v.code == 2) return name = v.s, true;
        else markers += v.code == 100;
    return false;
  }();
  if (!named || markers > 2 || (block && name.empty())) return leftOut.push_back(AcDbObjectId(s)), true;
  if (markers < 2) w.ownMarkers[s] = kMarkers[k], ++markersAdded;
  if (block) proxyBlocks.push_back({AcDbObjectId(s), name, fresh(AcDbHandle()), fresh(AcDbHandle())});
  proxyRecords[tableIds[k].stub()].push_back(AcDbObjectId(s));
  return true;
}

int DrawingText::classIndex(const AcDbProxyClassInfo& info) {
  if (&info == lastInfo) return lastClass;
  auto [it, isNew] = classOf.try_emplace(&info, -1);
  if (isNew && !AcDbDxfText::isStandardRecordName(info.dxfName)) {
    auto same = std::find_if(classes.begin(), classes.end(),
                             [&](const AcDbProxyClassInfo& c) { return c.className == info.className; });
    if (same == classes.end()) {
      classes.push_back(info);
      classInstances.push_back(0);
      same = classes.end() - 1;
    }
    it->second = static_cast<int>(same - classes.begin());
  }
  lastInfo = &info;
  return lastClass = it->second;
}

void DrawingText::sortObjects() {
  const AcRxClass* lastCls = nullptr;
  std::size_t* lastCount = nullptr;
  const NotInDxf* lastLoss = nullptr;
  for (AcDbStub* s : stubs) {  // (what was done above made no objects)
    AcDbObjectId id(s);
    if (!isLive(id)) continue;
    if (!notInDxf().empty()) {
      if (const AcRxClass* cls = s->object->isA(); cls != lastCls) {
        lastCls = cls;
        auto loss = cls ? notInDxf().find(cls->name()) : notInDxf().end();
        lastLoss = loss != notInDxf().end() ? &loss->second : nullptr;
        lastCount = lastLoss ? &baseOnly[cls->name()] : nullptr;
      }
      if (lastCount && (lastLoss->loses == nullptr || lastLoss->loses(s->object))) ++*lastCount;
    }
    const int k = classIndex(infos.of(s->object));
    if (k >= 0) ++classInstances[static_cast<std::size_t>(k)];
    // A proxy written as a host proxy record names its class by the CLASS record's position.
    if (AcDbProxyData* proxy = acdbProxyData(s->object)) {
      proxy->dxfClassIndex = k;
      // A proxy whose DWG record did not read keeps it whole, its owner and properties unread: no DXF record
      // carries that, and one of its common groups alone would read back as another object. It is left out.
      if (proxy->raw && !proxy->hasDxf && !inTables.contains(s) && inSections.insert(s)) {
        rawProxies.push_back(id);
        unwritten.insert(s);
        w.unwritten = &unwritten;
        w.unwrittenCount = rawProxies.size();
      }
    }
    if (inTables.contains(s) || inSections.contains(s)) continue;
    if (s->object->isKindOf(AcDbEntity::desc())) {
      entities.push_back(id);
      // Entities an entity owns (an INSERT's ATTRIB records and their SEQEND) follow it, the SEQEND last.
      AcDbObjectId owner = s->object->ownerId();
      if (isLive(owner) && AcDbEntity::cast(owner.stub()->object)) owned[owner.stub()].push_back(id);
    } else if (id != db->namedObjectsDictionaryId()) {
      objects.push_back(id);
    }
  }
}

void DrawingText::writeHeader() {
  // The comments a file read opened with go back at the top (some readers look for a writer's mark there).
  if (const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db))
    for (const auto& [var, groups] : keep->header)
      if (var.empty())
        for (const AcDbDxfValue& v : groups)
          if (v.code == 999) o.text(999, v.s);
  o.text(0, L"SECTION");
  o.text(2, L"HEADER");
  // The variables the drawing itself holds; a drawing read from DXF writes every other variable it read,
  // in the file's order, each of its own in its place.
  // Texts go in Windows-1252 before AC1021; texts read in a code page the reader lacks were kept as their
  // bytes, so that code page still names them.
  std::wstring codePage = L"ANSI_1252";
  if (const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db); keep && !o.utf8())
    for (const auto& [var, groups] : keep->header)
      if (var == L"$DWGCODEPAGE" && groups.size() == 1 && !groups[0].s.empty() &&
          !AcDbDxfTextFormat::codePageHigh(groups[0].s))
        codePage = groups[0].s;
  const std::pair<const wchar_t*, std::function<void()>> own[] = {
      {L"$ACADVER", [&] { o.text(1, AcDbDrawingFiles::dxfVersionName(ver)); }},
      {L"$DWGCODEPAGE", [&] { o.text(3, codePage); }},
      {L"$HANDSEED", [&] { o.handle(5, db->handseed()); }},
      {L"$CLAYER", [&] { o.text(8, acdbSymbolName(db->clayer(), L"0")); }},
      {L"$CELTYPE", [&] { o.text(6, acdbSymbolName(db->celtype(), L"ByLayer")); }},
      {L"$TEXTSTYLE", [&] { o.text(7, acdbSymbolName(db->textstyle(), L"Standard")); }},
      {L"$ELEVATION", [&] { o.real(40, db->elevation()); }},
      {L"$PDSIZE", [&] { o.real(40, db->pdsize()); }},
      {L"$LUNITS", [&] { o.integer(70, db->lunits()); }},
      {L"$LUPREC", [&] { o.integer(70, db->luprec()); }},
  };
  std::set<std::wstring> done;
  auto writeOwn = [&](const std::wstring& name) {
    for (const auto& [var, put] : own)
      if (name == var) {
        if (done.insert(name).second) o.text(9, var), put();
        return true;
      }
    return false;
  };
  writeOwn(L"$ACADVER");
  if (const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db))
    for (const auto& [var, groups] : keep->header) {
      if (var.empty() || writeOwn(var) || !done.insert(var).second) continue;
      if (w.drops() && !groups.empty() &&
          std::all_of(groups.begin(), groups.end(), [](const AcDbDxfValue& v) { return isLineweight(v.code); })) {
        ++w.dropped.lineweights;
        continue;
      }
      o.text(9, var);
      for (const AcDbDxfValue& v : groups) o.value(v, db);
    }
  for (const auto& [var, put] : own) writeOwn(var);
  o.text(0, L"ENDSEC");
}

void DrawingText::writeClasses() {
  o.text(0, L"SECTION");
  o.text(2, L"CLASSES");
  for (std::size_t k = 0; k < classes.size(); ++k) {
    const AcDbProxyClassInfo& c = classes[k];
    o.text(0, L"CLASS");
    o.text(1, c.dxfName);
    o.text(2, c.className);
    std::wstring app = c.appName.empty() ? L"Host Classes" : c.appName;
    o.text(3, app);
    o.integer(90, c.proxyFlags);
    if (ver >= AcDb::kDHL_1800) o.integer(91, classInstances[k]);
    o.integer(280, c.wasProxy ? 1 : 0);
    o.integer(281, c.isEntity ? 1 : 0);
  }
  o.text(0, L"ENDSEC");
}

Acad::ErrorStatus DrawingText::writeKept(const std::wstring& name) {
  auto t = keptTables.find(name);
  if (t == keptTables.end()) return Acad::eOk;
  const std::vector<AcDbObjectId>& records = keptRecords[t->second.stub()];
  if (Acad::ErrorStatus es = w.record(t->second, L"TABLE", nullptr, static_cast<int>(records.size())); es != Acad::eOk)
    return why = w.why, es;
  for (const AcDbObjectId& r : records) {
    const std::wstring& type = infos.of(r.stub()->object).dxfName;
    if (Acad::ErrorStatus es = w.record(r, type); es != Acad::eOk) return why = w.why, es;
  }
  o.text(0, L"ENDTAB");
  keptTables.erase(t);
  return Acad::eOk;
}

Acad::ErrorStatus DrawingText::writeTables() {
  o.text(0, L"SECTION");
  o.text(2, L"TABLES");
  if (Acad::ErrorStatus es = writeKept(L"VPORT"); es != Acad::eOk) return es;
  for (const AcDbObjectId& t : tableIds) {
    auto* table = peek<AcDbSymbolTable>(t);
    if (table == nullptr) return why = "a table of the drawing is missing", Acad::eNoDatabase;
    if (Acad::ErrorStatus es = w.record(t, L"TABLE", table->tableName()); es != Acad::eOk) return why = w.why, es;
    for (const AcDbObjectId& r : table->recordIds()) {
      if (!isLive(r) || inSections.contains(r.stub())) continue;
      const std::wstring& type = infos.of(r.stub()->object).dxfName;
      if (Acad::ErrorStatus es = w.record(r, type); es != Acad::eOk) return why = w.why, es;
    }
    if (auto p = proxyRecords.find(t.stub()); p != proxyRecords.end())
      for (const AcDbObjectId& r : p->second)
        if (Acad::ErrorStatus es = w.record(r, infos.of(r.stub()->object).dxfName); es != Acad::eOk)
          return why = w.why, es;
    o.text(0, L"ENDTAB");
    if (t == db->textStyleTableId())
      for (const wchar_t* name : {L"VIEW", L"UCS", L"APPID", L"DIMSTYLE"})
        if (Acad::ErrorStatus es = writeKept(name); es != Acad::eOk) return es;
  }
  while (!keptTables.empty())
    if (Acad::ErrorStatus es = writeKept(keptTables.begin()->first); es != Acad::eOk) return es;
  o.text(0, L"ENDSEC");
  return Acad::eOk;
}

// A proxy holding only DWG items is written as the host writes proxies; any other object by its class. The
// record's kind is the proxy's own: readers take an ACAD_PROXY_OBJECT for no entity, whatever its class says
// (a proxy given no class says nothing).
const std::wstring& DrawingText::recordName(const AcDbObject* obj) {
  static const std::wstring kEntity = L"ACAD_PROXY_ENTITY", kObject = L"ACAD_PROXY_OBJECT";
  if (const AcDbProxyData* p = acdbProxyData(obj); p && (p->writesProxyRecord() || p->isHostProxyRecord()))
    return AcDbEntity::cast(obj) ? kEntity : kObject;
  return infos.of(obj).dxfName;
}

Acad::ErrorStatus DrawingText::writeEntity(const AcDbObjectId& e) {
  if (Acad::ErrorStatus es = w.record(e, recordName(e.stub()->object)); es != Acad::eOk) return es;
  if (auto o = owned.find(e.stub()); o != owned.end())
    for (const AcDbObjectId& part : o->second)
      if (written.insert(part.stub()))
        if (Acad::ErrorStatus es = writeEntity(part); es != Acad::eOk) return es;
  return Acad::eOk;
}

Acad::ErrorStatus DrawingText::writeBlocks() {
  for (auto& [owner, list] : owned)
    std::stable_partition(list.begin(), list.end(),
                          [&](const AcDbObjectId& e) { return infos.of(e.stub()->object).dxfName != L"SEQEND"; });
  written = FlatSet<AcDbStub*>(entities.size());
  o.text(0, L"SECTION");
  o.text(2, L"BLOCKS");
  for (const AcDbObjectId& b : blockIds) {
    auto* btr = peek<AcDbBlockTableRecord>(b);
    const auto& parts = btr->fileParts();
    bool layout = b == db->modelSpaceId() || b == db->paperSpaceId();
    // A record read from a file writes its BLOCK's and ENDBLK's groups as read around what it holds itself.
    // At version 21 what AC1014 cannot hold is dropped and counted, as for every record kept as read.
    auto groups = [&](const std::vector<AcDbDxfValue>& list, Dropped::Part part = Dropped::kOther) {
      Dropped* drop = w.drops();
      if (drop) drop->part = part;
      for (const AcDbDxfValue& v : list) {
        if (drop && v.code == 100) drop->marker(v.s);
        if (!drop || !drop->drops(v.code)) o.value(v, db);
      }
    };
    auto entityPart = [&](const AcDbBlockTableRecord::FileParts::Groups& g) {
      o.text(100, L"AcDbEntity");
      if (parts.read) {
        groups(g.entity, Dropped::kEntity);
        return;
      }
      if (b == db->paperSpaceId()) o.integer(67, 1);
      o.text(8, L"0");
    };
    o.text(0, L"BLOCK");
    o.handle(5, parts.begin);
    groups(parts.beginGroups.head);
    o.handle(330, b.handle());
    entityPart(parts.beginGroups);
    o.text(100, L"AcDbBlockBegin");
    o.text(2, btr->nameText());
    o.integer(70, parts.read ? parts.flags : btr->isAnonymous() ? 1 : 0);
    AcGePoint3d origin;
    std::wstring comments, path;
    AcDbBlockTableRecord* open = nullptr;
    if (acdbOpenObject(open, b, AcDb::kForRead) == Acad::eOk) {
      origin = open->origin();
      comments = open->comments();
      path = open->pathName();
      open->close();
    }
    o.real(10, origin.x);
    o.real(20, origin.y);
    o.real(30, origin.z);
    o.text(3, btr->nameText());
    o.text(1, path);
    if (!comments.empty()) o.text(4, comments);
    groups(parts.beginGroups.tail);
    if (!layout)
      for (const AcDbObjectId& e : btr->entityIds())
        if (isLive(e) && !inSections.contains(e.stub()))
          if (Acad::ErrorStatus es = writeEntity(e); es != Acad::eOk) return why = w.why, es;
    o.text(0, L"ENDBLK");
    o.handle(5, parts.end);
    groups(parts.endGroups.head);
    o.handle(330, b.handle());
    entityPart(parts.endGroups);
    o.text(100, L"AcDbBlockEnd");
    groups(parts.endGroups.tail);
  }
  if (!proxyBlocks.empty()) {
    std::unordered_map<AcDbStub*, std::vector<AcDbObjectId>> held;
    for (const ProxyBlock& b : proxyBlocks) held[b.id.stub()];
    for (const AcDbObjectId& e : entities)
      if (auto h = held.find(e.stub()->object->ownerId().stub()); h != held.end()) h->second.push_back(e);
    for (const ProxyBlock& b : proxyBlocks)
      if (Acad::ErrorStatus es = writeProxyBlock(b, held[b.id.stub()]); es != Acad::eOk) return es;
  }
  o.text(0, L"ENDSEC");
  return Acad::eOk;
}

// A block record kept as a proxy: a BLOCK and ENDBLK of its name, on layer 0 at the origin, around the
// entities it holds.
Acad::ErrorStatus DrawingText::writeProxyBlock(const ProxyBlock& b, const std::vector<AcDbObjectId>& held) {
  auto is = [&](std::wstring_view name) {
    return std::equal(b.name.begin(), b.name.end(), name.begin(), name.end(),
                      [](wchar_t x, wchar_t y) { return std::towupper(x) == std::towupper(y); });
  };
  const bool paper = is(L"*Paper_Space");
  const bool anonymous = b.name.front() == L'*' && !paper && !is(L"*Model_Space");
  auto entityPart = [&](AcDbHandle h) {
    o.handle(5, h);
    o.handle(330, b.id.handle());
    o.text(100, L"AcDbEntity");
    if (paper) o.integer(67, 1);
    o.text(8, L"0");
  };
  o.text(0, L"BLOCK");
  entityPart(b.begin);
  o.text(100, L"AcDbBlockBegin");
  o.text(2, b.name);
  o.integer(70, anonymous ? 1 : 0);
  o.real(10, 0.0);
  o.real(20, 0.0);
  o.real(30, 0.0);
  o.text(3, b.name);
  o.text(1, L"");
  for (const AcDbObjectId& e : held)
    if (isLive(e) && !inSections.contains(e.stub()) && written.insert(e.stub()))
      if (Acad::ErrorStatus es = writeEntity(e); es != Acad::eOk) return why = w.why, es;
  o.text(0, L"ENDBLK");
  entityPart(b.end);
  o.text(100, L"AcDbBlockEnd");
  return Acad::eOk;
}

Acad::ErrorStatus DrawingText::writeEntities() {
  o.text(0, L"SECTION");
  o.text(2, L"ENTITIES");
  for (const AcDbObjectId& space : {db->modelSpaceId(), db->paperSpaceId()}) {
    auto* btr = peek<AcDbBlockTableRecord>(space);
    if (btr == nullptr) continue;
    for (const AcDbObjectId& e : btr->entityIds())
      if (isLive(e) && !inSections.contains(e.stub()) && written.insert(e.stub()))
        if (Acad::ErrorStatus es = writeEntity(e); es != Acad::eOk) return why = w.why, es;
  }
  // Entities whose owner is no block (an entity owned by an object) go here too.
  for (const AcDbObjectId& e : entities) {
    AcDbObjectId owner = e.stub()->object->ownerId();
    if (peek<AcDbBlockTableRecord>(owner) == nullptr && written.insert(e.stub()))
      if (Acad::ErrorStatus es = writeEntity(e); es != Acad::eOk) return why = w.why, es;
  }
  o.text(0, L"ENDSEC");
  return Acad::eOk;
}

Acad::ErrorStatus DrawingText::writeObjects() {
  o.text(0, L"SECTION");
  o.text(2, L"OBJECTS");
  if (isLive(db->namedObjectsDictionaryId()))
    if (Acad::ErrorStatus es = w.record(db->namedObjectsDictionaryId(), L"DICTIONARY"); es != Acad::eOk)
      return why = w.why, es;
  for (const AcDbObjectId& id : objects)
    if (Acad::ErrorStatus es = w.record(id, recordName(id.stub()->object)); es != Acad::eOk) return why = w.why, es;
  o.text(0, L"ENDSEC");
  return Acad::eOk;
}

// The records of the sections kept as read (each once, live ones) are theirs alone.
void DrawingText::sortSections() {
  const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db);
  if (keep == nullptr || keep->sections.empty()) return;
  std::size_t n = 0;
  for (const AcDbKeptSection& s : keep->sections) n += s.records.size();
  inSections = FlatSet<AcDbStub*>(n);
  for (const AcDbKeptSection& s : keep->sections) {
    sectionRecords.emplace_back();
    for (const AcDbObjectId& id : s.records)
      if (isLive(id) && inSections.insert(id.stub())) sectionRecords.back().push_back(id);
  }
}

// The sections kept as read that followed the known section after, as they were read.
Acad::ErrorStatus DrawingText::writeKeptSections(const wchar_t* after) {
  const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db);
  if (keep == nullptr) return Acad::eOk;
  for (std::size_t k = 0; k < keep->sections.size(); ++k) {
    const AcDbKeptSection& s = keep->sections[k];
    if (s.after != after) continue;
    o.text(0, L"SECTION");
    o.text(2, s.name);
    for (const AcDbObjectId& id : sectionRecords[k])
      if (Acad::ErrorStatus es = w.record(id, recordName(id.stub()->object)); es != Acad::eOk) return why = w.why, es;
    for (const AcDbDxfValue& v : s.groups) o.value(v, db);
    o.text(0, L"ENDSEC");
  }
  return Acad::eOk;
}

void DrawingText::warnings() {
  for (const AcDbObjectId& id : leftOut)
    AcDbDatabase::Access::saveWarnings(db).push_back(
        AcDbDxfTextFormat::narrow(infos.of(id.stub()->object).dxfName) + " " +
        AcDbDxfTextFormat::narrow(id.handle().toString()) +
        ": a table record kept as read without its name where readers find it, left out");
  for (const std::string& said : tableWarnings) AcDbDatabase::Access::saveWarnings(db).push_back(said);
  for (const AcDbObjectId& id : rawProxies)
    AcDbDatabase::Access::saveWarnings(db).push_back(
        (AcDbEntity::cast(id.stub()->object) ? "proxy entity " : "proxy object ") +
        AcDbDxfTextFormat::narrow(id.handle().toString()) + " of class \"" +
        AcDbDxfTextFormat::narrow(infos.of(id.stub()->object).className) +
        "\": its DWG record did not read and goes to no DXF record, left out");
  if (markersAdded)
    AcDbDatabase::Access::saveWarnings(db).push_back(
        std::to_string(markersAdded) + " table record(s) kept as read written with the subclass markers they lacked");
  for (const auto& [name, n] : baseOnly)
    if (n)
      AcDbDatabase::Access::saveWarnings(db).push_back(std::to_string(n) + " " + AcDbDxfTextFormat::narrow(name) +
                                                       ": " + notInDxf()[name].what);
  if (w.app.mended)
    AcDbDatabase::Access::saveWarnings(db).push_back(std::to_string(w.app.mended) +
                                                     " record(s) kept as read with unbalanced 102 groups, mended");
  for (const auto& [n, what] :
       {std::pair{w.dropped.lineweights, " lineweight(s)"}, std::pair{w.dropped.plotFlags, " layer plot flag(s)"},
        std::pair{w.dropped.trueColours, " true colour group(s)"}})
    if (n)
      AcDbDatabase::Access::saveWarnings(db).push_back(std::to_string(n) + what +
                                                       " dropped: version 21 (AC1014) holds none");
}
}  // namespace

Acad::ErrorStatus AcDbDxfText::write(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes, std::string& why) {
  if (!AcDbDrawingFiles::isSaveVersion(ver)) {
    why = "unknown drawing version " + std::to_string(static_cast<int>(ver));
    return Acad::eInvalidInput;
  }
  DrawingText t(db, ver, why);
  AcDbDatabase::Access::saveWarnings(db).clear();
  auto* blocks = peek<AcDbBlockTable>(db->blockTableId());
  if (blocks == nullptr) return why = "the drawing has no block table", Acad::eNoDatabase;
  t.giveBlockHandles(*blocks);
  t.sortSections();
  t.sortTables();
  t.sortObjects();
  t.writeHeader();
  if (Acad::ErrorStatus es = t.writeKeptSections(L"HEADER"); es != Acad::eOk) return es;
  t.writeClasses();
  if (Acad::ErrorStatus es = t.writeKeptSections(L"CLASSES"); es != Acad::eOk) return es;
  const std::pair<Acad::ErrorStatus (DrawingText::*)(), const wchar_t*> sections[] = {
      {&DrawingText::writeTables, L"TABLES"},
      {&DrawingText::writeBlocks, L"BLOCKS"},
      {&DrawingText::writeEntities, L"ENTITIES"},
      {&DrawingText::writeObjects, L"OBJECTS"}};
  for (const auto& [section, name] : sections) {
    if (Acad::ErrorStatus es = (t.*section)(); es != Acad::eOk) return es;
    if (Acad::ErrorStatus es = t.writeKeptSections(name); es != Acad::eOk) return es;
  }
  t.o.text(0, L"EOF");
  bytes = std::move(t.o.bytes);
  t.warnings();
  return Acad::eOk;
}
