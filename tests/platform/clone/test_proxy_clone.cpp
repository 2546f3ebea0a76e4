// A COPY of records kept as read within their drawing: the copies keep their record names, the records a
// POLYLINE kept joined to its own take handles of their own, and a handle in extended data follows the copy.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbProxy.h"
#include "db/clone/AcDbCloneOperations.h"
#include "db/files/DxfText.h"

namespace {

// An R12 drawing with a 2-D polyline (its VERTEX and SEQEND records joined to it) and an MTEXT whose
// extended data names the polyline.
const char* const kDrawing =
    "0\nSECTION\n2\nENTITIES\n"
    "0\nPOLYLINE\n5\n20\n8\n0\n66\n1\n70\n0\n10\n0\n20\n0\n30\n0\n"
    "0\nVERTEX\n5\n21\n8\n0\n10\n1\n20\n1\n30\n0\n"
    "0\nVERTEX\n5\n22\n8\n0\n10\n2\n20\n0\n30\n0\n"
    "0\nSEQEND\n5\n23\n8\n0\n"
    "0\nMTEXT\n5\n24\n8\n0\n10\n0\n20\n0\n30\n0\n1\nNote\n1001\nACAD\n1005\n20\n"
    "0\nENDSEC\n0\nEOF\n";

struct Record {
  std::string name, handle;
  std::vector<std::pair<int, std::string>> groups;
};

std::vector<Record> recordsOf(const std::string& dxf) {
  std::istringstream in(dxf);
  std::vector<Record> out;
  std::string code, value;
  while (std::getline(in, code) && std::getline(in, value)) {
    const int c = std::stoi(code);
    if (c == 0) out.push_back({value, "", {}});
    else if (!out.empty()) {
      if ((c == 5 || c == 105) && out.back().handle.empty()) out.back().handle = value;
      out.back().groups.emplace_back(c, value);
    }
  }
  return out;
}

TEST(ProxyClone, ACopyKeepsItsRecordNameAndTakesHandlesOfItsOwn) {
  AcDbDatabase db;
  std::string why;
  ASSERT_EQ(AcDbDxfText::read(&db, kDrawing, why), Acad::eOk) << why;
  AcDbObjectIdArray ids;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  for (const AcDbObjectId& id : ms->entityIds()) ids.append(id);
  ms->close();
  ASSERT_EQ(ids.length(), 2);
  AcDbIdMapping map;
  ASSERT_EQ(db.deepCloneObjects(ids, db.modelSpaceId(), map), Acad::eOk);

  std::string dxf;
  ASSERT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  std::map<std::string, int> names;
  std::set<std::string> handles;
  std::vector<std::string> polylines, xdataHandles;
  for (const Record& r : recordsOf(dxf)) {
    ++names[r.name];
    if (!r.handle.empty()) {
      EXPECT_TRUE(handles.insert(r.handle).second) << "handle " << r.handle << " twice";
    }
    if (r.name == "POLYLINE") polylines.push_back(r.handle);
    for (const auto& [c, v] : r.groups)
      if (c == 1005) xdataHandles.push_back(v);
  }
  EXPECT_EQ(names["POLYLINE"], 2);
  EXPECT_EQ(names["VERTEX"], 4);
  EXPECT_EQ(names["SEQEND"], 2);
  EXPECT_EQ(names["MTEXT"], 2);
  EXPECT_EQ(names[""], 0);
  ASSERT_EQ(polylines.size(), 2u);
  EXPECT_EQ(xdataHandles, (std::vector<std::string>{polylines[0], polylines[1]}));
}

}  // namespace
