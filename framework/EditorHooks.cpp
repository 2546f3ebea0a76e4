#include "framework/EditorHooks.h"

// The entity-reactor class, the editor reactor and the entities that carry TELKBase join here as they are
// built; until then the start-up has none of them to register.
void addEditorReactor(AcEditor*) {}
void removeEditorReactor(AcEditor*) {}
std::vector<AcRxObjectMapEntry> objectMapClasses() { return {}; }
void registerTELKBaseClasses() {}
void removeTELKBaseClasses() {}
