#pragma once
// How the linker finds a module: a bare file name is searched in the host's module folders; a path, in
// Windows form ("C:\dir\file.dbx") or Linux form, is taken as given. Components match without regard to case.
#include <string>
#include <vector>

#include "adesk/adesk.h"

// The file-name part of a module path ("zqaccustui17.arx" of "C:\x\ZQACCustUI17.arx" keeps its spelling).
std::wstring moduleFileNameOf(const std::wstring& path);
// The Linux path to open, or empty when nothing matches.
std::string resolveModulePath(const std::wstring& nameOrPath, const std::vector<std::string>& folders);
