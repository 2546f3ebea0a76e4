/*
 * Gives every editor reactor notification an empty default body and sends each notification
 * through one walk that all the fire members share. The editor keeps reactors_ as raw pointers in
 * the order they were added and never deletes them. addReactor ignores null and duplicates, and
 * removeReactor drops every copy. Each fire member wraps its reactor call in a lambda and hands it
 * to fire, which copes with reactors being added or removed during a callback. acedEditorOrNull
 * looks the editor up in the system registry on every call and keeps no cached pointer.
 */
#include "ed/AcEditor.h"

#include <algorithm>

#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "rx/AcRxHostClasses.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcEditorReactor, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcEditor, AcRxObject)
ACRX_HOST_CLASS(AcEditorReactor);
ACRX_HOST_CLASS(AcEditor);

// Every default does nothing, so a reactor overrides only the notifications it cares about.
void AcEditorReactor::dwgFileOpened(AcDbDatabase*, const ACHAR*) {}
void AcEditorReactor::dxfInComplete(AcDbDatabase*) {}
void AcEditorReactor::databaseConstructed(AcDbDatabase*) {}
void AcEditorReactor::databaseToBeDestroyed(AcDbDatabase*) {}
void AcEditorReactor::beginSave(AcDbDatabase*, const ACHAR*) {}
void AcEditorReactor::saveComplete(AcDbDatabase*, const ACHAR*) {}
void AcEditorReactor::abortSave(AcDbDatabase*) {}
void AcEditorReactor::beginDxfOut(AcDbDatabase*) {}
void AcEditorReactor::endDxfOut(AcDbDatabase*) {}
void AcEditorReactor::abortDxfOut(AcDbDatabase*) {}
void AcEditorReactor::beginDxfIn(AcDbDatabase*) {}
void AcEditorReactor::beginWblock(AcDbDatabase*, AcDbDatabase*) {}
void AcEditorReactor::beginWblock(AcDbDatabase*, AcDbDatabase*, AcDbObjectId) {}
void AcEditorReactor::beginWblock(AcDbDatabase*, AcDbDatabase*, const AcGePoint3d*&) {}
void AcEditorReactor::endWblock(AcDbDatabase*) {}
void AcEditorReactor::abortWblock(AcDbDatabase*) {}
void AcEditorReactor::beginDeepClone(AcDbDatabase*, AcDbIdMapping&) {}
void AcEditorReactor::beginDeepCloneXlation(AcDbIdMapping&, Acad::ErrorStatus*) {}
void AcEditorReactor::endDeepClone(AcDbIdMapping&) {}
void AcEditorReactor::abortDeepClone(AcDbIdMapping&) {}
void AcEditorReactor::commandWillStart(const ACHAR*) {}
void AcEditorReactor::commandEnded(const ACHAR*) {}
void AcEditorReactor::commandCancelled(const ACHAR*) {}
void AcEditorReactor::commandFailed(const ACHAR*) {}
void AcEditorReactor::modelessOperationWillStart(const ACHAR*) {}
void AcEditorReactor::modelessOperationEnded(const ACHAR*) {}

// The duplicate check keeps each pointer at most once, and a reactor already held keeps its first
// position in the notification order.
void AcEditor::addReactor(AcEditorReactor* r) {
  if (r && !hasReactor(r)) reactors_.push_back(r);
}

// Erase-remove drops every occurrence, and a pointer that isn't held leaves the list unchanged. A
// reactor removed during a fire is no longer in the copies fire takes later, so it is skipped from
// then on.
void AcEditor::removeReactor(AcEditorReactor* r) {
  reactors_.erase(std::remove(reactors_.begin(), reactors_.end(), r), reactors_.end());
}

// This is a linear search by pointer identity, so two distinct reactor objects are always separate
// entries.
bool AcEditor::hasReactor(const AcEditorReactor* r) const {
  return std::find(reactors_.begin(), reactors_.end(), r) != reactors_.end();
}

// Each pass tells exactly one reactor: the first in a fresh copy of reactors_ that hasn't been
// told yet. The walk then restarts from the front, and it stops on a pass that finds nobody new.
// For example, with A and B held, suppose A's callback removes B and adds C. Pass 1 tells A, pass
// 2 sees A and C and tells C, and pass 3 finds nobody new. B is never told and C is. The cost is
// quadratic in the number of reactors.
template <class F>
void AcEditor::fire(F f) {
  // This records every pointer already told, so a reactor removed and re-added by a callback isn't
  // told a second time in the same fire.
  std::vector<AcEditorReactor*> told;
  // Walk until every reactor present has been told once, even when the list changes while telling.
  for (bool more = true; more;) {
    more = false;
    // The loop iterates over a copy, so a callback that grows or shrinks reactors_ can't
    // invalidate this iteration.
    for (AcEditorReactor* r : std::vector<AcEditorReactor*>(reactors_)) {
      if (std::find(told.begin(), told.end(), r) != told.end() || !hasReactor(r)) continue;
      told.push_back(r);
      f(r);
      more = true;
      // Restarting after each call means reactors appended by the callback are picked up, and the
      // order always follows the current reactors_.
      break;
    }
  }
}

// The lambdas capture the arguments by reference, which holds because fire calls them before
// returning.
void AcEditor::fireDwgFileOpened(AcDbDatabase* db, const ACHAR* n) {
  fire([&](auto* r) { r->dwgFileOpened(db, n); });
}
void AcEditor::fireDxfInComplete(AcDbDatabase* db) {
  fire([&](auto* r) { r->dxfInComplete(db); });
}
void AcEditor::fireDatabaseConstructed(AcDbDatabase* db) {
  fire([&](auto* r) { r->databaseConstructed(db); });
}
void AcEditor::fireDatabaseToBeDestroyed(AcDbDatabase* db) {
  fire([&](auto* r) { r->databaseToBeDestroyed(db); });
}
void AcEditor::fireBeginSave(AcDbDatabase* db, const ACHAR* n) {
  fire([&](auto* r) { r->beginSave(db, n); });
}
void AcEditor::fireSaveComplete(AcDbDatabase* db, const ACHAR* n) {
  fire([&](auto* r) { r->saveComplete(db, n); });
}
void AcEditor::fireAbortSave(AcDbDatabase* db) {
  fire([&](auto* r) { r->abortSave(db); });
}
void AcEditor::fireBeginDxfOut(AcDbDatabase* db) {
  fire([&](auto* r) { r->beginDxfOut(db); });
}
void AcEditor::fireEndDxfOut(AcDbDatabase* db) {
  fire([&](auto* r) { r->endDxfOut(db); });
}
void AcEditor::fireAbortDxfOut(AcDbDatabase* db) {
  fire([&](auto* r) { r->abortDxfOut(db); });
}
void AcEditor::fireBeginDxfIn(AcDbDatabase* db) {
  fire([&](auto* r) { r->beginDxfIn(db); });
}
void AcEditor::fireBeginWblock(AcDbDatabase* to, AcDbDatabase* from) {
  fire([&](auto* r) { r->beginWblock(to, from); });
}
void AcEditor::fireBeginWblock(AcDbDatabase* to, AcDbDatabase* from, AcDbObjectId id) {
  fire([&](auto* r) { r->beginWblock(to, from, id); });
}
// The point pointer is passed by reference, so a reactor may reassign the caller's pointer, and
// later reactors see the new value.
void AcEditor::fireBeginWblock(AcDbDatabase* to, AcDbDatabase* from, const AcGePoint3d*& pt) {
  fire([&](auto* r) { r->beginWblock(to, from, pt); });
}
void AcEditor::fireEndWblock(AcDbDatabase* to) {
  fire([&](auto* r) { r->endWblock(to); });
}
void AcEditor::fireAbortWblock(AcDbDatabase* to) {
  fire([&](auto* r) { r->abortWblock(to); });
}
void AcEditor::fireBeginDeepClone(AcDbDatabase* to, AcDbIdMapping& m) {
  fire([&](auto* r) { r->beginDeepClone(to, m); });
}
// The status pointer is handed on unchanged, so every reactor reads and may write the same status.
void AcEditor::fireBeginDeepCloneXlation(AcDbIdMapping& m, Acad::ErrorStatus* es) {
  fire([&](auto* r) { r->beginDeepCloneXlation(m, es); });
}
void AcEditor::fireEndDeepClone(AcDbIdMapping& m) {
  fire([&](auto* r) { r->endDeepClone(m); });
}
void AcEditor::fireAbortDeepClone(AcDbIdMapping& m) {
  fire([&](auto* r) { r->abortDeepClone(m); });
}
void AcEditor::fireCommandWillStart(const ACHAR* c) {
  fire([&](auto* r) { r->commandWillStart(c); });
}
void AcEditor::fireCommandEnded(const ACHAR* c) {
  fire([&](auto* r) { r->commandEnded(c); });
}
void AcEditor::fireCommandCancelled(const ACHAR* c) {
  fire([&](auto* r) { r->commandCancelled(c); });
}
void AcEditor::fireCommandFailed(const ACHAR* c) {
  fire([&](auto* r) { r->commandFailed(c); });
}
void AcEditor::fireModelessOperationWillStart(const ACHAR* c) {
  fire([&](auto* r) { r->modelessOperationWillStart(c); });
}
void AcEditor::fireModelessOperationEnded(const ACHAR* c) {
  fire([&](auto* r) { r->modelessOperationEnded(c); });
}

// This answers null when the registry has no editor entry, which is the database-only case.
// Callers look the editor up again for each event.
AcEditor* acedEditorOrNull() { return AcEditor::cast(acrxSysRegistry()->at(ACRX_EDITOR)); }
