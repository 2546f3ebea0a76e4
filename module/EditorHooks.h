#pragma once
// Where the module's editor reactor, its object-map classes and its TELKBase class list join the start-up.
#include <vector>

#include "ed/AcEditor.h"
#include "rx/AcRxDbxApp.h"

void addEditorReactor(AcEditor* editor);
void removeEditorReactor(AcEditor* editor);
std::vector<AcRxObjectMapEntry> objectMapClasses();
void registerTELKBaseClasses();
void removeTELKBaseClasses();
