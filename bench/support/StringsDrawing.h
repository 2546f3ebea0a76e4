// The DXF of a drawing of n strings of 4 vertices in model space, written once under dir and reused.
#pragma once

#include <filesystem>
#include <string>

#include "TELKString.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "win/CodePage.h"

namespace zqbench {

inline std::string stringsDrawing(const std::string& dir, int n) {
  std::string path = dir + "/strings" + std::to_string(n) + ".dxf";
  if (std::filesystem::exists(path)) return path;
  std::filesystem::create_directories(dir);
  AcDbDatabase db;
  AcDbBlockTableRecord* ms = nullptr;
  acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite);
  for (int i = 0; i < n; ++i) {
    auto* s = new TELKString;
    for (int k = 0; k < 4; ++k)
      s->appendPoint(AcGePoint3d(1000 + i * 0.37 + k * 2.5, 5000 + (i % 97) * 1.25 + k, 10 + k * 0.125));
    ms->appendAcDbEntity(s);
    s->close();
  }
  ms->close();
  db.dxfOut(winstub::utf8ToWide(path).c_str());
  return path;
}

}  // namespace zqbench
