// A whole DXF read: the groups checked, the records listed and read, then the roots, header and warnings.
#include "db/files/DxfTextReader.h"

namespace AcDbDxfTextReading {

namespace {

// Whether two group lists are the same group for group (points also by their number of coordinates).
bool sameGroups(const std::vector<AcDbDxfValue>& a, const std::vector<AcDbDxfValue>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (!(a[k] == b[k]) || (a[k].kind == AcDbGroupKind::kPoint && a[k].dims != b[k].dims)) return false;
  return true;
}

}  // namespace

// Every record gets its stub, then each is read in file order (or first when another looks it up).
void Reader::readRecords() {
  joined_.assign(records_.size(), false);
  db_->undoManager().disableUndoRecording(true);
  AcDbDatabase::Access::reserveStubs(db_, records_.size());
  for (Record& r : records_) {
    AcDbObjectId id;
    db_->getAcDbObjectId(id, true, r.handle);
    r.stub = id.stub();
    if (r.stub->object == nullptr) r.stub->pendingRead = true;
  }
  // The roots are known from the file's structure; records that look names up need them while they read.
  AcDbDatabase::Access::setRoots(db_, nod_, tables_[L"BLOCK_RECORD"], tables_[L"LAYER"], tables_[L"LTYPE"],
                                 tables_[L"STYLE"]);
  AcDbDatabase::Access::setPendingReader(db_, [this](AcDbStub* s) { readObject(s); });
  for (next_ = 0; next_ < records_.size(); ++next_) AcDbDatabase::Access::readPending(records_[next_].stub);
  AcDbDatabase::Access::setPendingReader(db_, nullptr);
  attachAll();
}

// A structural record whose object writes other groups than it was read from keeps them beside it.
void Reader::keepStructural() {
  auto& keptRecords = AcDbDatabase::Access::fileKeep(db_).records;
  std::sort(lifted_.begin(), lifted_.end());
  std::vector<std::uint32_t> order;
  AcDbMemoryDxfFiler again(AcDb::kFileFiler, ver_);  // what each object writes now, its storage reused
  again.setDatabase(db_);
  std::vector<AcDbDxfValue> read;  // the groups the object was read from, their storage reused
  for (std::uint32_t index : structural_) {
    AcDbStub* stub = records_[index].stub;
    AcDbObject* obj = nullptr;
    if (stub == nullptr || stub->object == nullptr ||
        acdbOpenAcDbObject(obj, AcDbObjectId(stub), AcDb::kForRead) != Acad::eOk)
      continue;
    again.clear();
    const bool wrote = obj->dxfOutFields(&again) == Acad::eOk && again.filerStatus() == Acad::eOk;
    const AcDbObjectId owner = obj->ownerId();
    obj->close();
    static const std::vector<AcDbDxfValue> kNone;
    const std::vector<AcDbDxfValue>& now = wrote ? again.items() : kNone;
    fillValues(records_[index], read);
    if (ownerGroup(read) != owner) setOwnerGroup(read, owner);  // as mended when it was read
    // Common groups moved as they were for the read: a record differing from what its object writes only
    // in their places is written in the class's order, and one kept as read is kept so.
    const bool lifted = std::binary_search(lifted_.begin(), lifted_.end(), index);
    if (lifted) liftCommonGroups(read, order);
    if (sameGroups(now, read)) continue;
    // Kept as read: its texts keep their escapes as they stand.
    keepEscapes_ = true;
    fillValues(records_[index], read);
    keepEscapes_ = false;
    if (ownerGroup(read) != owner) setOwnerGroup(read, owner);
    if (lifted) liftCommonGroups(read, order);
    AcDbKeptRecord& kept = keptRecords[stub];
    kept.groups = read;
    kept.groups.shrink();
    kept.written = AcDbFileKeep::digest(now);
  }
}

// The sections of unknown names go to the drawing's keep, each said with its count of records (and of
// those plainly entities, which no block holds, so nothing draws or edits them).
void Reader::keepSections() {
  AcDbFileKeep& keep = AcDbDatabase::Access::fileKeep(db_);
  for (KeptSection& s : keptSections_) {
    AcDbKeptSection kept{s.name, s.after, {}, std::move(s.groups)};
    std::size_t entities = 0;
    for (const std::uint32_t index : s.records)
      if (const Record& r = records_[index]; r.stub && r.stub->object) {
        kept.records.push_back(AcDbObjectId(r.stub));
        entities += r.entitySection;
      }
    std::string said = "section " + shown(s.name) + " of a name this reader does not know: " + std::to_string(s.count) +
                       " record" + (s.count == 1 ? "" : "s") + " kept as read";
    if (entities)
      said +=
          ", " + std::to_string(entities) + " of them entities of blocks, which the drawing neither draws nor edits";
    keptWarnings_.push_back(said);
    keep.sections.push_back(std::move(kept));
  }
}

// Block records whose BLOCK no section read (it stood in a section kept as read, or nowhere): their BLOCK
// and ENDBLK are written anew, and the block holds only what other sections gave it.
void Reader::warnMissingBlocks() {
  auto* table = AcDbBlockTable::cast(tables_[L"BLOCK_RECORD"].stub()->object);
  if (table == nullptr) return;
  constexpr std::size_t kNamed = 5;
  std::size_t n = 0;
  std::string names;
  for (const AcDbObjectId& id : table->recordIds()) {
    const auto* btr = id.stub() ? AcDbBlockTableRecord::cast(id.stub()->object) : nullptr;
    if (btr == nullptr || btr->fileParts().read) continue;
    if (n++ < kNamed) names += (names.empty() ? "" : ", ") + shown(btr->nameText());
  }
  if (n)
    keptWarnings_.push_back(std::to_string(n) + " block record" + (n == 1 ? "" : "s") +
                            " with no BLOCK in the sections read (" + names + (n > kNamed ? ", ..." : "") +
                            "): a block holds only the entities other sections give it");
}

// The roots checked and set, and the blocks' file parts; false (why_ set) when one is missing.
bool Reader::rootsFound() {
  auto kind = [](AcDbObjectId id, AcRxClass* cls) {
    AcRxClass* c = id.objectClass();
    return c && c->isDerivedFrom(cls);
  };
  if (!kind(nod_, AcDbDictionary::desc())) return fail("no named-object dictionary");
  AcDbObjectId lt = tables_[L"LTYPE"], la = tables_[L"LAYER"], st = tables_[L"STYLE"], bt = tables_[L"BLOCK_RECORD"];
  if (!kind(lt, AcDbLinetypeTable::desc()) || !kind(la, AcDbLayerTable::desc()) ||
      !kind(st, AcDbTextStyleTable::desc()) || !kind(bt, AcDbBlockTable::desc()))
    return fail("a table is missing (LTYPE, LAYER, STYLE and BLOCK_RECORD are needed)");
  AcDbDatabase::Access::setRoots(db_, nod_, bt, la, lt, st);
  for (const BlockInfo& b : blocks_)
    if (AcDbStub* s = b.owner.stub()) {
      if (auto* btr = dynamic_cast<AcDbBlockTableRecord*>(s->object)) {
        AcDbBlockTableRecord::FileParts parts = b.parts;
        parts.begin = b.begin;
        parts.end = b.end;
        btr->setFileParts(parts);
        btr->setOriginFromFile(b.origin);
        btr->setTextsFromFile(b.comments, b.path);
      }
    }
  return true;
}

std::wstring Reader::headerText(const wchar_t* var) const {
  auto it = header_.find(var);
  return it != header_.end() && !it->second.empty() ? it->second.front().s : std::wstring();
}

double Reader::headerNumber(const wchar_t* var, double fallback) const {
  auto it = header_.find(var);
  if (it == header_.end() || it->second.empty()) return fallback;
  const AcDbDxfValue& v = it->second.front();
  return v.kind == AcDbGroupKind::kReal ? v.v[0] : static_cast<double>(v.i);
}

Adesk::Int16 Reader::headerSmall(const wchar_t* var, Adesk::Int16 fallback) const {
  double d = headerNumber(var, fallback);
  return d >= -32768 && d <= 32767 ? static_cast<Adesk::Int16>(d) : fallback;
}

// What the read kept or changed, as the drawing's warnings.
void Reader::warnAll() {
  auto& warnings = AcDbDatabase::Access::fileKeep(db_).warnings;
  // A record a host class refused is written back as it was, but the host neither draws nor edits it.
  static const std::string kInert = ", kept as read but inert in the host";
  for (const auto& [type, n] : lacked_)
    warnings.push_back(std::to_string(n) + " " + shown(type) + " record" + (n == 1 ? "" : "s") +
                       " of a class the drawing lacks, kept as read");
  for (const auto& [type, n] : notKept_)
    warnings.push_back(std::to_string(n.records) + " " + shown(type) + " record" + (n.records == 1 ? "" : "s") +
                       " with groups its class does not keep (the first: " + n.first + ")" + kInert);
  warnings.insert(warnings.end(), keptWarnings_.begin(), keptWarnings_.end());
  if (!versionWarning_.empty()) warnings.push_back(versionWarning_);
  warnings.insert(warnings.end(), headerWarnings_.begin(), headerWarnings_.end());
  if (!codePageWarning_.empty()) warnings.push_back(codePageWarning_);
  if (r12_) warnings.insert(warnings.end(), r12_->warnings.begin(), r12_->warnings.end());
  for (const std::string& u : unread_) warnings.push_back("object " + u + kInert);
  warnings.insert(warnings.end(), owners_.lines.begin(), owners_.lines.end());
  if (owners_.more) warnings.push_back(std::to_string(owners_.more) + " more record(s) whose owners were mended so");
  warnings.insert(warnings.end(), references_.lines.begin(), references_.lines.end());
  if (references_.more)
    warnings.push_back(std::to_string(references_.more) + " more reference(s) that resolve to no object");
  auto count = [&](std::size_t n, const char* what) {
    if (n) warnings.push_back(std::to_string(n) + " " + what);
  };
  count(dropped_.size(), "reference group(s) holding no handle, dropped");
  warnings.insert(warnings.end(), valueWarnings_.begin(), valueWarnings_.end());
  count(unresolvedOwners_, "owner(s) that resolve to no record, given the table or block the record stands in");
  count(remap_.size(), "handle(s) at or above 2^63, given fresh handles");
}

Acad::ErrorStatus Reader::run(std::string& why) {
  AcDbDatabase::Access::clear(db_);
  bool recording = db_->undoManager().isUndoRecording();
  auto failed = [&](Acad::ErrorStatus es) {
    AcDbDatabase::Access::setPendingReader(db_, nullptr);
    AcDbDatabase::Access::clear(db_);
    db_->undoManager().disableUndoRecording(!recording);
    why = why_;
    return es;
  };
  if (!tokenize() || !findVersion()) return failed(Acad::eBadDxfSequence);
  if (!checkGroups()) return failed(Acad::eBadDxfSequence);
  // A handle given twice is found once the records are listed; it is reported when it comes before the
  // damage the sections stopped at (every record listed does).
  const bool listed = sections();
  if (!sortHandles() || !listed) return failed(Acad::eBadDxfSequence);
  readRecords();
  keepStructural();
  enterGivenNod();
  keepSections();
  std::vector<std::uint32_t>().swap(structural_);
  warnNonFinite();
  warnBigCounts();
  std::vector<Line>().swap(lines_);
  std::vector<bool>().swap(joined_);

  if (!rootsFound()) return failed(Acad::eBadDxfSequence);
  AcDbDatabase::Access::setHeaderIds(db_, acdbLayerByName(db_, headerText(L"$CLAYER").c_str()),
                                     acdbLinetypeByName(db_, headerText(L"$CELTYPE").c_str()),
                                     acdbTextStyleByName(db_, headerText(L"$TEXTSTYLE").c_str()));
  AcDbDatabase::Access::findStandardRecords(db_);
  if (db_->modelSpaceId().isNull()) return why_ = "no *Model_Space block", failed(Acad::eBadDxfSequence);
  warnBlockCycles();
  warnMissingBlocks();
  // The seed stays above every handle of the file, whatever the file says.
  Adesk::UInt64 seed = maxHandle_ + 1;
  if (auto it = header_.find(L"$HANDSEED");
      it != header_.end() && !it->second.empty() && it->second.front().handle < kFirstRemapped)
    seed = std::max(seed, it->second.front().handle);
  AcDbDatabase::Access::setHandseed(db_, AcDbHandle(seed));
  warnAll();
  db_->setElevation(headerNumber(L"$ELEVATION", 0.0));
  db_->setPdsize(headerNumber(L"$PDSIZE", 0.0));
  db_->setLunits(headerSmall(L"$LUNITS", 2));
  db_->setLuprec(headerSmall(L"$LUPREC", 4));
  AcDbDatabase::Access::setFileVersion(db_, ver_);
  db_->undoManager().disableUndoRecording(!recording);
  return Acad::eOk;
}

}  // namespace AcDbDxfTextReading

using AcDbDxfTextReading::Reader;

Acad::ErrorStatus AcDbDxfText::read(AcDbDatabase* db, const std::string& bytes, std::string& why) {
  AcDbDxfR12::Upgraded r12;
  switch (AcDbDxfR12::upgrade(bytes, r12, why)) {
    case AcDbDxfR12::Result::kUpgraded: {
      Reader reader(db, r12.text, &r12);
      return reader.run(why);
    }
    case AcDbDxfR12::Result::kLaterForm: {
      Reader reader(db, bytes, nullptr, true);
      return reader.run(why);
    }
    case AcDbDxfR12::Result::kFailed: AcDbDatabase::Access::clear(db); return Acad::eBadDxfSequence;
    case AcDbDxfR12::Result::kNotR12: break;
  }
  Reader reader(db, bytes);
  return reader.run(why);
}
