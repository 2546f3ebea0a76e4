#include "framework/EditorHooks.h"

#include "TELKString.h"

// The entity-reactor class, the editor reactor and the entities that carry TELKBase join here as they are
// built; until then the start-up has none of them to register.
void addEditorReactor(AcEditor*) {}
void removeEditorReactor(AcEditor*) {}
std::vector<AcRxObjectMapEntry> objectMapClasses() { return {}; }
// The classes entered in TELKBase's class list, kept so that the unload removes the very entries it made
// (the class pointers are reset before the list is cleared).
static AcRxClass* gStringBaseClass = nullptr;

void registerTELKBaseClasses() {
  gStringBaseClass = TELKString::desc();
  TELKBase::AddTELKBaseClass(gStringBaseClass, &TELKString::getTELKBase);
}
void removeTELKBaseClasses() {
  if (gStringBaseClass != nullptr) TELKBase::RemoveTELKBaseClass(gStringBaseClass);
  gStringBaseClass = nullptr;
}
