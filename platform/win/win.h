#pragma once
// The stand-in's Windows layer, all of it.
#include "win/wintypes.h"
#include "win/winerror.h"
#include "win/CaseFold.h"
#include "win/CodePage.h"
#include "win/CrtCompat.h"
#include "win/DllMain.h"
#include "win/Environment.h"
#include "win/Modules.h"
#include "win/Registry.h"
#include "win/WinFormat.h"
#include "win/WinPath.h"
