// The sections and their records: listed with their handles, then each read by its class or kept as a proxy.
#include "db/files/DxfTextReader.h"

namespace AcDbDxfTextReading {

namespace {

// The tables the stand-in reads into its own classes; the records of every other table are kept as read.
bool isKnownTable(const std::wstring& name) {
  return name == L"LTYPE" || name == L"LAYER" || name == L"STYLE" || name == L"BLOCK_RECORD";
}

// Classes whose objects the drawing needs as themselves (tables, their records, dictionaries): a record
// such a class reads but would write otherwise keeps its groups beside the object.
bool isStructural(const AcDbObject* obj) {
  return obj->isKindOf(AcDbSymbolTable::desc()) || obj->isKindOf(AcDbSymbolTableRecord::desc()) ||
         obj->isKindOf(AcDbDictionary::desc());
}

// Whether an INSERT record is a multiple insert: filed under AcDbMInsertBlock, or under the reference's
// marker with array groups other than their defaults (one column, one row, no spacing).
bool isMultipleInsert(const std::vector<AcDbDxfValue>& items) {
  bool inReference = false;
  for (const AcDbDxfValue& v : items) {
    if (v.code == 0) break;
    if (v.code == 100) {
      if (v.s == L"AcDbMInsertBlock") return true;
      inReference = v.s == L"AcDbBlockReference";
    } else if (inReference &&
               ((v.code == 70 || v.code == 71) ? v.i != 1 : (v.code == 44 || v.code == 45) && v.v[0] != 0.0)) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Other programs write an entity's common groups (layer, colour, linetype, ...) after the entity's own
// subclass marker, or before 100 AcDbEntity:
//
//   0 LINE  5 2A  330 1F  100 AcDbEntity  100 AcDbLine  8 0  62 7  370 70  6 CONTINUOUS  10 ...
//
// Each such group moves to the AcDbEntity part, which is then put in the order the entity base writes it,
// so that the record reads into its class and is written back in the class's order. Only the record's own
// groups move (a joined VERTEX's, from its 0 on, stay), outside an application's 102 group, and only a code
// the entity base reads that stands once among them (none of the host's entity classes uses those codes in
// its own subclass). order gets, for each value now, the index it had; false (items and order as they
// were) when no group moves.
bool liftCommonGroups(std::vector<AcDbDxfValue>& items, std::vector<std::uint32_t>& order) {
  const std::size_t own = static_cast<std::size_t>(
      std::find_if(items.begin(), items.end(), [](const AcDbDxfValue& v) { return v.code == 0; }) - items.begin());
  constexpr std::size_t kNone = SIZE_MAX;
  std::size_t entity = kNone, entityEnd = own;
  int counts[16] = {};
  bool inApp = false;
  auto rankAt = [&](std::size_t k) {
    const AcDbDxfValue& v = items[k];
    if (v.code == 102) inApp = !v.s.empty() && v.s[0] == L'{';
    return inApp || v.code == 102 ? -1 : AcDbEntity::dxfCommonGroupRank(v.code);
  };
  for (std::size_t k = 0; k < own; ++k) {
    const AcDbDxfValue& v = items[k];
    if (v.code == 100 && entity == kNone && v.s == L"AcDbEntity") entity = k;
    else if (v.code == 100 && entity != kNone && entityEnd == own) entityEnd = k;
    if (const int rank = rankAt(k); rank >= 0 && rank < 16) ++counts[rank];
  }
  if (entity == kNone) return false;
  std::vector<std::uint32_t> moved;
  inApp = false;
  for (std::size_t k = 0; k < own; ++k)
    if (const int rank = rankAt(k); rank >= 0 && rank < 16 && counts[rank] == 1 && (k < entity || k >= entityEnd))
      moved.push_back(static_cast<std::uint32_t>(k));
  if (moved.empty()) return false;
  auto isMoved = [&](std::size_t k) { return std::binary_search(moved.begin(), moved.end(), k); };
  order.clear();
  order.reserve(items.size());
  for (std::size_t k = 0; k <= entity; ++k)
    if (!isMoved(k)) order.push_back(static_cast<std::uint32_t>(k));
  const std::size_t part = order.size();
  for (std::size_t k = entity + 1; k < entityEnd; ++k) order.push_back(static_cast<std::uint32_t>(k));
  order.insert(order.end(), moved.begin(), moved.end());
  // The part in the base's order; a group it does not read (kept beside the object) goes after its own.
  auto key = [&](std::uint32_t k) {
    const int rank = AcDbEntity::dxfCommonGroupRank(items[k].code);
    return rank < 0 ? INT_MAX : rank;
  };
  std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(part), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  for (std::size_t k = entityEnd; k < items.size(); ++k)
    if (!isMoved(k)) order.push_back(static_cast<std::uint32_t>(k));
  std::vector<AcDbDxfValue> lifted;
  lifted.reserve(items.size());
  for (std::uint32_t k : order) lifted.push_back(std::move(items[k]));
  items.swap(lifted);
  return true;
}

// The values as they stood before liftCommonGroups gave them order.
void unliftCommonGroups(std::vector<AcDbDxfValue>& items, const std::vector<std::uint32_t>& order) {
  std::vector<AcDbDxfValue> asRead(items.size());
  for (std::size_t k = 0; k < order.size() && k < items.size(); ++k) asRead[order[k]] = std::move(items[k]);
  items.swap(asRead);
}

bool Reader::takeRecord(std::size_t& i, Record& rec, bool needHandle) {
  rec.type = internType(i);
  rec.offset = lines_[i].off;
  ++i;
  rec.begin = static_cast<std::uint32_t>(i);
  bool haveHandle = false;
  int skipped = 0;
  for (; i < lines_.size() && code(i) != 0; ++i) {
    const int c = code(i);
    if (!haveHandle && (c == 5 || c == 105)) {
      // As value(i) makes it (checked already), without its text.
      Adesk::UInt64 h = 0;
      parseHex(raw(lines_[i]), h);
      rec.handle = AcDbHandle(remapped(h));
      haveHandle = true;
      rec.skip[skipped++] = static_cast<std::uint32_t>(i);
      continue;
    }
    if (rec.type == L"TABLE" && c == 2 && rec.tableName.empty() && !haveHandle) {
      rec.tableName = intern(value(i).s);
      if (isKnownTable(rec.tableName.str())) rec.skip[skipped++] = static_cast<std::uint32_t>(i);
      continue;
    }
  }
  rec.end = static_cast<std::uint32_t>(i);
  if (needHandle && (!haveHandle || rec.handle.isNull()))
    return fail(where(lineAt(rec.offset)) + ": " + shown(rec.type.str()) + " record without a handle");
  return true;
}

bool Reader::sections() {
  std::size_t i = 0;
  records_.reserve(starts_);
  handleOrder_.reserve(starts_);
  AcDbDrawingFiles::adviseHugePages(records_.data(), records_.capacity() * sizeof(Record));
  AcDbDrawingFiles::adviseHugePages(handleOrder_.data(), handleOrder_.capacity() * sizeof(handleOrder_[0]));
  // Handles at or above 2^63 get fresh ones above every other handle, before any value is made.
  std::sort(highHandles_.begin(), highHandles_.end());
  highHandles_.erase(std::unique(highHandles_.begin(), highHandles_.end()), highHandles_.end());
  for (Adesk::UInt64 h : highHandles_) remap_[h] = ++maxHandle_;
  std::vector<Adesk::UInt64>().swap(highHandles_);
  std::wstring after = L"HEADER";  // the last known section read
  while (true) {
    if (i >= lines_.size()) return fail("truncated: no EOF");
    if (is(i, 0, L"EOF")) break;
    if (!is(i, 0, L"SECTION") || i + 1 >= lines_.size() || code(i + 1) != 2)
      return fail(where(lineOf(i)) + ": a SECTION was expected");
    std::wstring name = value(i + 1).s;
    i += 2;
    if (name == L"HEADER") {
      headerSection(i);
    } else if (name == L"CLASSES") {
      if (!classesSection(i)) return false;
    } else if (name == L"TABLES" || name == L"BLOCKS" || name == L"ENTITIES" || name == L"OBJECTS") {
      if (!recordsSection(i, name)) return false;
    } else if (!keptSection(i, name, after)) {
      return false;
    }
    if (AcDbKeptSection::isKnownName(name)) after = name;
    if (!is(i, 0, L"ENDSEC"))
      return fail(i < lines_.size() ? where(lineOf(i)) + ": ENDSEC expected" : "truncated: no ENDSEC");
    ++i;
  }
  return true;
}

// A section of a name the reader does not know, up to its ENDSEC, is kept as read where it stood. When
// it is records, each with a handle, they are listed as records that read as proxies and join no block
// or table (a reference to one resolves, an owner naming one stays); else its groups are kept as they come.
bool Reader::keptSection(std::size_t& i, const std::wstring& name, const std::wstring& after) {
  KeptSection kept{name, after, {}, {}, 0};
  std::size_t end = i;
  for (; end < lines_.size() && !is(end, 0, L"ENDSEC"); ++end)
    if (code(end) == 0 && (textIs(end, L"SECTION") || textIs(end, L"EOF")))
      return fail(where(lineOf(end)) + ": ENDSEC expected");
  // Records when it opens with one and each has a name and a handle (its first 5 or 105 group, not 0).
  bool records = i < end && code(i) == 0;
  std::size_t handle = SIZE_MAX;  // the record's first handle group
  for (std::size_t k = i; k < end; ++k) {
    if (const int c = code(k); c == 0) {
      records = records && (k == i || handle != SIZE_MAX) && !textIs(k, L"");
      handle = SIZE_MAX;
      ++kept.count;
    } else if ((c == 5 || c == 105) && handle == SIZE_MAX) {
      handle = k;
      Adesk::UInt64 h = 0;
      records = records && parseHex(raw(lines_[k]), h) && h != 0;
    }
  }
  records = records && handle != SIZE_MAX;
  if (records) {
    while (i < end) {
      Record r;
      if (!takeRecord(i, r, true)) return false;
      // Its groups whole: a TABLE's name stays among them.
      for (std::uint32_t& k : r.skip)
        if (k != UINT32_MAX && code(k) == 2) k = UINT32_MAX;
      r.inKept = true;
      kept.records.push_back(static_cast<std::uint32_t>(records_.size()));
      handleOrder_.emplace_back(r.handle.value(), static_cast<std::uint32_t>(records_.size()));
      records_.push_back(std::move(r));
    }
  } else {
    keepEscapes_ = true;
    for (; i < end; ++i)
      if (!continues(i) && !isDropped(i)) kept.groups.push_back(value(i));
    keepEscapes_ = false;
  }
  i = end;
  keptSections_.push_back(std::move(kept));
  return true;
}

// A header variable is a name with its leading $ and one value (a point is one): other readers refuse a header
// with any other, so a variable lacking its $ or its value is left out and groups past its value are dropped,
// each kind said once with the first variable it met.
void Reader::headerSection(std::size_t& i) {
  std::wstring var;
  auto& kept = AcDbDatabase::Access::fileKeep(db_).header;
  if (!opening_.empty() && kept.empty()) {
    kept.emplace_back(std::wstring(), std::vector<AcDbDxfValue>());
    for (const Line& l : opening_) {
      kept.back().second.emplace_back(999);
      kept.back().second.back().s = textKeepingEscapes(raw(l));
    }
  }
  struct Fault {
    std::size_t n = 0;
    std::string first;
    void add(std::size_t line, const std::string& name) {
      if (n++ == 0) first = name + " (" + where(line) + ")";
    }
  } noDollar, noValue, extra;
  // The variable's groups are kept; it has its value; its groups past that were said.
  bool taking = false, valued = false, past = false;
  std::size_t named = 0;  // the line of its name
  auto close = [&] {
    if (taking && !valued) noValue.add(named, shown(var)), kept.pop_back();
    taking = valued = past = false;
  };
  for (; i < lines_.size() && code(i) != 0; ++i) {
    if (code(i) == 9) {
      close();
      var = value(i).s;
      named = lineOf(i);
      taking = !var.empty() && var.front() == L'$';
      if (taking) kept.emplace_back(var, std::vector<AcDbDxfValue>());
      else noDollar.add(named, shown(raw(lines_[i]), 40));
    } else if (taking && !continues(i)) {
      if (valued) {
        if (!past) extra.add(lineOf(i), shown(var));
        past = true;
        continue;
      }
      valued = true;
      header_[var].push_back(value(i));
      kept.back().second.push_back(value(i));
    }
  }
  close();
  for (const auto& [fault, what] :
       {std::pair{&noDollar, " without its leading $, left out"}, std::pair{&noValue, " without a value, left out"},
        std::pair{&extra, " with groups past its value, which are dropped"}})
    if (fault->n)
      headerWarnings_.push_back(std::to_string(fault->n) + " header variable" + (fault->n == 1 ? "" : "s") + what +
                                " (the first: " + fault->first + ")");
}

bool Reader::classesSection(std::size_t& i) {
  while (is(i, 0, L"CLASS")) {
    Record r;
    if (!takeRecord(i, r, false)) return false;
    std::wstring dxf;
    ClassEntry c;
    forGroups(r, [&](const AcDbDxfValue& v) {
      if (v.code == 1) dxf = v.s;
      else if (v.code == 2) c.className = v.s;
      else if (v.code == 3) c.appName = v.s;
      else if (v.code == 90) c.flags = static_cast<Adesk::Int32>(v.i);
      else if (v.code == 281) c.isEntity = v.i != 0;
      else if (v.code == 280) c.wasProxy = v.i != 0;
    });
    if (!dxf.empty() && !c.className.empty()) classes_[dxf] = c;
    // Host proxy records name their class by its position among the CLASS records.
    AcDbProxyClassInfo info;
    info.dxfName = dxf;
    info.className = c.className;
    info.appName = c.appName;
    info.proxyFlags = c.flags;
    info.isEntity = c.isEntity;
    info.wasProxy = c.wasProxy;
    classOrder_.push_back(std::move(info));
  }
  return true;
}

// TABLES, BLOCKS, ENTITIES or OBJECTS: its records listed, each with the table or block it stands in.
bool Reader::recordsSection(std::size_t& i, const std::wstring& name) {
  const bool inBlocks = name == L"BLOCKS", inEntities = name == L"ENTITIES", inObjects = name == L"OBJECTS",
             inTables = name == L"TABLES";
  bool inBlock = false;
  bool openSequence = false;  // the last record kept is a POLYLINE whose SEQEND has not come
  AcDbObjectId container;     // the table or block being read
  while (i < lines_.size() && code(i) == 0 && !is(i, 0, L"ENDSEC")) {
    Record r;
    if (is(i, 0, L"ENDTAB")) {
      container = AcDbObjectId();
      ++i;
      for (; i < lines_.size() && code(i) != 0; ++i) {
      }
      continue;
    }
    const std::size_t at = i;
    if (!takeRecord(i, r, true)) return false;
    // The VERTEX and SEQEND records of a POLYLINE join its record: the polyline reads them as its own.
    if ((r.type == L"VERTEX" || r.type == L"SEQEND") && openSequence && records_.back().end == at) {
      records_.back().end = r.end;
      openSequence = r.type == L"VERTEX";
      continue;
    }
    openSequence = r.type == L"POLYLINE";
    if (r.type == L"TABLE") {
      if (tables_.count(r.tableName.str()))
        return fail(where(lineAt(r.offset)) + ": a second " + shown(r.tableName.str()) + " table");
    }
    if (r.type == L"BLOCK" || r.type == L"ENDBLK") {
      if (!inBlocks) return fail(where(lineAt(r.offset)) + ": " + shown(r.type.str()) + " outside BLOCKS");
      if (!blockBoundary(r, inBlock, container)) return false;
      continue;
    }
    r.entitySection = inEntities || inBlocks;
    r.inEntities = inEntities;
    r.inTables = inTables;
    if (r.type == L"TABLE") db_->getAcDbObjectId(container, true, r.handle);
    else r.container = container;
    handleOrder_.emplace_back(r.handle.value(), static_cast<std::uint32_t>(records_.size()));
    if (inObjects && nod_.isNull() && r.type == L"DICTIONARY") db_->getAcDbObjectId(nod_, true, r.handle);
    if (r.type == L"TABLE") db_->getAcDbObjectId(tables_[r.tableName.str()], true, r.handle);
    records_.push_back(std::move(r));
  }
  if (inBlock) return fail("a block is not closed by ENDBLK");
  return true;
}

namespace {
// A BLOCK's or ENDBLK's groups split as the block record keeps them: those before the owner, the entity
// part, and after its own subclass marker those the record does not hold itself (own() takes those it does,
// outside 102 groups: true when it took the group).
template <class Own>
void splitBlockGroups(const std::vector<AcDbDxfValue>& groups, AcDbBlockTableRecord::FileParts::Groups& out, Own own) {
  enum { kHead, kEntity, kOwn } part = kHead;
  bool handle = false, owner = false;
  int braces = 0;
  for (const AcDbDxfValue& v : groups) {
    if (part == kHead && v.code == 5 && !handle) {
      handle = true;
      continue;
    }
    if (v.code == 102 && part != kOwn) braces += !v.s.empty() && v.s[0] == L'{' ? 1 : (braces > 0 ? -1 : 0);
    if (v.code == 330 && part != kOwn && braces == 0 && !owner) {
      owner = true;
      continue;
    }
    if (v.code == 100 && part != kOwn) {
      if (v.s == L"AcDbEntity" && part == kHead) {
        part = kEntity;
        continue;
      }
      if (v.s == L"AcDbBlockBegin" || v.s == L"AcDbBlockEnd") {
        part = kOwn;
        continue;
      }
    }
    // The block's own groups are taken wherever they come (a writer that leaves out the markers).
    if ((part == kOwn || braces == 0) && own(v)) continue;
    (part == kHead ? out.head : part == kEntity ? out.entity : out.tail).push_back(v);
  }
}
}  // namespace

// A BLOCK opens a block (container its block record), an ENDBLK closes it. The block record keeps what
// both held.
bool Reader::blockBoundary(const Record& r, bool& inBlock, AcDbObjectId& container) {
  std::vector<AcDbDxfValue> groups;
  forGroups(r, [&](const AcDbDxfValue& v) { groups.push_back(v); });
  if (r.type == L"BLOCK") {
    if (inBlock) return fail(where(lineAt(r.offset)) + ": BLOCK inside a block");
    BlockInfo b;
    b.begin = r.handle;
    for (const AcDbDxfValue& v : groups) {
      if (v.code == 330 && b.owner.isNull()) b.owner = v.id;
      if (v.code == 2 && b.name.empty()) b.name = v.s;
      if (v.code == 10) b.origin.set(v.v[0], v.v[1], v.dims == 3 ? v.v[2] : 0.0);
    }
    bool name = false, flags = false, origin = false, name3 = false, path = false, comments = false;
    b.parts.read = true;
    splitBlockGroups(groups, b.parts.beginGroups, [&](const AcDbDxfValue& v) {
      auto once = [](bool& seen) { return !seen && (seen = true); };
      switch (v.code) {
        case 2: return once(name);
        case 70: return once(flags) && (b.parts.flags = static_cast<Adesk::Int16>(v.i), true);
        case 10: return once(origin);
        case 3: return once(name3);
        case 1: return once(path) && (b.path = v.s, true);
        case 4: return once(comments) && (b.comments = v.s, true);
        default: return false;
      }
    });
    const std::wstring upper = upperCase(b.name);
    // Some writers give a BLOCK no owner, or one that names no block record: its record is then the block
    // record of its name.
    if (const AcDbObjectId named = blockRecordNamed(upper);
        b.owner.isNull() || (!named.isNull() && named != b.owner && !isBlockRecord(b.owner)))
      b.owner = named;
    // One naming a record that is no block record, when none has its name, has none: its entities stand in no
    // block (each given its space, with a warning).
    if (!b.owner.isNull() && !isBlockRecord(b.owner)) {
      warnOwner([&] {
        return "BLOCK " + hex(r.handle) + " (" + shown(b.name) + "): owner " + hex(b.owner.handle()) +
               " is no block record and none has its name; its entities stand in no block";
      });
      b.owner = AcDbObjectId();
    }
    if (upper == L"*MODEL_SPACE" && modelSpace_.isNull()) modelSpace_ = b.owner;
    if (upper == L"*PAPER_SPACE" && paperSpace_.isNull()) paperSpace_ = b.owner;
    container = b.owner;
    blocks_.push_back(b);
    inBlock = true;
  } else {
    if (!inBlock) return fail(where(lineAt(r.offset)) + ": ENDBLK without BLOCK");
    blocks_.back().end = r.handle;
    splitBlockGroups(groups, blocks_.back().parts.endGroups, [](const AcDbDxfValue&) { return false; });
    inBlock = false;
    container = AcDbObjectId();
  }
  return true;
}

// Orders the handle list; false, naming the record, for the first record in file order whose handle an
// earlier one has.
bool Reader::sortHandles() {
  // Files list their records mostly in handle order, in a few runs: each run is merged into the runs before
  // it, unless those merges would move more than a sort (a list of many long runs is sorted whole).
  const auto first = handleOrder_.begin(), last = handleOrder_.end();
  std::size_t moves = 0;
  for (auto at = std::is_sorted_until(first, last); at != last;) {
    at = std::is_sorted_until(at, last);
    moves += static_cast<std::size_t>(at - first);
  }
  if (moves > 20 * handleOrder_.size()) {
    std::sort(first, last);
  } else {
    for (auto at = std::is_sorted_until(first, last); at != last;) {
      const auto next = std::is_sorted_until(at, last);
      std::inplace_merge(first, at, next);
      at = next;
    }
  }
  std::uint32_t repeat = UINT32_MAX;
  for (std::size_t k = 1; k < handleOrder_.size(); ++k)
    if (handleOrder_[k].first == handleOrder_[k - 1].first) repeat = std::min(repeat, handleOrder_[k].second);
  if (repeat == UINT32_MAX) return true;
  const Record& r = records_[repeat];
  return fail(where(lineAt(r.offset)) + ": handle " + AcDbDxfTextFormat::narrow(r.handle.toString()) +
              " appears twice");
}

// Out of memory in the middle of a record names its line (a record read inside another's read names its own).
void Reader::readObject(AcDbStub* stub) {
  auto line = [&] {
    const std::size_t index = recordOf(stub->handle.value());
    return index == kNoRecord ? std::size_t(0) : lineAt(records_[index].offset);
  };
  try {
    readRecord(stub);
  } catch (const AcDbDrawingFiles::ReadOutOfMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw AcDbDrawingFiles::ReadOutOfMemory::atLine(line());
  } catch (const std::length_error&) {
    throw AcDbDrawingFiles::ReadOutOfMemory::atLine(line());
  }
}

void Reader::readRecord(AcDbStub* stub) {
  // The records are read in file order, each told the next; any other (one read first because a record
  // looked it up) is searched for.
  const std::size_t index =
      next_ < records_.size() && records_[next_].stub == stub ? next_ : recordOf(stub->handle.value());
  if (index == kNoRecord) return;
  Record& r = records_[index];
  const ClassEntry* entry = nullptr;
  // A record of a section kept as read is a proxy (named as the file's CLASS record names its type).
  AcRxClass* cls = nullptr;
  if (!r.inKept) cls = classOf(r, entry);
  else if (auto c = classes_.find(r.type.str()); c != classes_.end()) entry = &c->second;
  // Each record is read once: its values are made from its lines into a filer of this read depth (a
  // record's reader may open one still to be read), reused with its storage, and kept there for a proxy.
  if (filers_.size() <= depth_) {
    filers_.push_back(std::make_unique<AcDbMemoryDxfFiler>(AcDb::kFileFiler, ver_));
    filers_.back()->setDatabase(db_);
  }
  AcDbMemoryDxfFiler& filer = *filers_[depth_];
  // The tables come before the entities: once the first entity is read, the spaces and standard records are
  // known, so what an entity writes of itself when read (a proxy's common part: 67 in paper space) is what
  // it writes later.
  if (r.entitySection && !standardKnown_) {
    standardKnown_ = true;
    AcDbDatabase::Access::findStandardRecords(db_);
  }
  struct Depth {
    std::size_t& d;
    ~Depth() { --d; }
  } depth{++depth_};
  keepEscapes_ = cls == nullptr;  // a record of no class is kept as read
  if (r.type == L"DICTIONARY" || r.type == L"ACDBDICTIONARYWDFLT") dropEntriesNamingNothing(index);
  makeValues(r, filer);
  keepEscapes_ = false;
  std::vector<AcDbDxfValue>& items = filer.items();
  nullUnheldReferences(index, items);
  // The owner is mended before the object reads it, so what a proxy keeps of its groups names the same.
  std::size_t addedOwner = SIZE_MAX;  // an owner group the file lacked, added to the values
  // A kept record is an entity when it is plainly one: an entity part and a block record as its owner.
  if (r.inKept)
    r.entitySection = isBlockRecord(ownerGroup(items)) &&
                      std::any_of(items.begin(), items.end(),
                                  [](const AcDbDxfValue& v) { return v.code == 100 && v.s == L"AcDbEntity"; });
  if (r.inKept && r.entitySection && !standardKnown_) {
    standardKnown_ = true;
    AcDbDatabase::Access::findStandardRecords(db_);
  }
  // A record of a block or ENTITIES that reads as no entity (its class, or the CLASS record naming it, says so)
  // is no block's to hold: it is owned as an object.
  if (r.entitySection && !r.inKept && (cls ? !cls->isDerivedFrom(AcDbEntity::desc()) : entry && !entry->isEntity))
    r.entitySection = false;
  if (r.type != L"TABLE" && !r.inKept)
    if (const AcDbObjectId named = ownerGroup(items), sound = soundOwner(index, named, items); sound != named)
      addedOwner = setOwnerGroup(items, sound);
  if (cls == AcDbBlockReference::desc() && entry == nullptr && isMultipleInsert(items)) cls = AcDbMInsertBlock::desc();
  const std::size_t unread = unread_.size();
  AcDbObject* placed = cls ? readByClass(cls, entry, r, index, filer, addedOwner) : nullptr;
  if (placed == nullptr && cls == AcDbBlockTableRecord::desc() && unread_.size() > unread)
    placed = rebuiltBlockRecord(r, filer);
  if (placed == nullptr) {
    placed = readAsProxy(cls, entry, r, filer);
    if (placed == nullptr) return;
  }
  nameProxyClass(placed, r);
  // Records of a table and entities of a block join their container in file order: at once when the
  // container is read already (the usual order, so lookups by name during the read find them), else once
  // every record is read (reading the owner from here could recurse along a long chain of owners).
  const AcDbObjectId owner = placed->ownerId();
  AcDbDatabase::Access::endRead(placed);
  if (owner.isNull() || owner.stub() == stub || r.inKept) return;
  if (owner.stub()->object && !owner.stub()->pendingRead) attach(owner, placed->objectId(), index);
  else attach_.push_back({owner, placed->objectId(), index});
}

// The class that reads record r (null: none, the record kept as read), and its CLASSES entry if any.
AcRxClass* Reader::classOf(const Record& r, const ClassEntry*& entry) {
  AcRxClass* cls = nullptr;
  if (r.type == L"TABLE" && !isKnownTable(r.tableName.str())) {
    cls = nullptr;  // kept as read, with its records
  } else if (r.type == L"TABLE") {
    cls = r.tableName == L"LTYPE"   ? AcDbLinetypeTable::desc()
          : r.tableName == L"LAYER" ? AcDbLayerTable::desc()
          : r.tableName == L"STYLE" ? AcDbTextStyleTable::desc()
                                    : AcDbBlockTable::desc();
  } else if (&r.type.str() == memo_.type && acrxGetClassDictionary()->numEntries() == memo_.classes) {
    cls = memo_.cls;
    entry = memo_.entry;
  } else {
    if (auto c = classes_.find(r.type.str()); c != classes_.end()) {
      entry = &c->second;
      cls = AcDbDrawingFiles::resolveClass(entry->className, entry->appName);
    } else {
      // One search of the class dictionary per record name (again once the dictionary changed).
      const unsigned classes = acrxGetClassDictionary()->numEntries();
      if (classes != cachedClasses_) dxfClasses_.clear(), cachedClasses_ = classes;
      auto found = dxfClasses_.find(r.type.str());
      if (found == dxfClasses_.end())
        found = dxfClasses_.emplace(r.type.str(), AcDbDrawingFiles::classOfDxfName(r.type.str())).first;
      cls = found->second;
    }
    memo_ = {&r.type.str(), acrxGetClassDictionary()->numEntries(), cls, entry, nullptr};
  }
  return cls;
}

void Reader::makeValues(const Record& r, AcDbMemoryDxfFiler& filer) {
  filer.rewind();
  fillValues(r, filer.items());
}

// The values take the places of those items held, their texts' storage kept.
void Reader::fillValues(const Record& r, std::vector<AcDbDxfValue>& items) {
  // Room for a usual record at once; a longer one grows as its values are made.
  items.reserve(std::min<std::size_t>(r.end - r.begin, kItemsReservedAtOnce));
  std::size_t made = 0;
  for (std::size_t k = r.begin; k < r.end; ++k)
    if (!continues(k) && !r.skips(k) && !isDropped(k)) {
      std::size_t i = k;
      if (made == items.size()) {
        items.emplace_back(lines_[i].code);
      } else {
        items[made].reset(lines_[i].code);
      }
      convert(i, items[made]);
      if (!nulled_.empty() && nulled_.count(k) != 0) nullReference(items[made]);  // as first made
      ++made;
    }
  items.resize(made);
}

// made as an object (null: it is none). The cast found for the last type made is taken again: records of a
// type mostly come together, and the cast's search of the type's bases costs more than a short record's read.
AcDbObject* Reader::asObject(AcRxObject* made) {
  if (made == nullptr) return nullptr;
  const std::type_info& type = typeid(*made);
  if (castMemo_.type == nullptr || *castMemo_.type != type) {
    auto* obj = dynamic_cast<AcDbObject*>(made);
    castMemo_ = {&type, obj != nullptr,
                 obj ? reinterpret_cast<const char*>(obj) - reinterpret_cast<const char*>(made) : 0};
  }
  if (!castMemo_.isObject) return nullptr;
  return reinterpret_cast<AcDbObject*>(reinterpret_cast<char*>(made) + castMemo_.offset);
}

// What the class of obj is to the read, found once for the last class read.
const Reader::ClassMemo& Reader::classMemo(const AcDbObject* obj) {
  if (AcRxClass* cls = obj->isA(); cls != classMemo_.cls || cls == nullptr)
    classMemo_ = {cls, isStructural(obj), obj->isKindOf(AcDbEntity::desc())};
  return classMemo_;
}

// The object its class reads from the filer, or null (the read refused or groups left unread: the filer
// rewound for a proxy). addedOwner: the index of an owner group the values have and the file's lines lack.
AcDbObject* Reader::readByClass(AcRxClass* cls, const ClassEntry* entry, const Record& r, std::size_t index,
                                AcDbMemoryDxfFiler& filer, std::size_t addedOwner) {
  AcDbObject* placed = nullptr;
  AcRxObject* made = cls->create();
  AcDbObject* obj = asObject(made);
  if (obj == nullptr) delete made;
  if (obj && AcDbDatabase::Access::addToStub(db_, obj, r.stub) == Acad::eOk) {
    // A host entity (a class of the stand-in's own that no CLASS record names, and no proxy) reads its common
    // groups wherever they stand.
    std::vector<std::uint32_t> order;  // each value's index as made, when they moved
    const bool hostClass = cls->appName() == nullptr || *cls->appName() == 0;
    const bool lifted = entry == nullptr && hostClass && classMemo(obj).entity &&
                        !obj->isKindOf(AcDbProxyEntity::desc()) && liftCommonGroups(filer.items(), order);
    Acad::ErrorStatus es = obj->dxfInFields(&filer);
    if (es == Acad::eOk && filer.filerStatus() == Acad::eOk && filer.atEOF()) {
      // The drawing's own tables and dictionaries, and the host's entities (records of a built-in type,
      // which other programs write in forms of their own), keep what they would write otherwise beside them.
      placed = obj;
      if (lifted) lifted_.push_back(static_cast<std::uint32_t>(index));
      for (const std::string& n : filer.notes()) valueWarnings_.push_back(label(index) + ": " + n);
      if (const ClassMemo& kind = classMemo(obj); kind.structural || (entry == nullptr && kind.entity))
        structural_.push_back(static_cast<std::uint32_t>(index));
    } else {
      // Positions in the values as made from the record's lines (kNoneMarked stays so).
      auto asRead = [&](std::size_t at) {
        if (at < order.size()) at = order[at];
        return at != AcDbMemoryDxfFiler::kNoneMarked && addedOwner < at ? at - 1 : at;
      };
      if (es == Acad::eMakeMeProxy) {
        NotKept& n = notKept_[r.type.str()];
        if (n.records++ == 0) n.first = label(index) + notKeptGroup(r, asRead(filer.notKeptAt()));
      } else {
        const bool failed = es != Acad::eOk || filer.filerStatus() != Acad::eOk;
        unread_.push_back(shown(entry ? entry->className : r.type.str()) + " " + hex(r.handle) + ": " +
                          stoppedAt(r, asRead(filer.position()), failed) + (failed ? expected(filer, es) : ""));
      }
      if (lifted) unliftCommonGroups(filer.items(), order);
      filer.rewind();
      AcDbDatabase::Access::dropRead(obj);
      delete obj;
    }
  } else {
    delete obj;
  }
  return placed;
}

// The proxy that keeps record r's groups, or null when its handle takes no object.
AcDbObject* Reader::readAsProxy(AcRxClass* cls, const ClassEntry* entry, const Record& r, AcDbMemoryDxfFiler& filer) {
  // A table kept as read is no record of a class the drawing lacks: its records are counted so.
  if (cls == nullptr && r.type != L"TABLE" && !r.inKept) {
    std::size_t* count = memo_.type == &r.type.str() ? memo_.lacked : nullptr;
    if (count == nullptr) count = &lacked_[r.type.str()];
    if (memo_.type == &r.type.str()) memo_.lacked = count;
    ++*count;
  }
  // The class names are made only for a proxy, once per record name and section kind.
  auto shared = proxyClasses_.find({&r.type.str(), r.entitySection});
  if (shared == proxyClasses_.end()) {
    AcDbProxyClassInfo info;
    info.dxfName = r.type.str();
    info.className = r.type.str();
    info.isEntity = r.entitySection;
    if (entry) {
      info.className = entry->className;
      info.appName = entry->appName;
      info.proxyFlags = entry->flags;
      info.isEntity = entry->isEntity;
      info.wasProxy = entry->wasProxy;
    }
    shared = proxyClasses_.emplace(std::make_pair(&r.type.str(), r.entitySection), AcDbProxyClassRef(info)).first;
  }
  AcDbObject* proxy = AcDbDrawingFiles::makeProxy(shared->second, announced_);
  if (AcDbDatabase::Access::addToStub(db_, proxy, r.stub) != Acad::eOk) {
    delete proxy;
    return nullptr;
  }
  proxy->dxfInFields(&filer);
  return proxy;
}

void Reader::nameProxyClass(AcDbObject* placed, const Record& r) {
  if (AcDbProxyData* p = acdbProxyData(placed)) {
    // A host proxy record read by the proxy class itself names no class of its own beyond its record name.
    if (p->info->dxfName.empty()) {
      AcDbProxyClassInfo& own = p->info.edit();
      own.dxfName = r.type.str();
      own.className = placed->isA()->name();
      own.isEntity = placed->isKindOf(AcDbEntity::desc());
    }
    // A host proxy record names its class; one this program wrote for a proxy of DWG items holds them again.
    if (r.type == L"ACAD_PROXY_ENTITY" || r.type == L"ACAD_PROXY_OBJECT") p->takeProxyRecord(classOrder_);
  }
}

// The group of r's lines that made value `position` of its values (SIZE_MAX: none), and its last group.
std::size_t Reader::groupOfValue(const Record& r, std::size_t position, std::size_t& last) {
  std::size_t made = 0;
  last = SIZE_MAX;
  for (std::size_t k = r.begin; k < r.end; ++k) {
    if (continues(k) || r.skips(k) || isDropped(k)) continue;
    if (made++ == position) return k;
    last = k;
  }
  return SIZE_MAX;
}

std::string Reader::groupNamed(std::size_t k) {
  return "group " + std::to_string(code(k)) + " (" + where(lineAt(lines_[k].off)) + ")";
}

// Which group stopped a class's read of record r, by its code and line: the one at the filer's position
// (in the values made from r's lines), or its last group when the read failed past it.
std::string Reader::stoppedAt(const Record& r, std::size_t position, bool failed) {
  std::size_t last = SIZE_MAX;
  if (const std::size_t k = groupOfValue(r, position, last); k != SIZE_MAX)
    return failed ? "its read stopped at " + groupNamed(k) : "its read left " + groupNamed(k) + " and those after it";
  return last == SIZE_MAX ? std::string("its read failed on a record of no groups")
                          : "its read failed after its last " + groupNamed(last);
}

// What a class's failed read wanted where it stopped, as the warning adds it: the subclass marker it asked for
// there, else another group when it read past the record's end (nothing when neither is known).
std::string Reader::expected(const AcDbMemoryDxfFiler& filer, Acad::ErrorStatus es) {
  if (const std::wstring* marker = filer.markerWantedAt(filer.position())) return ", expecting " + shown(*marker);
  if (es == Acad::eEndOfFile || filer.filerStatus() == Acad::eEndOfFile) return ", expecting another group";
  return "";
}

// The group a class's reader marked as one it does not keep (value `position` of r's), as the warning
// names it after the record; nothing when no reader marked one (a value or a whole the class refused).
std::string Reader::notKeptGroup(const Record& r, std::size_t position) {
  std::size_t last = SIZE_MAX;
  const std::size_t k = position == AcDbMemoryDxfFiler::kNoneMarked ? SIZE_MAX : groupOfValue(r, position, last);
  return k == SIZE_MAX ? std::string() : ", at its " + groupNamed(k);
}

}  // namespace AcDbDxfTextReading
