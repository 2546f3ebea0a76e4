// A drawing holding a class of the object module, read while the module is not loaded: the class's
// application has a demand-load entry that asks for proxy detection, so the read loads the module first and
// the object comes back as its own class, not as a proxy. Runs apart from the other database tests, since
// it loads and unloads the module.
#include <gtest/gtest.h>

#include <filesystem>

#include "DbTestClasses.h"
#include "HostFixture.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "rx/AcRxClass.h"
#include "rx/AcRxDictionary.h"
#include "win/CodePage.h"

namespace {

// A database class of the module's application "ZQACCUST" that can be made by name.
std::wstring moduleObjectClass() {
  AcRxDictionaryIterator it(acrxGetClassDictionary());
  for (; !it.done(); it.next()) {
    auto* cls = dynamic_cast<AcRxClass*>(it.object());
    if (!cls || !cls->appName() || !cls->pseudoConstructor() || std::wstring(it.key()) != cls->name()) continue;
    if (std::wstring(cls->appName()).rfind(L"ZQACCUST|", 0) == 0 && cls->isDerivedFrom(AcDbObject::desc()) &&
        !cls->isDerivedFrom(AcDbEntity::desc()))
      return cls->name();
  }
  return L"";
}

TEST(DemandLoad, AnUnknownClassLoadsItsApplicationBeforeItBecomesAProxy) {
  TestHost host;
  ASSERT_TRUE(host.load(ZQ_OBJECT_MODULE));
  std::wstring className = moduleObjectClass();
  ASSERT_FALSE(className.empty()) << "the object module registers a database class";
  std::string path = testOutputFolder() + "/demand_load.sdwg";
  std::wstring wpath = winstub::utf8ToWide(path);
  {
    AcDbDatabase db;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    auto* obj =
        dynamic_cast<AcDbObject*>(dynamic_cast<AcRxClass*>(acrxGetClassDictionary()->at(className.c_str()))->create());
    ASSERT_NE(obj, nullptr);
    AcDbObjectId id;
    ASSERT_EQ(nod->setAt(L"Enabled", obj, id), Acad::eOk);
    obj->close();
    nod->close();
    ASSERT_EQ(db.saveAs(wpath.c_str()), Acad::eOk) << db.lastFileError();
  }
  ASSERT_TRUE(host.unload(L"ZQACCust17.dbx"));
  ASSERT_FALSE(acrxGetClassDictionary()->has(className.c_str()));

  AcDbDatabase back(false, true);
  ASSERT_EQ(back.readDwgFile(wpath.c_str()), Acad::eOk) << back.lastFileError();
  EXPECT_TRUE(acrxGetClassDictionary()->has(className.c_str())) << "the read loaded the module";
  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(back.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObject* obj = nullptr;
  ASSERT_EQ(nod->getAt(L"Enabled", obj, AcDb::kForRead), Acad::eOk);
  nod->close();
  EXPECT_FALSE(obj->isAProxy());
  EXPECT_EQ(std::wstring(obj->isA()->name()), className);
  obj->close();
}

}  // namespace
