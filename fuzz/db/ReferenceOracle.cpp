#include "ReferenceOracle.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "db/AcDbEntity.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbObject.h"
#include "db/AcDbProxy.h"
#include "rx/AcRxClass.h"
#include "win/CodePage.h"

namespace fuzzoracle {

namespace {

struct FiledId {
  AcDbObjectId id;
  AcDbDwgItem::Tag tag;
  bool kept;  // from the kept DXF groups
  int code;   // the group code of a kept group (0 for a filed item)
};

bool isLive(AcDbObjectId id, const AcDbDatabase* db) {
  return !id.isNull() && id.database() == db && id.stub()->object != nullptr && !id.isErased();
}

// What obj files through a file filer that keeps ids as they are, and the references of its kept groups.
std::vector<FiledId> filedIds(const AcDbObject* obj, const AcDbFileKeep* keep) {
  std::vector<FiledId> out;
  AcDbTapeDwgFiler tape(AcDb::kFileFiler);
  obj->dwgOutFields(&tape);
  for (const AcDbDwgItem& it : tape.items())
    if (AcDbDwgItem::isId(it.tag) && !it.id.isNull()) out.push_back({it.id, it.tag, false, 0});
  if (keep != nullptr)
    if (auto r = keep->records.find(obj->objectId().stub()); r != keep->records.end())
      for (const AcDbDxfValue& v : r->second.groups)
        if (v.kind == AcDbGroupKind::kId && !v.id.isNull())
          out.push_back({v.id, AcDbDwgItem::kSoftPointerId, true, v.code});
  return out;
}

// The handles the warnings name: runs of upper-case hex digits standing alone (handles are written so).
std::unordered_set<Adesk::UInt64> handlesNamed(const AcDbFileKeep* keep) {
  std::unordered_set<Adesk::UInt64> named;
  if (keep == nullptr) return named;
  auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  auto isWord = [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  };
  for (const std::string& w : keep->warnings) {
    for (std::size_t k = 0; k < w.size();) {
      if (!isHex(w[k]) || (k > 0 && isWord(w[k - 1]))) {
        ++k;
        continue;
      }
      std::size_t end = k;
      while (end < w.size() && isHex(w[end])) ++end;
      if ((end == w.size() || !isWord(w[end])) && end - k <= 16)
        named.insert(std::strtoull(w.substr(k, end - k).c_str(), nullptr, 16));
      k = end;
    }
  }
  return named;
}

std::wstring classOf(const AcDbObject* obj) {
  std::wstring name = obj->isA() ? obj->isA()->name() : L"?";
  if (const AcDbProxyData* p = acdbProxyData(obj)) name += L" of " + p->info->className;
  return name;
}

bool isKeptTable(const AcDbObject* obj) {
  const AcDbProxyData* p = acdbProxyData(obj);
  return p != nullptr && p->info->dxfName == L"TABLE";
}

bool isRoot(const AcDbDatabase* db, AcDbObjectId id, const AcDbObject* obj) {
  return id == db->namedObjectsDictionaryId() || id == db->blockTableId() || id == db->layerTableId() ||
         id == db->linetypeTableId() || id == db->textStyleTableId() || isKeptTable(obj);
}

// Whether owner lists child among the ids it files, other than its own owner and reactors (kept groups:
// other than their 330 groups).
bool lists(const AcDbObject* owner, const std::vector<FiledId>& ids, AcDbObjectId child) {
  if (child == owner->ownerId()) return false;
  std::size_t reactors = 0;
  for (const AcDbObjectId& r : owner->getPersistentReactors()) reactors += r == child;
  std::size_t mentions = 0;
  for (const FiledId& f : ids)
    if (f.id == child && !(f.kept && f.code == 330)) ++mentions;
  // The reactors are filed as soft pointers once each (the kept groups hold them as 330 groups).
  return mentions > reactors;
}

}  // namespace

Mode mode() {
  static const Mode m = [] {
    const char* v = std::getenv("ZQ_FUZZ_ORACLE");
    if (v == nullptr || std::strcmp(v, "on") == 0 || *v == '\0') return Mode::kAbort;
    if (std::strcmp(v, "report") == 0) return Mode::kReport;
    return Mode::kOff;
  }();
  return m;
}

std::vector<Breach> breaches(AcDbDatabase* db) {
  std::vector<Breach> found;
  const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(db);
  const std::unordered_set<Adesk::UInt64> named = handlesNamed(keep);
  // The records of a section kept as read stand in no block or table by design (the read warns of the
  // section as a whole): their owners need not list them.
  std::unordered_set<const AcDbStub*> inKeptSection;
  if (keep != nullptr)
    for (const AcDbKeptSection& section : keep->sections)
      for (const AcDbObjectId& r : section.records) inKeptSection.insert(r.stub());
  // Each live object opened once, its filed ids kept for the owner checks of its members.
  struct Seen {
    const AcDbObject* obj;
    std::vector<FiledId> ids;
  };
  std::unordered_map<const AcDbStub*, Seen> seen;
  std::vector<AcDbObject*> open;
  const std::vector<AcDbStub*> stubs = db->stubsInHandleOrder();
  for (AcDbStub* stub : stubs) {
    AcDbObject* obj = nullptr;
    if (!isLive(AcDbObjectId(stub), db) || acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead) != Acad::eOk)
      continue;
    open.push_back(obj);
    seen.emplace(stub, Seen{obj, filedIds(obj, keep)});
  }
  for (AcDbStub* stub : stubs) {
    auto s = seen.find(stub);
    if (s == seen.end() || named.count(stub->handle.value())) continue;
    const AcDbObject* obj = s->second.obj;
    const AcDbObjectId id(stub), owner = obj->ownerId();
    auto breach = [&](Fault fault, AcDbObjectId target, AcDbDwgItem::Tag tag = AcDbDwgItem::kSoftPointerId,
                      bool kept = false) {
      found.push_back({fault, stub->handle, classOf(obj), target.isNull() ? AcDbHandle() : target.handle(), tag, kept,
                       !target.isNull() && target.database() != db});
    };
    if (isRoot(db, id, obj)) {
      if (!owner.isNull()) breach(Fault::kRootOwned, owner);
    } else if (owner.isNull()) {
      breach(Fault::kNoOwner, owner);
    } else if (auto o = seen.find(owner.stub()); owner.database() != db || o == seen.end()) {
      breach(Fault::kOwnerNotLive, owner);
    } else {
      const AcDbObject* container = o->second.obj;
      const bool entityInEntity = AcDbEntity::cast(obj) != nullptr && AcDbEntity::cast(container) != nullptr;
      // What a proxy holds is not known to the readers (its data may be another program's): a proxy owner
      // need not list what names it as its owner.
      if (!entityInEntity && !isKeptTable(container) && !container->isAProxy() && !inKeptSection.count(stub) &&
          !lists(container, o->second.ids, id))
        breach(Fault::kOwnerDoesNotList, owner);
    }
    std::unordered_set<const AcDbStub*> told;
    for (const FiledId& f : s->second.ids)
      if (f.id != owner && !seen.count(f.id.stub()) && told.insert(f.id.stub()).second)
        breach(Fault::kDangling, f.id, f.tag, f.kept);
  }
  for (AcDbObject* obj : open) obj->close();
  return found;
}

std::string describe(const Breach& b) {
  auto hex = [](AcDbHandle h) { return winstub::wideToUtf8(h.toString()); };
  std::wstring shown = b.className;  // a damaged file's class name may hold line breaks
  for (wchar_t& c : shown)
    if (c < 0x20) c = L'?';
  const std::string who = hex(b.object) + " (" + winstub::wideToUtf8(shown) + ")";
  const std::string target = hex(b.target) + (b.elsewhere ? " of another drawing" : "");
  switch (b.fault) {
    case Fault::kNoOwner: return who + ": names no owner and is no root";
    case Fault::kRootOwned: return who + ": a root, names owner " + target;
    case Fault::kOwnerNotLive: return who + ": owner " + target + " is no live object";
    case Fault::kOwnerDoesNotList: return who + ": owner " + target + " does not list it";
    case Fault::kDangling: break;
  }
  return who + ": " + (b.fromKeptGroups ? "a kept DXF group" : AcDbDwgItem::tagName(b.tag)) + " names " + target +
         ", no live object";
}

void check(AcDbDatabase* db, const char* what) {
  if (mode() == Mode::kOff) return;
  const std::vector<Breach> found = breaches(db);
  if (found.empty()) return;
  for (const Breach& b : found) std::fprintf(stderr, "oracle: %s: %s\n", what, describe(b).c_str());
  if (mode() == Mode::kAbort) {
    std::fprintf(stderr, "oracle: %zu reference breach(es) no warning names\n", found.size());
    std::abort();
  }
}

}  // namespace fuzzoracle
