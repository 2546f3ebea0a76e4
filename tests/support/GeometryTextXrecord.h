#pragma once
// Puts a geometry text on an entity of a drawing, as the design suite does: an Xrecord "ZQACGEOM" in the
// entity's extension dictionary, one group-1000 item per given piece (the pieces join in order).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/AcDbDictionary.h"
#include "db/AcDbXrecord.h"
#include "db/acutads.h"

namespace zqtest {

inline void attachGeometryText(const AcDbObjectId& id, const std::vector<std::wstring>& pieces) {
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForWrite), Acad::eOk);
  obj->createExtensionDictionary();
  AcDbObjectId dictId = obj->extensionDictionary();
  obj->close();
  AcDbDictionary* dict = nullptr;
  ASSERT_EQ(acdbOpenObject(dict, dictId, AcDb::kForWrite), Acad::eOk);
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const std::wstring& p : pieces) {
    *tail = acutBuildList(1000, p.c_str(), 0);
    while (*tail) tail = &(*tail)->rbnext;
  }
  auto* xrec = new AcDbXrecord;
  if (head) {
    EXPECT_EQ(xrec->setFromRbChain(*head), Acad::eOk);
    acutRelRb(head);
  }
  AcDbObjectId xid;
  EXPECT_EQ(dict->setAt(L"ZQACGEOM", xrec, xid), Acad::eOk);
  xrec->close();
  dict->close();
}

}  // namespace zqtest
