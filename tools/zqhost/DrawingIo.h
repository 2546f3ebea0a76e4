#pragma once
// Reading and writing whole drawings for the driver's commands: the format follows the file's extension
// (".sdwg" the stand-in's container, ".dxf" DXF text).
#include <string>

#include "db/AcDbDatabase.h"

// Reads path into db; false with why set ("PATH: what is wrong").
bool zqhostReadDrawing(AcDbDatabase& db, const std::string& path, std::string& why);
// Writes db to path in version ver; false with why set.
bool zqhostWriteDrawing(AcDbDatabase& db, const std::string& path, int ver, std::string& why);
// Parses "--version N" out of args (removing it); false with why set for a version the host cannot save.
bool zqhostTakeVersion(std::vector<std::string>& args, int& ver, std::string& why);
