/*
 * Drains a document's queued command strings and turns each insert command into a block reference.
 * runPending moves the queue out first, so every string is consumed once whether or not it yields
 * an insert. insertedName filters and unquotes the name, and insert opens the block table for
 * read, then model space for write, closing each before it returns.
 */
#include "ed/PendingCommands.h"

#include <cwctype>
#include <string>
#include <vector>

#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace {

// The block name of an insert command, "" for any other string.
std::wstring insertedName(const std::wstring& text) {
  static const std::wstring kCommand = L"-insert ";
  // A string no longer than the command word, or one without the final newline, names nothing.
  if (text.size() <= kCommand.size() || text.back() != L'\n') return L"";
  for (size_t i = 0; i < kCommand.size(); ++i)
    if (std::towlower(text[i]) != static_cast<std::wint_t>(kCommand[i])) return L"";
  std::wstring name = text.substr(kCommand.size(), text.size() - kCommand.size() - 1);
  if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"') name = name.substr(1, name.size() - 2);
  // Quotes are stripped once only, so a name that still holds a quote, space or newline is
  // refused; "\"my block\"" yields nothing because of its space.
  if (name.find_first_of(L"\" \n") != std::wstring::npos) return L"";
  return name;
}

bool insert(AcDbDatabase* db, const std::wstring& name, const AcGePoint3d& at) {
  AcDbBlockTable* table = nullptr;
  if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return false;
  AcDbObjectId block;
  const bool found = table->getAt(name.c_str(), block) == Acad::eOk;
  table->close();
  if (!found) return false;
  AcDbBlockTableRecord* ms = nullptr;
  if (acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return false;
  auto* ref = new AcDbBlockReference(at, block);
  ref->setDatabaseDefaults(db);
  const bool added = ms->appendAcDbEntity(ref) == Acad::eOk;
  // Once appended, the database owns the reference and it is closed; a reference that failed to
  // append was never owned, so it is deleted.
  if (added) ref->close();
  else delete ref;
  ms->close();
  return added;
}

}  // namespace

namespace edstub {

int runPending(AcApDocument* doc, const AcGePoint3d& insertionPoint) {
  if (doc == nullptr || doc->database() == nullptr) return 0;
  // Clearing after the move leaves the document's queue in a known empty state.
  const std::vector<std::wstring> pending = std::move(doc->pending);
  doc->pending.clear();
  int made = 0;
  for (const std::wstring& text : pending) {
    const std::wstring name = insertedName(text);
    if (!name.empty() && insert(doc->database(), name, insertionPoint)) ++made;
  }
  return made;
}

}  // namespace edstub
