/*
 * Routes change notices about TELKBase objects and their entities to registered callbacks.
 * TELKreact, a single global TELKReactor, holds one entry per subscriber with a drawing filter,
 * and forward passes each entity event on to the entries whose filter matches that entity's
 * drawing. A second, process-wide list holds named notifiers kept in ascending order of their cut
 * names. callNotifiers offers an object in the working drawing to the enabled notifiers in that
 * order and stops at the first nonzero answer.
 */
#include "TELKReactor.h"

#include <cstring>

#include "TELKBase.h"
#include "db/AcDbEntity.h"
#include "db/AcDbHostApplicationServices.h"

TELKReactor TELKreact;
TELKReactor* getTELKReact() { return &TELKreact; }

namespace {
const AcDbEntity* entityOf(const TELKBase* base) { return base ? base->getEntity() : nullptr; }
}  // namespace

void TELKReactor::addReactor(TELKStringReactor* reactor, int allDatabases, const AcDbDatabase* database) {
  // Removing first makes a repeated add replace the earlier entry, so a subscriber is listed at
  // most once and hears each event once.
  removeReactor(reactor);
  entries.append(reactorEntry_s{reactor, 1, allDatabases, database});
}

void TELKReactor::removeReactor(TELKStringReactor* reactor) {
  for (int i = 0; i < entries.length(); ++i)
    if (entries.data[i].reactor == reactor) {
      // Only the first match is removed; addReactor keeps at most one entry per subscriber, so
      // that is the only one.
      entries.removeAt(i);
      return;
    }
}

// Calls every subscriber that follows the entity's drawing: all drawings, that drawing, or (with none
// named) the working drawing. An entity outside a drawing reaches nobody.
template <class F>
void TELKReactor::forward(const AcDbEntity* ent, F call) {
  const AcDbDatabase* db = ent ? ent->database() : nullptr;
  if (db == nullptr) return;
  const AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
  for (int i = 0; i < entries.length(); ++i) {
    const reactorEntry_s& e = entries.data[i];
    // For example, an entry with no drawing named hears edits made in the working drawing but not
    // edits in another open drawing.
    if (e.allDatabases || e.database == db || (e.database == nullptr && db == working)) call(e.reactor);
  }
}

void TELKReactor::colourChanged(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->colourChanged(ent); });
}
void TELKReactor::linetypeChanged(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->linetypeChanged(ent); });
}
void TELKReactor::linetypeScaleChanged(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->linetypeScaleChanged(ent); });
}
void TELKReactor::layerChanged(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->layerChanged(ent); });
}
void TELKReactor::gripEdited(AcDbEntity* ent, const AcArray<int>& indices, const AcGeVector3d& offset) {
  forward(ent, [&](auto* r) { r->gripEdited(ent, indices, offset); });
}
void TELKReactor::stretched(AcDbEntity* ent, const AcArray<int>& indices, const AcGeVector3d& offset) {
  forward(ent, [&](auto* r) { r->stretched(ent, indices, offset); });
}
void TELKReactor::transformedBy(AcDbEntity* ent, const AcGeMatrix3d& xform) {
  forward(ent, [&](auto* r) { r->transformedBy(ent, xform); });
}
void TELKReactor::erased(AcDbEntity* ent, int erasing) {
  forward(ent, [&](auto* r) { r->erased(ent, erasing); });
}
void TELKReactor::added(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->added(ent); });
}
void TELKReactor::loaded(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->loaded(ent); });
}
void TELKReactor::removed(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->removed(ent); });
}
void TELKReactor::modified(AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->modified(ent); });
}
void TELKReactor::exploding(const AcDbEntity* ent) {
  forward(ent, [&](auto* r) { r->exploding(ent); });
}
void TELKReactor::modelChanging(TELKBase* base, const char* model) {
  forward(entityOf(base), [&](auto* r) { r->modelChanging(base, model); });
}
void TELKReactor::stringNameChanged(TELKBase* base, const char* name) {
  forward(entityOf(base), [&](auto* r) { r->stringNameChanged(base, name); });
}
int TELKReactor::stringNameChanging(TELKBase* base, const char* name) {
  int veto = 0;
  // The result is 1 if any subscriber answered nonzero. Every subscriber is still called, so all
  // of them see the proposed name.
  forward(entityOf(base), [&](auto* r) {  // every subscriber is asked, even after a veto
    if (r->stringNameChanging(base, name)) veto = 1;
  });
  return veto;
}
void TELKReactor::drawingObjectChanging(TELKBase* base, const char* object) {
  forward(entityOf(base), [&](auto* r) { r->drawingObjectChanging(base, object); });
}

// Named notifiers.

AcArray<void*>& customNotifiers() {
  // A function-local static is built on first use, so notifiers can be added from any static
  // initializer without depending on file order.
  static AcArray<void*> list;
  return list;
}

namespace {
// Names are cut to at most 9 characters plus a terminator, and null counts as empty; "ABCDEFGHIJ"
// becomes "ABCDEFGHI". Two names that differ only after the ninth character therefore share an
// entry.
void cutName(char (&out)[10], const char* name) {
  std::size_t n = name ? strnlen(name, sizeof out - 1) : 0;
  std::memcpy(out, name ? name : "", n);
  out[n] = 0;
}
custNotify_s* notifierAt(int i) { return static_cast<custNotify_s*>(customNotifiers()[i]); }
int findNotifier(const char (&name)[10]) {
  for (int i = 0; i < customNotifiers().length(); ++i)
    if (std::strcmp(notifierAt(i)->name, name) == 0) return i;
  return -1;
}
}  // namespace

void addCustomNotify(const char* name, custNotifyCallback callback) {
  char cut[10];
  cutName(cut, name);
  // A name that is already registered gets the new callback and is enabled again, rather than
  // gaining a second entry.
  if (int i = findNotifier(cut); i >= 0) {
    notifierAt(i)->callback = callback;
    notifierAt(i)->enabled = 1;
    return;
  }
  auto* entry = new custNotify_s{};
  std::memcpy(entry->name, cut, sizeof cut);
  entry->enabled = 1;
  entry->callback = callback;
  AcArray<void*>& list = customNotifiers();
  // Inserting before the first larger name keeps the list in ascending strcmp order: with "A" and
  // "C" listed, "B" goes in at index 1. This order is the order in which callNotifiers asks.
  for (int i = 0; i < list.length(); ++i)
    if (std::strcmp(notifierAt(i)->name, cut) > 0) {
      list.insertAt(i, entry);
      return;
    }
  list.append(entry);
}

void removeCustomNotify(const char* name) {
  char cut[10];
  cutName(cut, name);
  if (int i = findNotifier(cut); i >= 0) {
    // Entries are allocated by addCustomNotify and owned by the list, so each one is deleted here
    // before its pointer is dropped.
    delete notifierAt(i);
    customNotifiers().removeAt(i);
  }
}

void enableCustomNotify(const char* name, char enabled) {
  AcArray<void*>& list = customNotifiers();
  if (name == nullptr) {
    if (list.length() > 0) notifierAt(0)->enabled = enabled;
    return;
  }
  char cut[10];
  cutName(cut, name);
  if (int i = findNotifier(cut); i >= 0) notifierAt(i)->enabled = enabled;
}

int callNotifiers(custNotifyType type, TELKBase* object) {
  const AcDbEntity* ent = entityOf(object);
  // Objects with no entity, outside a drawing, or in a drawing that is not the working one are
  // never offered, and the result is 0.
  if (ent == nullptr || ent->database() == nullptr ||
      ent->database() != acdbHostApplicationServices()->workingDatabase())
    return 0;
  AcArray<void*>& list = customNotifiers();
  for (int i = 0; i < list.length(); ++i) {
    custNotify_s* entry = notifierAt(i);
    if (!entry->enabled || entry->callback == nullptr) continue;
    // The first nonzero answer is returned at once, and later notifiers are not asked.
    if (int answer = entry->callback(type, object)) return answer;
  }
  return 0;
}
