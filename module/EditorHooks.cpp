/*
 * Owns the single editor reactor and the TELKBase class entries. Adding the reactor installs the
 * string's trim-end hook and the style-copy hook, and removing it clears both after deleting it.
 * Registering the TELKBase classes installs the string style lookup first, and removing them
 * clears it last.
 */
#include "EditorHooks.h"

#include "EditorReactor.h"
#include "EntityReactor.h"
#include "StyleHooks.h"
#include "TELKQVAlign.h"
#include "TELKQVExist.h"
#include "TELKString.h"

namespace {
CustomEdReactor* gEditorReactor = nullptr;
}

CustomEdReactor* customEdReactor() { return gEditorReactor; }

void addEditorReactor(AcEditor* editor) {
  // Made only when absent, so a repeated add reuses the same reactor.
  if (gEditorReactor == nullptr) gEditorReactor = new CustomEdReactor();
  setTrimEndHook(&TELKString::endTrimCommand);
  setStyleCopyHook(&copyClonedStyle);
  editor->addReactor(gEditorReactor);
}
void removeEditorReactor(AcEditor* editor) {
  if (gEditorReactor == nullptr) return;
  editor->removeReactor(gEditorReactor);
  delete gEditorReactor;
  gEditorReactor = nullptr;
  setTrimEndHook(nullptr);
  setStyleCopyHook(nullptr);
}

std::vector<AcRxObjectMapEntry> objectMapClasses() { return {{&ZQACEntityReactor::rxInit, &ZQACEntityReactor::desc}}; }
// The classes entered in TELKBase's class list, kept so that the unload removes the very entries it made
// (the class pointers are reset before the list is cleared).
static AcRxClass* gStringBaseClass = nullptr;
static AcRxClass* gQVAlignBaseClass = nullptr;
static AcRxClass* gQVExistBaseClass = nullptr;

void registerTELKBaseClasses() {
  setStringStyleLookup(&stylesForStrings());
  // The descriptor is kept because desc() follows useOldClassNames, and the removal must pass the
  // very pointer that was added.
  gStringBaseClass = TELKString::desc();
  TELKBase::AddTELKBaseClass(gStringBaseClass, &TELKString::getTELKBase);
  gQVAlignBaseClass = TELKQVAlign::desc();
  TELKBase::AddTELKBaseClass(gQVAlignBaseClass, &TELKQVAlign::getTELKBase);
  gQVExistBaseClass = TELKQVExist::desc();
  TELKBase::AddTELKBaseClass(gQVExistBaseClass, &TELKQVExist::getTELKBase);
}
void removeTELKBaseClasses() {
  // Each pointer is nulled after its removal, so a second call removes nothing.
  if (gStringBaseClass != nullptr) TELKBase::RemoveTELKBaseClass(gStringBaseClass);
  gStringBaseClass = nullptr;
  if (gQVAlignBaseClass != nullptr) TELKBase::RemoveTELKBaseClass(gQVAlignBaseClass);
  gQVAlignBaseClass = nullptr;
  if (gQVExistBaseClass != nullptr) TELKBase::RemoveTELKBaseClass(gQVExistBaseClass);
  gQVExistBaseClass = nullptr;
  setStringStyleLookup(nullptr);
}
