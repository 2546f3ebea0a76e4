// Proxies that hold only DWG items (read from a drawing container, their class absent) go to DXF as host
// proxy records and read back into the same proxies; another program's proxy record stays a DXF proxy.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "CaseNames.h"
#include "DrawingRoundTrip.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbProxy.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

AcDbDwgItem item(AcDbDwgItem::Tag tag) {
  AcDbDwgItem it;
  it.tag = tag;
  return it;
}

// Every kind of tape item, the ids pointing at objects of db (and one null).
std::vector<AcDbDwgItem> everyItem(AcDbDatabase& db, AcDbObjectId other) {
  std::vector<AcDbDwgItem> v;
  auto add = [&](AcDbDwgItem::Tag tag, auto set) {
    AcDbDwgItem it = item(tag);
    set(it);
    v.push_back(it);
  };
  add(AcDbDwgItem::kBool, [](AcDbDwgItem& it) { it.bits = 1; });
  add(AcDbDwgItem::k8, [](AcDbDwgItem& it) { it.bits = 0xFE; });
  add(AcDbDwgItem::k16, [](AcDbDwgItem& it) { it.bits = 0xBEEF; });
  add(AcDbDwgItem::k32, [](AcDbDwgItem& it) { it.bits = 0xFFFFFFFF; });
  add(AcDbDwgItem::k64, [](AcDbDwgItem& it) { it.bits = 0x0123456789ABCDEFull; });
  add(AcDbDwgItem::kDouble, [](AcDbDwgItem& it) { it.v[0] = -0.1; });
  add(AcDbDwgItem::kPoint3d, [](AcDbDwgItem& it) { it.v[0] = 1, it.v[1] = 2, it.v[2] = 3; });
  add(AcDbDwgItem::kString, [](AcDbDwgItem& it) { it.text = L"Grüße ✓"; });
  add(AcDbDwgItem::kBytes, [](AcDbDwgItem& it) { it.bytes.assign(300, 0xA5); });  // more than one 310 line
  const AcDbObjectId ids[] = {db.modelSpaceId(), other, AcDbObjectId(), db.blockTableId()};
  const AcDbDwgItem::Tag kinds[] = {AcDbDwgItem::kSoftPointerId, AcDbDwgItem::kHardPointerId,
                                    AcDbDwgItem::kSoftOwnershipId, AcDbDwgItem::kHardOwnershipId};
  for (int k = 0; k < 4; ++k)
    add(kinds[k], [&](AcDbDwgItem& it) {
      it.id = ids[k];
      it.bits = ids[k].isNull() ? 0 : ids[k].handle().value();
    });
  add(AcDbDwgItem::k16, [](AcDbDwgItem& it) { it.bits = 2; });  // after the ids
  return v;
}

void expectSameItems(const std::vector<AcDbDwgItem>& a, const std::vector<AcDbDwgItem>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(a[k].tag, b[k].tag);
    EXPECT_EQ(a[k].bits, b[k].bits);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a[k].v[i], b[k].v[i]);
    EXPECT_EQ(a[k].text, b[k].text);
    EXPECT_EQ(a[k].bytes, b[k].bytes);
    if (AcDbDwgItem::isId(a[k].tag)) {
      EXPECT_EQ(a[k].id.handle(), b[k].id.handle());
    }
  }
}

AcDbProxyClassInfo classInfo(const wchar_t* name, bool entity) {
  AcDbProxyClassInfo info;
  info.className = name;
  for (const wchar_t* c = name; *c; ++c) info.dxfName.push_back(static_cast<wchar_t>(std::towupper(*c)));
  info.appName = L"ZqWidgets|Widgets for tests";
  info.proxyFlags = 1;
  info.dwgVersion = 27;
  info.maintVersion = 5;
  info.isEntity = entity;
  info.wasProxy = true;
  return info;
}

// The proxies of db: the first entity of model space and the named-object dictionary's widget style.
template <class P>
const AcDbProxyData* proxyOf(AcDbDatabase& db) {
  AcDbObjectId id;
  if constexpr (std::is_same_v<P, AcDbProxyEntity>) {
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return nullptr;
    if (!ms->entityIds().empty()) id = ms->entityIds().front();
    ms->close();
  } else {
    AcDbDictionary* nod = nullptr;
    if (db.getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return nullptr;
    nod->getAt(L"ZQ_WIDGET_STYLE", id);
    nod->close();
  }
  auto* p = id.stub() ? dynamic_cast<P*>(id.stub()->object) : nullptr;
  return p ? &p->proxyData() : nullptr;
}

// A drawing with a proxy entity in model space and a proxy object in the named-object dictionary, both of
// DWG items only, saved to a container and read back (so the proxies are what a container read makes).
std::unique_ptr<AcDbDatabase> drawingOfDwgProxies(std::vector<AcDbDwgItem>& entityItems,
                                                  std::vector<AcDbDwgItem>& objectItems) {
  AcDbDatabase db;
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* object = new AcDbProxyObject;
  object->proxyData().info = classInfo(L"ZqWidgetStyle", false);
  object->proxyData().hasDwg = true;
  AcDbObjectId objectId;
  EXPECT_EQ(nod->setAt(L"ZQ_WIDGET_STYLE", object, objectId), Acad::eOk);
  nod->close();
  objectItems = everyItem(db, db.namedObjectsDictionaryId());
  object->proxyData().dwgItems = objectItems;
  object->close();

  auto* entity = new AcDbProxyEntity;
  entity->proxyData().info = classInfo(L"ZqWidget", true);
  entity->proxyData().hasDwg = true;
  entityItems = everyItem(db, objectId);
  entity->proxyData().dwgItems = entityItems;
  AcDbBlockTableRecord* ms = nullptr;
  EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  EXPECT_EQ(ms->appendAcDbEntity(entity), Acad::eOk);
  ms->close();
  entity->close();

  zqtest::RoundTrip trip = zqtest::roundTrip(&db, zqtest::DrawingFormat::kSdwg, AcDb::kDHL_CURRENT);
  EXPECT_EQ(trip.status, Acad::eOk) << trip.why;
  std::unique_ptr<AcDbDatabase> back = std::move(trip.back);
  // The items as the container read them (ids of the database read) are those a DXF trip must keep.
  for (auto [p, items] : {std::pair{proxyOf<AcDbProxyEntity>(*back), &entityItems},
                          std::pair{proxyOf<AcDbProxyObject>(*back), &objectItems}}) {
    EXPECT_NE(p, nullptr);
    if (p == nullptr) continue;
    EXPECT_TRUE(p->hasDwg && !p->hasDxf);
    EXPECT_EQ(p->dwgItems.size(), items->size());
    *items = p->dwgItems;
  }
  return back;
}

TEST(ProxyRecords, DwgProxiesGoToDxfAsHostProxyRecordsAndComeBackTheSame) {
  std::vector<AcDbDwgItem> entityItems, objectItems;
  std::unique_ptr<AcDbDatabase> db = drawingOfDwgProxies(entityItems, objectItems);
  for (AcDb::AcDbDwgVersion ver : {AcDb::kDHL_1015, AcDb::kDHL_CURRENT}) {
    SCOPED_TRACE(static_cast<int>(ver));
    const zqtest::RoundTrip trip = zqtest::roundTrip(db.get(), zqtest::DrawingFormat::kDxf, ver);
    ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
    const std::string& dxf = trip.bytes;
    std::string why;
    // The file passes the structural check another program's reader relies on.
    std::filesystem::create_directories(ZQ_TEST_OUTPUT_DIR);
    const std::string file =
        std::string(ZQ_TEST_OUTPUT_DIR) + "/proxies-" + std::to_string(static_cast<int>(ver)) + ".dxf";
    std::ofstream(file, std::ios::binary) << dxf;
    EXPECT_EQ(std::system(("/usr/bin/python3 " ZQ_SOURCE_DIR "/tools/dxfcheck.py '" + file + "' > /dev/null").c_str()),
              0);
    // The CLASS records come in order of first use: the style (OBJECTS' record, lower handle) is first.
    for (const char* text : {"\n  0\nACAD_PROXY_ENTITY\n", "\n  0\nACAD_PROXY_OBJECT\n", "\nAcDbProxyEntity\n",
                             "\nAcDbProxyObject\n", "\n 90\n498\n", "\n 90\n499\n", "\n  1\nZQWIDGET\n"})
      EXPECT_NE(dxf.find(text), std::string::npos) << text;
    EXPECT_EQ(dxf.find("\n  0\nZQWIDGET\n"), std::string::npos);

    AcDbDatabase& back = *trip.back;
    const AcDbProxyData* e = proxyOf<AcDbProxyEntity>(back);
    const AcDbProxyData* o = proxyOf<AcDbProxyObject>(back);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(o, nullptr);
    for (auto [p, items, name] :
         {std::tuple{e, &entityItems, L"ZqWidget"}, std::tuple{o, &objectItems, L"ZqWidgetStyle"}}) {
      EXPECT_TRUE(p->hasDwg);
      EXPECT_FALSE(p->hasDxf);
      EXPECT_EQ(p->info->className, name);
      EXPECT_EQ(p->info->appName, L"ZqWidgets|Widgets for tests");
      EXPECT_EQ(p->info->dwgVersion, 27);
      EXPECT_EQ(p->info->maintVersion, 5);
      expectSameItems(p->dwgItems, *items);
    }
    // And so again: the file written from the proxies read is the same file.
    std::string again;
    ASSERT_EQ(AcDbDxfText::write(&back, ver, again, why), Acad::eOk) << why;
    EXPECT_EQ(again, dxf);
  }
}

TEST(ProxyRecords, AnotherProgramsProxyRecordStaysADxfProxy) {
  std::vector<AcDbDwgItem> entityItems, objectItems;
  std::unique_ptr<AcDbDatabase> db = drawingOfDwgProxies(entityItems, objectItems);
  std::string dxf, why;
  ASSERT_EQ(AcDbDxfText::write(db.get(), AcDb::kDHL_CURRENT, dxf, why), Acad::eOk) << why;
  // Data without the leading marker, as another program writes it.
  const std::string marker = "\n310\n5A512D5441504501";
  for (std::size_t at = dxf.find(marker); at != std::string::npos; at = dxf.find(marker, at))
    dxf.replace(at + 5, 16, "0000000000000000");
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDxfText::read(&back, dxf, why), Acad::eOk) << why;
  for (const AcDbProxyData* p : {proxyOf<AcDbProxyEntity>(back), proxyOf<AcDbProxyObject>(back)}) {
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->hasDwg);
    EXPECT_TRUE(p->hasDxf);
  }
  std::string again;
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_CURRENT, again, why), Acad::eOk) << why;
  EXPECT_EQ(again, dxf);
}

}  // namespace

namespace {

// A DWG-only proxy whose items hold a text no proxy record can carry refuses the DXF write, naming the
// object and the item, rather than writing the record without its data; the proxy keeps its items.
struct UnfileableText {
  const char* name;
  std::wstring text;
};

class ProxyWithUnfileableText : public ::testing::TestWithParam<UnfileableText> {};

TEST_P(ProxyWithUnfileableText, InDwgItemsRefusesTheDxfWrite) {
  std::vector<AcDbDwgItem> entityItems, objectItems;
  std::unique_ptr<AcDbDatabase> db = drawingOfDwgProxies(entityItems, objectItems);
  auto* p = const_cast<AcDbProxyData*>(proxyOf<AcDbProxyEntity>(*db));
  ASSERT_NE(p, nullptr);
  AcDbDwgItem text = item(AcDbDwgItem::kString);
  text.text = GetParam().text;
  p->dwgItems.insert(p->dwgItems.begin() + 2, text);
  std::string dxf, why;
  EXPECT_EQ(AcDbDxfText::write(db.get(), AcDb::kDHL_CURRENT, dxf, why), Acad::eInvalidInput);
  EXPECT_NE(why.find("(ACAD_PROXY_ENTITY) cannot be written"), std::string::npos) << why;
  EXPECT_NE(why.find("cannot be filed"), std::string::npos) << why;
  EXPECT_EQ(p->dwgItems.size(), entityItems.size() + 1);
}

// The same text in a proxy's DXF groups refuses the drawing container's write (it was cut at the NUL).
TEST_P(ProxyWithUnfileableText, InDxfGroupsRefusesTheContainerWrite) {
  AcDbDatabase db;
  auto* entity = new AcDbProxyEntity;
  entity->proxyData().info = classInfo(L"ZqWidget", true);
  AcDbDxfValue text(1);
  text.s = GetParam().text;
  entity->proxyData().dxfItems = {text};
  entity->proxyData().hasDxf = entity->proxyData().commonKept = true;
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  ASSERT_EQ(ms->appendAcDbEntity(entity), Acad::eOk);
  ms->close();
  entity->close();
  std::string bytes = "what the caller held", why;
  EXPECT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, bytes, why), Acad::eInvalidInput);
  EXPECT_NE(why.find("cannot be filed"), std::string::npos) << why;
  EXPECT_TRUE(bytes.empty()) << "a refused write leaves no part of a file";
}

// The same text kept from DXF beyond the objects (a header variable's group, a kept record's group) refuses
// the container's write, naming the variable or the object, rather than cutting it at the NUL.
TEST_P(ProxyWithUnfileableText, InKeptGroupsRefusesTheContainerWrite) {
  AcDbDxfValue text(1);
  text.s = GetParam().text;
  {
    AcDbDatabase db;
    AcDbDatabase::Access::fileKeep(&db).header.emplace_back(L"$ZQKEPT", std::vector<AcDbDxfValue>{text});
    std::string bytes, why;
    EXPECT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, bytes, why), Acad::eInvalidInput);
    EXPECT_TRUE(bytes.empty());
    EXPECT_NE(why.find("kept header variable $ZQKEPT: group 0 (code 1)"), std::string::npos) << why;
    EXPECT_NE(why.find("cannot be filed"), std::string::npos) << why;
  }
  AcDbDatabase db;
  AcDbKeptRecord kept;
  kept.groups = {text};
  const AcDbObjectId layers = db.layerTableId();
  AcDbDatabase::Access::fileKeep(&db).records.emplace(layers.stub(), kept);
  std::string bytes, why;
  EXPECT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_CURRENT, bytes, why), Acad::eInvalidInput);
  char handle[24];
  std::snprintf(handle, sizeof handle, "%llX", static_cast<unsigned long long>(layers.handle().value()));
  EXPECT_NE(why.find(std::string("the kept groups of object ") + handle + ": group 0 (code 1)"), std::string::npos)
      << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyWithUnfileableText,
                         ::testing::Values(UnfileableText{"Nul", std::wstring(L"a\0b", 3)},
                                           UnfileableText{"BeyondUnicode",
                                                          std::wstring(1, static_cast<wchar_t>(0x110000))}),
                         zqtest::caseNames);

// A proxy of DWG items whose class says nothing of its kind, or the other kind, goes to DXF as a proxy record
// of its own kind: read back, it is a proxy of that kind again, listed at its home and owned by it. A raw one
// (its DWG record did not read) has no DXF form and is left out, named in a warning.
enum class ProxyKind { kEntity, kObject };
struct KindCase {
  const char* name;
  ProxyKind kind;
  bool hasClass, classSaysEntity, raw;
};
class ProxyOfAnyClass : public ::testing::TestWithParam<KindCase> {};

// The proxy at db's home for its kind: model space's first entity, or the named-object dictionary's entry.
AcDbObjectId proxyAtHome(AcDbDatabase& db, bool entity) {
  AcDbObjectId id;
  if (entity) {
    AcDbBlockTableRecord* ms = nullptr;
    if (acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return id;
    if (!ms->entityIds().empty()) id = ms->entityIds().front();
    ms->close();
  } else {
    AcDbDictionary* nod = nullptr;
    if (db.getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk) return id;
    nod->getAt(L"ZQ_WIDGET_STYLE", id);
    nod->close();
  }
  return id;
}

TEST_P(ProxyOfAnyClass, ReadsBackOfItsOwnKindWhereItWas) {
  const KindCase& c = GetParam();
  const bool entity = c.kind == ProxyKind::kEntity;
  AcDbDatabase db;
  AcDbObject* proxy = entity ? static_cast<AcDbObject*>(new AcDbProxyEntity) : new AcDbProxyObject;
  AcDbProxyData& data = *acdbProxyData(proxy);
  if (c.hasClass) data.info = classInfo(entity ? L"ZqWidget" : L"ZqWidgetStyle", c.classSaysEntity);
  data.hasDwg = true;
  data.raw = c.raw;
  data.dwgItems = {item(AcDbDwgItem::k32)};
  const std::vector<AcDbDwgItem> items = data.dwgItems;
  if (entity) {
    AcDbBlockTableRecord* ms = nullptr;
    ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    ASSERT_EQ(ms->appendAcDbEntity(AcDbEntity::cast(proxy)), Acad::eOk);
    ms->close();
  } else {
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    AcDbObjectId id;
    ASSERT_EQ(nod->setAt(L"ZQ_WIDGET_STYLE", proxy, id), Acad::eOk);
    nod->close();
  }
  proxy->close();

  const zqtest::RoundTrip trip = zqtest::roundTrip(&db, zqtest::DrawingFormat::kDxf, AcDb::kDHL_CURRENT);
  ASSERT_EQ(trip.status, Acad::eOk) << trip.why;
  std::filesystem::create_directories(ZQ_TEST_OUTPUT_DIR);
  const std::string file = std::string(ZQ_TEST_OUTPUT_DIR) + "/proxy-" + c.name + ".dxf";
  std::ofstream(file, std::ios::binary) << trip.bytes;
  EXPECT_EQ(std::system(("/usr/bin/python3 " ZQ_SOURCE_DIR "/tools/dxfcheck.py '" + file + "' > /dev/null").c_str()),
            0);
  const bool written =
      trip.bytes.find(entity ? "\n  0\nACAD_PROXY_ENTITY\n" : "\n  0\nACAD_PROXY_OBJECT\n") != std::string::npos;
  EXPECT_EQ(written, !c.raw);
  AcDbDatabase& back = *trip.back;
  const AcDbObjectId id = proxyAtHome(back, entity);
  if (c.raw) {
    EXPECT_EQ(trip.bytes.find("\n  0\n\n"), std::string::npos);
    const std::vector<std::string>& warnings = db.lastSaveWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(" 11 of class"), std::string::npos) << warnings[0];
    EXPECT_TRUE(id.isNull() || id.stub()->object == nullptr);
    return;
  }
  AcDbObject* obj = nullptr;
  ASSERT_EQ(acdbOpenAcDbObject(obj, id, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(obj->isKindOf(AcDbEntity::desc()), entity);
  EXPECT_EQ(obj->ownerId(), entity ? back.modelSpaceId() : back.namedObjectsDictionaryId());
  const AcDbProxyData* p = acdbProxyData(obj);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->hasDwg && !p->hasDxf);
  expectSameItems(p->dwgItems, items);
  obj->close();
}

INSTANTIATE_TEST_SUITE_P(Cases, ProxyOfAnyClass,
                         ::testing::Values(KindCase{"entityOfNoClass", ProxyKind::kEntity, false, false, false},
                                           KindCase{"objectOfNoClass", ProxyKind::kObject, false, false, false},
                                           KindCase{"entityOfAnObjectClass", ProxyKind::kEntity, true, false, false},
                                           KindCase{"objectOfAnEntityClass", ProxyKind::kObject, true, true, false},
                                           KindCase{"rawEntity", ProxyKind::kEntity, true, true, true},
                                           KindCase{"rawObject", ProxyKind::kObject, false, false, true}),
                         zqtest::caseNames);

}  // namespace
