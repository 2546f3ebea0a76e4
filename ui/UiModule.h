#pragma once
// The user-interface module's own state and the pieces its start and unload call.
#include "rx/AcRx.h"
#include "win/wintypes.h"

class CTELKPrefPane;

// This module's instance, set when the library is attached.
HINSTANCE uiModuleInstance();
// The options page on show, null when the Options dialog is closed.
extern CTELKPrefPane* gCurrentPrefPane;

// Registers this module's string table and dialog templates under its instance (at attach), and removes
// them (at detach).
void registerUiResources(HINSTANCE instance);
void unregisterUiResources(HINSTANCE instance);

// The transmittal hook: registered at start, removed at unload; silently absent without the host's
// transmittal operation.
void registerTransmittalHandler();
void removeTransmittalHandler();

// The context menu of triangulated surfaces: answers false when the host refuses it (the context is kept
// until the unload removes it).
bool addTriangleContextMenu(const void* appId);
bool removeTriangleContextMenu();

// The Options tab: the packet of kInitDialogMsg is the host's tab-extension manager.
void addOptionsTab(void* tabManager);
