#pragma once
// The true-geometry tests' fixture: a string in a drawing, its geometry text attached as an Xrecord, the
// fitting preferences restored after each test, and the stream decoded into records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Preferences.h"
#include "StringFixture.h"
#include "TELKString.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"

struct GeometryRecord {
  int kind = 0;                     // 5 run, 7 arc
  std::vector<AcGePoint3d> points;  // a run's points
  double cx = 0, cy = 0, s = 0, a1 = 0, a2 = 0;
};

// The records of a stream; a malformed stream fails the test.
inline std::vector<GeometryRecord> decode(const ArrayClass<TelkGeometry>& cells) {
  std::vector<GeometryRecord> out;
  int k = 0;
  const int n = cells.length();
  while (k < n) {
    GeometryRecord r;
    r.kind = cells.data[k].code.integer;
    EXPECT_EQ(cells.data[k].code.zero, 0);
    if (r.kind == 5 && k + 1 < n) {
      int count = cells.data[k + 1].code.integer;
      k += 2;
      for (int j = 0; j < count && k + 2 < n; ++j, k += 3)
        r.points.emplace_back(cells.data[k].value, cells.data[k + 1].value, cells.data[k + 2].value);
      EXPECT_EQ(static_cast<int>(r.points.size()), count);
    } else if (r.kind == 7 && k + 7 < n) {
      EXPECT_EQ(cells.data[k + 1].code.integer, 1);
      r.cx = cells.data[k + 2].value;
      r.cy = cells.data[k + 3].value;
      EXPECT_EQ(cells.data[k + 4].value, 0.0);
      r.s = cells.data[k + 5].value;
      r.a1 = cells.data[k + 6].value;
      r.a2 = cells.data[k + 7].value;
      k += 8;
    } else {
      ADD_FAILURE() << "bad record at cell " << k;
      break;
    }
    out.push_back(r);
  }
  return out;
}

// One record of a geometry text: x, y, chainage, bearing, radius and horizontal code.
inline std::wstring geomRecord(double x, double y, double ch, double bearing, double radius, const wchar_t* code) {
  wchar_t buf[256];
  std::swprintf(buf, 256, L")%.17g,%.17g,0,%.17g,%.17g,%.17g,0,0,%ls,,(G", x, y, ch, bearing, radius, code);
  return buf;
}

class GeometryTest : public StringTest {
 protected:
  void SetUp() override {
    StringTest::SetUp();
    saved_ = geompreferences;
    geompreferences.straightTolerance = 1e-10;
    geompreferences.arcCentrePercent = 1e-9;
    geompreferences.arcAngle = 15.0;
    geompreferences.geomSnap = 0;
  }
  void TearDown() override {
    geompreferences = saved_;
    StringTest::TearDown();
  }

  // A string of points in model space (segment 0), with breaks when given.
  AcDbObjectId addString(const std::vector<AcGePoint3d>& points, const std::vector<int>& breaks = {}) {
    AcGePoint3dArray pts;
    for (const AcGePoint3d& p : points) pts.append(p);
    auto* str = new TELKString(pts);
    if (!breaks.empty()) {
      AcArray<int> b;
      for (int v : breaks) b.append(v);
      str->currentStyle = 0;
      str->setDiscontinuities(b);
    }
    return addToModelSpace(db_.get(), str);
  }

  // Sets the Xrecord ZQACGEOM of the string id to hold text (the record is created or rewritten).
  void setText(AcDbObjectId id, const std::wstring& text) {
    TELKString* str = nullptr;
    ASSERT_EQ(acdbOpenObject(str, id, AcDb::kForWrite), Acad::eOk);
    if (str->extensionDictionary().isNull()) str->createExtensionDictionary();
    AcDbObjectId dictId = str->extensionDictionary();
    str->close();
    AcDbDictionary* dict = nullptr;
    ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
    resbuf* chain = acutBuildList(1000, text.c_str(), 0);
    AcDbObject* existing = nullptr;
    if (dict->getAt(L"ZQACGEOM", existing, AcDb::kForWrite) == Acad::eOk) {
      dict->close();
      EXPECT_EQ(AcDbXrecord::cast(existing)->setFromRbChain(*chain), Acad::eOk);
      existing->close();
    } else {
      auto* xrec = new AcDbXrecord;
      EXPECT_EQ(xrec->setFromRbChain(*chain), Acad::eOk);
      AcDbObjectId xid;
      EXPECT_EQ(dict->setAt(L"ZQACGEOM", xrec, xid), Acad::eOk);
      xrec->close();
      dict->close();
    }
    acutRelRb(chain);
  }

  std::vector<GeometryRecord> geometryOf(AcDbObjectId id, int* cells = nullptr) {
    TELKString* str = nullptr;
    EXPECT_EQ(acdbOpenObject(str, id, AcDb::kForRead), Acad::eOk);
    ArrayClass<TelkGeometry> out;
    if (str) {
      str->getGeometry(out);
      str->close();
    }
    if (cells) *cells = out.length();
    return decode(out);
  }

  preferences saved_{};
};
