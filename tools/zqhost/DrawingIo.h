#pragma once
// Reading and writing whole drawings for the driver's commands: the format follows the file's extension
// (".sdwg" the stand-in's container, ".dxf" DXF text).
#include <string>

#include "db/AcDbDatabase.h"

// The drawing a command reads and then works on. Once read it is the host's working drawing, as a drawing
// opened in the host is: the modules keep their command flags, settings and notifiers with the working
// drawing's record, so host operations on a drawing that is not the working one act on another record.
// The drawing working before is put back when this ends (before the drawing itself goes).
class ZqhostDrawing {
 public:
  ZqhostDrawing() = default;
  ZqhostDrawing(const ZqhostDrawing&) = delete;
  ZqhostDrawing& operator=(const ZqhostDrawing&) = delete;
  ~ZqhostDrawing();
  // Reads path and makes the drawing the working one; false with why set ("PATH: what is wrong").
  bool read(const std::string& path, std::string& why);
  AcDbDatabase& db() { return db_; }

 private:
  AcDbDatabase db_{false, true};
  AcDbDatabase* previous_ = nullptr;
  bool working_ = false;
};
// Writes db to path in version ver; false with why set.
bool zqhostWriteDrawing(AcDbDatabase& db, const std::string& path, int ver, std::string& why);
// Parses "--version N" out of args (removing it). A missing value or a version the host cannot save is a
// usage error: false after printing what is wrong and the command's usage line to stderr (the command then
// answers 2).
bool zqhostTakeVersion(const char* command, std::vector<std::string>& args, int& ver);
// The object a handle given on the command line names in db (hex digits, at most 16); false with why set
// ("no object with handle TEXT") when the text is no handle or db holds no object with it.
bool zqhostObjectOfHandle(AcDbDatabase& db, const std::string& text, AcDbObjectId& id, std::string& why);
