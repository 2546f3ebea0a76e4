#pragma once
// Where the module's editor reactor, its object-map classes and its TELKBase class list join the start-up,
// and where the layers above the framework and the string join them: adding the editor reactor installs its
// trim-end and style-copy hooks, registering the TELKBase classes installs the string's style lookup.
#include <vector>

#include "ed/AcEditor.h"
#include "rx/AcRxDbxApp.h"

void addEditorReactor(AcEditor* editor);
void removeEditorReactor(AcEditor* editor);
std::vector<AcRxObjectMapEntry> objectMapClasses();
void registerTELKBaseClasses();
void removeTELKBaseClasses();
