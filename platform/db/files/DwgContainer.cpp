#include "db/files/DwgContainer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <unordered_map>
#include <set>
#include <vector>

#include "db/AcDbDictionary.h"
#include "db/AcDbDwgFiler.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbLinetypeTable.h"
#include "db/AcDbTextStyleTable.h"
#include "db/AcDbUndoManager.h"
#include "db/files/DrawingFiles.h"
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
constexpr Adesk::UInt32 kContainerVersion = 1;

Adesk::UInt32 crc32(const char* data, std::size_t n) {
  static Adesk::UInt32 table[256];
  static bool ready = false;
  if (!ready) {
    for (Adesk::UInt32 i = 0; i < 256; ++i) {
      Adesk::UInt32 c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
    ready = true;
  }
  Adesk::UInt32 c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) c = table[(c ^ static_cast<Adesk::UInt8>(data[i])) & 0xff] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putU32(std::string& out, Adesk::UInt32 v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU64(std::string& out, Adesk::UInt64 v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// The tape's byte form after its length, both appended in place.
void putTape(std::string& out, const AcDbTapeDwgFiler& tape) {
  const std::size_t at = out.size();
  putU32(out, 0);
  AcDbTapeBytes::append(tape.items(), out);
  const auto len = static_cast<Adesk::UInt32>(out.size() - at - 4);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((len >> (8 * i)) & 0xff);
}

// A bounded reader over the file's bytes.
struct Cursor {
  const std::string& s;
  std::size_t pos = 0;
  std::size_t end;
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
  bool tape(std::vector<AcDbDwgItem>& items, std::string& why) {
    Adesk::UInt32 len;
    if (!u32(len)) return why = "truncated before a tape length", false;
    if (len > end - pos) return why = "tape length " + std::to_string(len) + " runs past the end of the file", false;
    bool ok = AcDbTapeBytes::parse(reinterpret_cast<const Adesk::UInt8*>(s.data() + pos), len, items, why);
    pos += len;
    return ok;
  }
};

struct ObjectRecord {
  AcDbHandle handle;
  Adesk::UInt32 classIndex;
  std::vector<AcDbDwgItem> items;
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
}  // namespace

Acad::ErrorStatus AcDbDwgContainer::write(AcDbDatabase* db, AcDb::AcDbDwgVersion ver, std::string& bytes,
                                          std::string& why) {
  if (!AcDbDrawingFiles::isSaveVersion(ver)) {
    why = "unknown drawing version " + std::to_string(static_cast<int>(ver));
    return Acad::eInvalidInput;
  }
  std::vector<AcDbProxyClassInfo> classes;
  std::map<std::wstring, Adesk::UInt32> classIndex;
  std::string objects;
  Adesk::UInt32 count = 0;
  const std::vector<AcDbStub*> stubs = db->stubsInHandleOrder();
  objects.reserve(stubs.size() * 256);
  AcDbTapeDwgFiler tape(AcDb::kFileFiler, ver, AcDb::kMReleaseCurrent);  // one tape, cleared for each object
  tape.setHandleDatabase(db);
  for (AcDbStub* stub : stubs) {
    if (stub->object == nullptr || stub->erased) continue;
    AcDbObject* obj = nullptr;
    if (Acad::ErrorStatus es = acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead); es != Acad::eOk) {
      why = "object " + hex(stub->handle) + " cannot be opened: " + acadErrorStatusText(es);
      return es;
    }
    AcDbProxyClassInfo info = AcDbDrawingFiles::classInfoOf(obj);
    auto [it, added] = classIndex.emplace(info.className, static_cast<Adesk::UInt32>(classes.size()));
    if (added) classes.push_back(info);
    tape.clear();
    Acad::ErrorStatus es = obj->dwgOutFields(&tape);
    obj->close();
    if (es == Acad::eOk) es = tape.filerStatus();
    if (es != Acad::eOk) {
      why = "object " + hex(stub->handle) + " (" + narrow(info.className) + ") cannot be written: " + acadErrorStatusText(es);
      return es;
    }
    putU64(objects, stub->handle.value());
    putU32(objects, it->second);
    putTape(objects, tape);
    ++count;
  }

  bytes.clear();
  bytes.reserve(objects.size() + 4096);
  bytes.append(kMagic, 4);
  putU32(bytes, kContainerVersion);
  putU32(bytes, static_cast<Adesk::UInt32>(ver));
  putU32(bytes, AcDb::kMReleaseCurrent);
  AcDbTapeDwgFiler header(AcDb::kFileFiler, ver);
  header.setHandleDatabase(db);
  header.writeAcDbHandle(db->handseed());
  for (AcDbObjectId id : {db->namedObjectsDictionaryId(), db->blockTableId(), db->layerTableId(),
                          db->linetypeTableId(), db->textStyleTableId(), db->clayer(), db->celtype(), db->textstyle()})
    header.writeSoftPointerId(id);
  header.writeDouble(db->elevation());
  header.writeDouble(db->pdsize());
  header.writeInt16(db->lunits());
  header.writeInt16(db->luprec());
  putTape(bytes, header);
  putU32(bytes, static_cast<Adesk::UInt32>(classes.size()));
  for (const AcDbProxyClassInfo& c : classes) {
    AcDbTapeDwgFiler t;
    t.writeString(c.className.c_str());
    t.writeString(c.dxfName.c_str());
    t.writeString(c.appName.c_str());
    t.writeString(c.parentName.c_str());
    t.writeInt32(c.proxyFlags);
    t.writeInt32(c.dwgVersion);
    t.writeInt32(c.maintVersion);
    t.writeBool(c.isEntity);
    t.writeBool(c.wasProxy);
    putTape(bytes, t);
  }
  putU32(bytes, count);
  bytes += objects;
  putU32(bytes, crc32(bytes.data(), bytes.size()));
  bytes.append(kTrailer, 4);
  return Acad::eOk;
}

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
  if (bytes.size() < 16 + 8 || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return fail("not a drawing container (wrong magic)", Acad::eBadDwgHeader);
  if (std::memcmp(bytes.data() + bytes.size() - 4, kTrailer, 4) != 0) return fail("truncated (no end marker)");
  Cursor c{bytes, 4, bytes.size() - 8};
  Adesk::UInt32 containerVersion, ver, maint, crc = 0;
  c.u32(containerVersion);
  c.u32(ver);
  c.u32(maint);
  for (int i = 0; i < 4; ++i) crc |= static_cast<Adesk::UInt32>(static_cast<Adesk::UInt8>(bytes[bytes.size() - 8 + i])) << (8 * i);
  if (containerVersion != kContainerVersion)
    return fail("unknown container version " + std::to_string(containerVersion), Acad::eBadDwgHeader);
  if (!AcDbDrawingFiles::isReadVersion(static_cast<int>(ver)))
    return fail("unknown drawing version " + std::to_string(ver), Acad::eBadDwgHeader);
  if (maint > AcDb::kMReleaseCurrent)
    return fail("unknown maintenance version " + std::to_string(maint), Acad::eBadDwgHeader);
  if (verifyChecksum && crc != crc32(bytes.data(), bytes.size() - 8)) return fail("damaged (checksum mismatch)");

  std::vector<AcDbDwgItem> headerItems;
  if (!c.tape(headerItems, why)) return fail("damaged header: " + why);
  Adesk::UInt32 nClasses;
  if (!c.u32(nClasses) || nClasses > (c.end - c.pos) / 4) return fail("damaged class table");
  std::vector<AcDbProxyClassInfo> classes(nClasses);
  for (Adesk::UInt32 k = 0; k < nClasses; ++k) {
    AcDbTapeDwgFiler t;
    if (!c.tape(t.items(), why)) return fail("damaged class " + std::to_string(k) + ": " + why);
    AcString name, dxf, app, parent;
    AcDbProxyClassInfo& info = classes[k];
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
      return fail("damaged class " + std::to_string(k) + ": " + (t.errorText().empty() ? "bad entry" : t.errorText()));
    info.className = name.str();
    info.dxfName = dxf.str();
    info.appName = app.str();
    info.parentName = parent.str();
  }
  Adesk::UInt32 nObjects;
  if (!c.u32(nObjects) || nObjects > (c.end - c.pos) / 16) return fail("damaged object table");
  std::vector<ObjectRecord> records(nObjects);
  std::unordered_map<Adesk::UInt64, std::size_t> byHandle;
  byHandle.reserve(nObjects);
  for (Adesk::UInt32 k = 0; k < nObjects; ++k) {
    ObjectRecord& r = records[k];
    Adesk::UInt64 h;
    if (!c.u64(h) || !c.u32(r.classIndex)) return fail("truncated in object " + std::to_string(k));
    r.handle = AcDbHandle(h);
    if (h == 0) return fail("object " + std::to_string(k) + " has the null handle");
    if (r.classIndex >= nClasses) return fail("object " + hex(r.handle) + " names class " + std::to_string(r.classIndex) + " of " + std::to_string(nClasses));
    if (!byHandle.emplace(h, k).second) return fail("handle " + hex(r.handle) + " appears twice");
    if (!c.tape(r.items, why)) return fail("damaged object " + hex(r.handle) + ": " + why);
  }
  if (c.pos != c.end) return fail("bytes left after the object table");
  // Objects are read in handle order.
  std::vector<Adesk::UInt64> handleOrder;
  handleOrder.reserve(nObjects);
  for (const ObjectRecord& r : records) handleOrder.push_back(r.handle.value());
  std::sort(handleOrder.begin(), handleOrder.end());

  // Every handle gets its stub before any object is read, so references resolve whatever their order.
  ReadInProgress reading(db);
  db->undoManager().disableUndoRecording(true);
  for (ObjectRecord& r : records) {
    AcDbObjectId id;
    db->getAcDbObjectId(id, true, r.handle);
    id.stub()->pendingRead = true;
  }
  std::set<std::wstring> announced;
  auto readOne = [&](AcDbStub* stub) {
    auto it = byHandle.find(stub->handle.value());
    if (it == byHandle.end()) return;
    ObjectRecord& r = records[it->second];
    const AcDbProxyClassInfo& info = classes[r.classIndex];
    // Each object is read once: its parsed items move into the tape, and back out of it for a proxy.
    auto newTape = [&] {
      auto t = std::make_unique<AcDbTapeDwgFiler>(AcDb::kFileFiler, static_cast<AcDb::AcDbDwgVersion>(ver),
                                                  static_cast<AcDb::MaintenanceReleaseVersion>(maint));
      t->setHandleDatabase(db);
      t->items() = std::move(r.items);
      return t;
    };
    if (AcRxClass* cls = AcDbDrawingFiles::resolveClass(info.className, info.appName)) {
      AcRxObject* made = cls->create();
      auto* obj = dynamic_cast<AcDbObject*>(made);
      if (obj == nullptr) delete made;
      if (obj && AcDbDatabase::Access::addWithHandle(db, obj, r.handle) == Acad::eOk) {
        auto tape = newTape();
        Acad::ErrorStatus es = obj->dwgInFields(tape.get());
        if (es == Acad::eOk && tape->filerStatus() == Acad::eOk && tape->remaining() == 0) {
          AcDbDatabase::Access::endRead(obj);
          return;
        }
        reading.drop(obj);
        r.items = std::move(tape->items());
        AcDbDatabase::Access::dropRead(obj);
      }
      delete obj;
    }
    AcDbObject* proxy = AcDbDrawingFiles::makeProxy(info, announced);
    if (AcDbDatabase::Access::addWithHandle(db, proxy, r.handle) != Acad::eOk) {
      delete proxy;
      return;
    }
    auto tape = newTape();
    proxy->dwgInFields(tape.get());
    AcDbDatabase::Access::endRead(proxy);
  };
  AcDbDatabase::Access::setPendingReader(db, readOne);

  AcDbTapeDwgFiler header(AcDb::kFileFiler, static_cast<AcDb::AcDbDwgVersion>(ver));
  header.setHandleDatabase(db);
  header.items() = std::move(headerItems);
  AcDbHandle seed;
  AcDbSoftPointerId roots[8];
  double elevation = 0, pdsize = 0;
  Adesk::Int16 lunits = 2, luprec = 4;
  header.readAcDbHandle(&seed);
  for (AcDbSoftPointerId& id : roots) header.readSoftPointerId(&id);
  header.readDouble(&elevation);
  header.readDouble(&pdsize);
  header.readInt16(&lunits);
  header.readInt16(&luprec);
  if (header.filerStatus() != Acad::eOk || header.remaining() != 0)
    return fail("damaged header: " + (header.errorText().empty() ? std::string("items left over") : header.errorText()));

  for (Adesk::UInt64 h : handleOrder) {
    AcDbObjectId id;
    db->getAcDbObjectId(id, false, AcDbHandle(h));
    AcDbDatabase::Access::readPending(id.stub());
  }
  AcDbDatabase::Access::setPendingReader(db, nullptr);

  auto check = [](AcDbObjectId id, AcRxClass* cls) {
    AcRxClass* c = id.objectClass();
    return c && c->isDerivedFrom(cls);
  };
  if (!check(roots[0], AcDbDictionary::desc())) return fail("no named-object dictionary");
  if (!check(roots[1], AcDbBlockTable::desc()) || !check(roots[2], AcDbLayerTable::desc()) ||
      !check(roots[3], AcDbLinetypeTable::desc()) || !check(roots[4], AcDbTextStyleTable::desc()))
    return fail("a root table is missing or not a table of its kind");
  AcDbDatabase::Access::setRoots(db, roots[0], roots[1], roots[2], roots[3], roots[4]);
  AcDbDatabase::Access::setHeaderIds(db, roots[5], roots[6], roots[7]);
  AcDbDatabase::Access::findStandardRecords(db);
  if (db->modelSpaceId().isNull()) return fail("no *Model_Space block");
  AcDbDatabase::Access::setHandseed(db, seed);
  db->setElevation(elevation);
  db->setPdsize(pdsize);
  db->setLunits(lunits);
  db->setLuprec(luprec);
  AcDbDatabase::Access::setFileVersion(db, static_cast<AcDb::AcDbDwgVersion>(ver));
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
