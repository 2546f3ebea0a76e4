#pragma once
// The fuzz targets' seed records (fuzz/corpus/): tests read them back, and rewrite them when asked, so a seed
// of every filed layout stays readable. ZQ_SOURCE_DIR is the project's source folder, set by the test target.
#include <fstream>
#include <sstream>
#include <string>

#include "Regenerate.h"
#include "db/AcDbDatabase.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace zqtest {

inline std::string seedPath(const std::string& file) {
  std::string path = ZQ_SOURCE_DIR;
  path.append("/fuzz/corpus/").append(file);
  return path;
}

inline std::string readSeed(const std::string& file) {
  std::ifstream in(seedPath(file), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes db as the seeds sdwg/NAME.sdwg (current container) and dxf/NAME.dxf (in dxfVersion); false and why
// when either cannot be written.
inline bool writeSeeds(AcDbDatabase* db, const std::string& name, AcDb::AcDbDwgVersion dxfVersion, std::string& why) {
  std::string bytes;
  if (AcDbDwgContainer::write(db, AcDb::kDHL_CURRENT, bytes, why) != Acad::eOk) return false;
  std::ofstream(seedPath("sdwg/" + name + ".sdwg"), std::ios::binary) << bytes;
  if (AcDbDxfText::write(db, dxfVersion, bytes, why) != Acad::eOk) return false;
  std::ofstream(seedPath("dxf/" + name + ".dxf"), std::ios::binary) << bytes;
  return true;
}

}  // namespace zqtest
