// Shared by the drawing commands.
#include "DrawingIo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

#include "Command.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbHostApplicationServices.h"
#include "db/files/DrawingFiles.h"
#include "win/CodePage.h"

namespace {
enum class Kind { kContainer, kDxf, kUnknown };
// The extension is compared in lower case, so "A.DXF" counts as DXF. A path must be longer than
// its extension, so a path of just ".dxf" is unknown.
Kind kindOf(const std::string& path) {
  std::string lower = path;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  auto ends = [&](const char* ext) {
    std::string e = ext;
    return lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
  };
  return ends(".sdwg") ? Kind::kContainer : ends(".dxf") ? Kind::kDxf : Kind::kUnknown;
}

bool readDrawing(AcDbDatabase& db, const std::string& path, std::string& why) {
  Kind kind = kindOf(path);
  // The comma expression sets why and then returns false.
  if (kind == Kind::kUnknown) return why = path + ": not a .sdwg or .dxf file", false;
  std::wstring wide = winstub::utf8ToWide(path);
  Acad::ErrorStatus es = kind == Kind::kDxf ? db.dxfIn(wide.c_str()) : db.readDwgFile(wide.c_str());
  // The database's own message for the failed read is preferred; the generic text is used only
  // when it gives none.
  if (es != Acad::eOk) return why = db.lastFileError().empty() ? path + ": cannot be read" : db.lastFileError(), false;
  // What the read kept as proxies or changed goes to stderr, so the listings stay as they are.
  if (const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(&db))
    for (const std::string& w : keep->warnings)
      std::fprintf(stderr, "zqhost: %s: warning: %s\n", path.c_str(), w.c_str());
  return true;
}
}  // namespace

bool ZqhostDrawing::read(const std::string& path, std::string& why) {
  if (!readDrawing(db_, path, why)) return false;
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  // The previous drawing is recorded only on the first read, so reading a second file does not
  // record this drawing as its own predecessor.
  if (!working_) previous_ = services->workingDatabase();
  services->setWorkingDatabase(&db_);
  working_ = true;
  return true;
}

ZqhostDrawing::~ZqhostDrawing() {
  AcDbHostApplicationServices* services = acdbHostApplicationServices();
  // A document closed meanwhile may have moved the working drawing on; only this drawing is put back.
  if (working_ && services->workingDatabase() == &db_) services->setWorkingDatabase(previous_);
}

bool zqhostWriteDrawing(AcDbDatabase& db, const std::string& path, int ver, std::string& why) {
  Kind kind = kindOf(path);
  if (kind == Kind::kUnknown) return why = path + ": not a .sdwg or .dxf file", false;
  std::wstring wide = winstub::utf8ToWide(path);
  // The version number from zqhostTakeVersion is used directly as the enum value passed to the
  // save.
  auto version = static_cast<AcDb::AcDbDwgVersion>(ver);
  Acad::ErrorStatus es = kind == Kind::kDxf ? db.dxfOut(wide.c_str(), 16, version) : db.saveAs(wide.c_str(), version);
  if (es != Acad::eOk)
    return why = db.lastFileError().empty() ? path + ": cannot be written" : db.lastFileError(), false;
  // These warnings are printed only after a successful save, and they do not change the outcome.
  for (const std::string& w : db.lastSaveWarnings())
    std::fprintf(stderr, "zqhost: %s: warning: %s\n", path.c_str(), w.c_str());
  return true;
}

bool zqhostTakeVersion(const char* command, std::vector<std::string>& args, int& ver) {
  // Without --version the current version is used. Only the first --version is taken out, so a
  // second one stays in args, and the operand check then reports it as unexpected.
  ver = AcDb::kDHL_CURRENT;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--version") continue;
    if (i + 1 >= args.size()) return zqhostUsageLine(command, "--version needs a value (21, 23, 25 or 27)"), false;
    const std::string& v = args[i + 1];
    // stoi runs only on one of the four accepted strings. Every other value becomes -1 and is
    // rejected.
    ver = (v == "21" || v == "23" || v == "25" || v == "27") ? std::stoi(v) : -1;
    if (ver < 0) return zqhostUsageLine(command, "unknown version " + v + " (21, 23, 25 or 27)"), false;
    // Removes both the flag and its value, e.g. {a, b, --version, 21} becomes {a, b} with ver 21.
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return true;
  }
  return true;
}

bool zqhostObjectOfHandle(AcDbDatabase& db, const std::string& text, AcDbObjectId& id, std::string& why) {
  const AcDbHandle handle(winstub::utf8ToWide(text).c_str());
  // A null handle, a failed lookup and a null id all give the same message.
  if (handle.isNull() || db.getAcDbObjectId(id, false, handle) != Acad::eOk || id.isNull()) {
    why = "no object with handle " + text;
    return false;
  }
  return true;
}
