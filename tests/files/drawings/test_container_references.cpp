// A container whose owners, ownership lists, references or numbers are damaged reads with each mend named
// in a warning, and what it reads is sound: saved and read again, as a container and as DXF, it warns of
// nothing. A sound container reads without a warning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "FuzzSeeds.h"
#include "db/AcDbBlockReference.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbFileKeep.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbText.h"
#include "db/AcDbXrecord.h"
#include "db/files/DrawingReferences.h"
#include "db/files/DwgContainer.h"
#include "db/files/DxfText.h"

namespace {

// A small drawing: a layer, an object in the named-object dictionary pointing at the layer, with an
// extension dictionary holding an Xrecord, an entity on the layer in model space, one in a block and a second
// block inserting the first under a text; by name the handles of what the cases damage.
struct Drawing {
  // The container bytes written by makeDrawing at AcDb::kDHL_1021; every case damages its own copy
  // and the undamaged copy stays as built.
  std::string bytes;
  // Handle values by the names passed to keep in makeDrawing; cases look them up with at(), so a
  // misspelled name throws instead of yielding handle 0.
  std::map<std::string, Adesk::UInt64> handles;
  // Takes s by value and returns the changed copy, so a case's expected warning stays a template
  // and can be expanded against any drawing's handles.
  std::string text(std::string s) const {  // "{name}" replaced by that handle in hex
    for (const auto& [name, h] : handles)
      for (std::size_t at; (at = s.find("{" + name + "}")) != std::string::npos;) {
        // AcDbHandle::toString gives a wide string; it is narrowed one character at a time for the
        // byte string the warnings are compared with.
        std::wstring w = AcDbHandle(h).toString();
        // Replaces the name plus its two braces: for "{ent}" that is 3 + 2 = 5 characters starting
        // at the opening brace.
        s.replace(at, name.size() + 2, std::string(w.begin(), w.end()));
      }
    return s;
  }
};

// Builds the drawing in a fresh database on each call, writes it as a container and keeps by name
// the handles the cases damage; the database is gone on return, so only bytes and handles survive.
Drawing makeDrawing() {
  // The test object and entity classes must be registered before ZqTestObject and ZqTestEntity are
  // created here and before their container is read.
  registerTestClasses();
  AcDbDatabase db;
  Drawing d;
  // Stores the raw 64-bit handle, not the id, because the id belongs to this short-lived database
  // while the handle is what the container's tapes hold.
  auto keep = [&](const char* name, AcDbObjectId id) { d.handles[name] = id.handle().value(); };
  AcDbLayerTable* layers = nullptr;
  EXPECT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  auto* survey = new AcDbLayerTableRecord;
  survey->setName(L"Survey");
  AcDbObjectId layer;
  // The new record is handed to the table, which then owns it; it is closed before its table so
  // both are written back in order.
  layers->add(layer, survey);
  survey->close();
  layers->close();
  AcDbDictionary* nod = nullptr;
  EXPECT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  auto* obj = new ZqTestObject;
  // This reference to the layer is the hard pointer that PointerResolvingToNothing later retargets
  // at an absent handle.
  obj->setRef(layer);
  AcDbObjectId objId;
  // Filed in the named-object dictionary under "TelkData", the entry that the
  // DictionaryEntryNaming... cases rewrite in the nod's tape.
  nod->setAt(L"TelkData", obj, objId);
  // The extension dictionary is created while the object is open for write, and its id is read
  // before close so it can be opened on its own below.
  obj->createExtensionDictionary();
  const AcDbObjectId ext = obj->extensionDictionary();
  obj->close();
  nod->close();
  AcDbDictionary* extDict = nullptr;
  // The extension dictionary is opened again by id to take the Xrecord under "ZQACGEOM", the entry
  // several cases retarget.
  EXPECT_EQ(acdbOpenObject(extDict, ext, AcDb::kForWrite), Acad::eOk);
  auto* xrec = new AcDbXrecord;
  AcDbObjectId xrecId;
  extDict->setAt(L"ZQACGEOM", xrec, xrecId);
  xrec->close();
  extDict->close();
  AcDbBlockTableRecord* ms = nullptr;
  // Model space is opened through its id rather than through the block table, which stays
  // untouched here.
  EXPECT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  auto* ent = new ZqTestEntity;
  AcDbObjectId entId;
  ms->appendAcDbEntity(entId, ent);
  // The z of 4 is what PointNotFinite and entityPoint look for (v[2] == 4) to find this point item
  // in the entity's tape.
  ent->setPosition(AcGePoint3d(1.5, -2.25, 4));
  // The layer is set after the entity is appended, giving its tape a hard pointer to "Survey" that
  // EntityOnABlockForALayer rewrites.
  ent->setLayer(layer);
  ent->close();
  ms->close();
  AcDbBlockTable* blocks = nullptr;
  EXPECT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  auto* block = new AcDbBlockTableRecord;
  // "Pip" is the block that holds one entity and that Frame inserts.
  block->setName(L"Pip");
  AcDbObjectId blockId;
  blocks->add(blockId, block);
  // The block table is closed while Pip stays open for its entity; Pip itself is closed only after
  // Frame's insert is built.
  blocks->close();
  auto* pip = new ZqTestEntity;
  AcDbObjectId pipId;
  block->appendAcDbEntity(pipId, pip);
  pip->close();
  AcDbObjectId frameId;
  auto* frame = new AcDbBlockTableRecord;
  frame->setName(L"Frame");
  // The block table is opened again because it was closed above; Frame is added as a second
  // record.
  EXPECT_EQ(db.getBlockTable(blocks, AcDb::kForWrite), Acad::eOk);
  blocks->add(frameId, frame);
  blocks->close();
  // The insert names Pip at (1, 2, 0); its hard pointer to Pip is what
  // InsertNamingALayerAsItsBlock and BlockInsertingItself redirect.
  auto* insert = new AcDbBlockReference(AcGePoint3d(1, 2, 0), blockId);
  AcDbObjectId insertId;
  frame->appendAcDbEntity(insertId, insert);
  insert->close();
  frame->close();
  // Pip closes only here, after the reference to it was created and closed inside Frame.
  block->close();
  AcDbObjectId textId;
  AcDbBlockTableRecord* framed = nullptr;
  // Frame was closed above, so it is opened again by id for the text.
  EXPECT_EQ(acdbOpenObject(framed, frameId, AcDb::kForWrite), Acad::eOk);
  // The text takes the database's current text style, whose handle is kept as "standard" for
  // TextStyleThatIsALayer.
  auto* text = new AcDbText(AcGePoint3d(0, 1, 0), L"Ridge", db.textstyle(), 0.5);
  framed->appendAcDbEntity(textId, text);
  text->close();
  framed->close();
  // The comma operator runs each keep in turn; the names here are the ones the cases and the text
  // placeholders use.
  keep("text", textId), keep("standard", db.textstyle());
  keep("block", blockId), keep("pip", pipId), keep("frame", frameId), keep("insert", insertId);
  keep("bylayer", db.byLayerLinetype());
  keep("layer", layer), keep("layers", db.layerTableId()), keep("linetypes", db.linetypeTableId());
  keep("blocks", db.blockTableId());
  keep("ms", db.modelSpaceId()), keep("nod", db.namedObjectsDictionaryId()), keep("obj", objId);
  keep("ext", ext), keep("xrec", xrecId), keep("ent", entId);
  std::string why;
  // A failed write is only an expectation, so d is still returned (possibly with empty bytes) and
  // the case reports the failure through why.
  EXPECT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_1021, d.bytes, why), Acad::eOk) << why;
  return d;
}

// The bytes with the tape of object h changed by edit (section OBJS rebuilt, the checksum made again).
std::string edited(const std::string& bytes, Adesk::UInt64 h,
                   const std::function<void(std::vector<AcDbDwgItem>&)>& edit) {
  // Splits the container into tagged sections so one section body can be rebuilt and the whole
  // joined again.
  std::vector<AcDbDwgContainer::Section> sections;
  std::string why;
  EXPECT_TRUE(AcDbDwgContainer::splitSections(bytes, sections, why)) << why;
  for (AcDbDwgContainer::Section& s : sections) {
    // Only the OBJS section is rewritten; every other section passes through byte for byte.
    if (s.tag != "OBJS") continue;
    const auto* data = reinterpret_cast<const Adesk::UInt8*>(s.body.data());
    std::size_t at = 0;
    Adesk::UInt64 n = 0, handle = 0, cls = 0, len = 0;
    // The OBJS body is read as: a varint count, then per object a varint handle, a varint class, a
    // varint length and that many tape bytes.
    EXPECT_TRUE(AcDbTapeBytes::getVarint(data, s.body.size(), at, n));
    std::string body;
    // The count is written back unchanged since no object is added or removed.
    AcDbTapeBytes::putVarint(body, n);
    for (Adesk::UInt64 k = 0; k < n; ++k) {
      EXPECT_TRUE(AcDbTapeBytes::getVarint(data, s.body.size(), at, handle));
      EXPECT_TRUE(AcDbTapeBytes::getVarint(data, s.body.size(), at, cls));
      EXPECT_TRUE(AcDbTapeBytes::getVarint(data, s.body.size(), at, len));
      // The tape is copied first; objects other than h keep this copy unchanged.
      std::string tape = s.body.substr(at, len);
      at += len;
      // Only the object with handle h is parsed, edited and encoded again.
      if (handle == h) {
        std::vector<AcDbDwgItem> items;
        // at already points past the tape, so data + at - len is where the tape begins.
        EXPECT_TRUE(AcDbTapeBytes::parseCompact(data + at - len, len, items, why)) << why;
        edit(items);
        tape.clear();
        // The encoded tape may differ in length from the original, so its new size is written
        // below rather than the old len.
        EXPECT_TRUE(AcDbTapeBytes::appendCompact(items, tape, why)) << why;
      }
      AcDbTapeBytes::putVarint(body, handle);
      AcDbTapeBytes::putVarint(body, cls);
      AcDbTapeBytes::putVarint(body, tape.size());
      body += tape;
    }
    // The rebuilt body replaces the section's body before all sections are joined.
    s.body = body;
  }
  // Joined with the same version the drawing was written with; the function's header comment says
  // the checksum is made again here.
  return AcDbDwgContainer::joinSections(AcDb::kDHL_1021, sections);
}

// The bytes with the header's tape changed by edit.
std::string headerEdited(const std::string& bytes, const std::function<void(std::vector<AcDbDwgItem>&)>& edit) {
  // Like edited, but the HEAD section body is a single compact tape with no count or per-object
  // prefix.
  std::vector<AcDbDwgContainer::Section> sections;
  std::string why;
  EXPECT_TRUE(AcDbDwgContainer::splitSections(bytes, sections, why)) << why;
  for (AcDbDwgContainer::Section& s : sections) {
    if (s.tag != "HEAD") continue;
    // Items are indexed by position, so kLayerTableItem and kElevationItem pick fixed slots of
    // this list.
    std::vector<AcDbDwgItem> items;
    EXPECT_TRUE(
        AcDbTapeBytes::parseCompact(reinterpret_cast<const Adesk::UInt8*>(s.body.data()), s.body.size(), items, why))
        << why;
    edit(items);
    s.body.clear();
    EXPECT_TRUE(AcDbTapeBytes::appendCompact(items, s.body, why)) << why;
  }
  return AcDbDwgContainer::joinSections(AcDb::kDHL_1021, sections);
}
// The header's items: the handle seed, the five roots, three current records, ELEVATION and PDSIZE.
constexpr std::size_t kLayerTableItem = 3, kElevationItem = 9;

// The first id item of kind naming handle named (its owner: the first item), set to to.
std::function<void(std::vector<AcDbDwgItem>&)> idNaming(AcDbDwgItem::Tag kind, Adesk::UInt64 named, Adesk::UInt64 to) {
  // Returns at the first match, so only one item changes even when the tape names the same handle
  // twice; none found is a test failure and the tape is left as it was.
  return [=](std::vector<AcDbDwgItem>& items) {
    for (AcDbDwgItem& it : items)
      if (it.tag == kind && it.bits == named) return void(it.bits = to);
    ADD_FAILURE() << "no such id";
  };
}

// The warnings a read gathered, or an empty list when the database has no file keep.
const std::vector<std::string>& warningsOf(const AcDbDatabase& db) {
  // A static empty vector so the returned reference stays valid when there is no keep.
  static const std::vector<std::string> kNone;
  const AcDbFileKeep* keep = AcDbDatabase::Access::fileKeepIf(&db);
  return keep ? keep->warnings : kNone;
}
// Each line ends with a newline, so an empty list joins to "" and any warning makes the result
// non-empty.
std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}
// The false asks not to create an id for an unknown handle, so a handle the drawing does not hold
// gives the null id.
AcDbObjectId idOf(AcDbDatabase& db, Adesk::UInt64 h) {
  AcDbObjectId id;
  db.getAcDbObjectId(id, false, AcDbHandle(h));
  return id;
}
// Gives the null id when the handle is unknown or its stub holds no object, so ownedBy then
// compares against 0.
AcDbObjectId ownerOf(AcDbDatabase& db, Adesk::UInt64 h) {
  AcDbObjectId id = idOf(db, h);
  return id.isNull() || id.stub()->object == nullptr ? AcDbObjectId() : id.stub()->object->ownerId();
}
// Exactly one occurrence: a list holding the id twice fails as well as one missing it.
bool lists(const std::vector<AcDbObjectId>& ids, AcDbObjectId id) {
  return std::count(ids.begin(), ids.end(), id) == 1;
}

// One row of the damage table: how the bytes are damaged, which warnings must appear and what the
// mended database must hold.
struct DamageCase {
  const char* name;
  // Null means the undamaged bytes are read, as the Sound row does.
  std::function<std::string(const Drawing&)> damage;
  std::vector<std::string> warnings;  // "{name}" stands for a handle of the drawing
  // What the mended drawing holds (the handles by name).
  std::function<void(AcDbDatabase&, const Drawing&)> check;
  // A lasting row stops after the check, since reading its saved result would warn again.
  bool lasting = false;  // what is warned of stays (read again, it is warned of again)
};
// Parameterized over DamageCase so each row runs as its own named test.
class ContainerDamage : public ::testing::TestWithParam<DamageCase> {};

using Tag = AcDbDwgItem;
// Overwrites item 0 of what's tape, the owner id, with the handle to(d) gives for the drawing.
std::function<std::string(const Drawing&)> ownerOfSet(const char* what,
                                                      std::function<Adesk::UInt64(const Drawing&)> to) {
  return [=](const Drawing& d) {
    // The inner lambda captures by reference, which holds because edited calls it before this call
    // returns.
    return edited(d.bytes, d.handles.at(what), [&](std::vector<AcDbDwgItem>& items) { items[0].bits = to(d); });
  };
}
// Delays the lookup until the drawing is known, so rows can name a handle before any drawing is
// made.
auto handleOf(const char* name) {
  return [=](const Drawing& d) { return d.handles.at(name); };
}
// A fixed handle such as 0 or 0x999, the same for every drawing.
auto handle(Adesk::UInt64 h) {
  return [=](const Drawing&) { return h; };
}
// The owner of what is the one named.
auto ownedBy(const char* what, const char* owner) {
  // A null owner name expects no owner at all, the 0 handle that ownerOf gives for the null id.
  return [=](AcDbDatabase& db, const Drawing& d) {
    EXPECT_EQ(ownerOf(db, d.handles.at(what)).handle().value(), owner ? d.handles.at(owner) : 0) << what;
  };
}

TEST_P(ContainerDamage, ReadsMendedAndWarnedThenSound) {
  // Each row builds its own drawing, so no row's damage reaches another.
  const Drawing d = makeDrawing();
  const DamageCase& c = GetParam();
  std::string why;
  // An empty database with no default objects and no document, so everything in it comes from the
  // container.
  AcDbDatabase db(false, true);
  // A read that returns an error ends the row; the mends are only warnings and still return eOk.
  ASSERT_EQ(AcDbDwgContainer::read(&db, c.damage ? c.damage(d) : d.bytes, why), Acad::eOk) << why;
  const std::string warned = joined(warningsOf(db));
  // Each expected warning is searched for as a substring of all warnings, so a row can list
  // fragments of one line.
  for (const std::string& w : c.warnings)
    EXPECT_NE(warned.find(d.text(w)), std::string::npos) << d.text(w) << "\n" << warned;
  // A row listing no warnings demands none at all, which is what Sound checks.
  if (c.warnings.empty()) {
    EXPECT_EQ(warned, "");
  }
  if (c.check) c.check(db, d);
  // Lasting rows skip the round trip below, because the damage is kept and would be warned of
  // again.
  if (c.lasting) return;

  // Sound once read: the container and DXF it writes read again without a word.
  std::string again;
  // The mended database is written back to a container and read into a second database, which must
  // warn of nothing.
  ASSERT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_1021, again, why), Acad::eOk) << why;
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDwgContainer::read(&back, again, why), Acad::eOk) << why;
  EXPECT_EQ(joined(warningsOf(back)), "");
  // Each row's DXF goes to its own file named by the row under container-damage in the test output
  // folder, so rows do not overwrite one another.
  const std::filesystem::path folder = std::filesystem::path(testOutputFolder()) / "container-damage";
  std::filesystem::create_directories(folder);
  const std::wstring dxf = (folder / (std::string(c.name) + ".dxf")).wstring();
  // Written with 16 decimal digits of precision and read back into a third database, which must
  // also warn of nothing.
  ASSERT_EQ(db.dxfOut(dxf.c_str(), 16, AcDb::kDHL_1021), Acad::eOk);
  AcDbDatabase fromDxf(false, true);
  ASSERT_EQ(fromDxf.dxfIn(dxf.c_str()), Acad::eOk);
  EXPECT_EQ(joined(warningsOf(fromDxf)), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContainerDamage,
    ::testing::Values(
        DamageCase{"Sound", nullptr, {}, nullptr},
        DamageCase{"EntityNamingNoOwner",
                   ownerOfSet("ent", handle(0)),
                   {"ZQTESTENTITY {ent} names no owner; given BLOCK_RECORD {ms} (*Model_Space)"},
                   ownedBy("ent", "ms")},
        DamageCase{"EntityOwnedByItself",
                   ownerOfSet("ent", handleOf("ent")),
                   {"ZQTESTENTITY {ent} names itself as its owner; given BLOCK_RECORD {ms} (*Model_Space)"},
                   ownedBy("ent", "ms")},
        DamageCase{"EntityOwnerResolvingToNothing",
                   ownerOfSet("ent", handle(0x999)),
                   {"ZQTESTENTITY {ent}: owner 999 resolves to no record; given BLOCK_RECORD {ms} (*Model_Space)"},
                   ownedBy("ent", "ms")},
        DamageCase{"EntityOwnedByALayer",
                   ownerOfSet("ent", handleOf("layer")),
                   {"ZQTESTENTITY {ent}: owner LAYER {layer} holds no entities; given BLOCK_RECORD {ms}"},
                   ownedBy("ent", "ms")},
        DamageCase{"LayerOwnedByTheLinetypeTable",
                   ownerOfSet("layer", handleOf("linetypes")),
                   {"LAYER {layer}: owner TABLE LTYPE {linetypes} is not its LAYER table; set to TABLE LAYER {layers}"},
                   ownedBy("layer", "layers")},
        DamageCase{"XrecordOwnerResolvingToNothing",
                   ownerOfSet("xrec", handle(0x999)),
                   {"XRECORD {xrec}: owner 999 resolves to no record; given DICTIONARY {ext}, which lists it"},
                   ownedBy("xrec", "ext")},
        DamageCase{"ExtensionDictionaryNamingNoOwner",
                   ownerOfSet("ext", handle(0)),
                   {"DICTIONARY {ext} names no owner; given ZQTESTOBJECT {obj}, whose extension dictionary it is"},
                   ownedBy("ext", "obj")},
        DamageCase{"ObjectOwnedByALayer",
                   ownerOfSet("obj", handleOf("layer")),
                   {"ZQTESTOBJECT {obj}: owner LAYER {layer} does not refer to it; given DICTIONARY {nod}, which "
                    "lists it"},
                   ownedBy("obj", "nod")},
        DamageCase{"TableOwnedByADictionary",
                   ownerOfSet("layers", handleOf("nod")),
                   {"TABLE LAYER {layers} names DICTIONARY {nod} as its owner; a table has none (0)"},
                   ownedBy("layers", nullptr)},
        DamageCase{"XrecordOwnedByADictionaryNotListingIt",
                   ownerOfSet("xrec", handleOf("nod")),
                   {"XRECORD {xrec}: owner DICTIONARY {nod} does not list it; given DICTIONARY {ext}, which lists it"},
                   ownedBy("xrec", "ext")},
        DamageCase{"ExtensionDictionaryOwnedByAnotherDictionary",
                   ownerOfSet("ext", handleOf("nod")),
                   {"DICTIONARY {ext}: owner DICTIONARY {nod} does not list it; given ZQTESTOBJECT {obj}, whose "
                    "extension dictionary it is"},
                   ownedBy("ext", "obj")},
        DamageCase{"ModelSpaceMissingFromTheBlockTable",
                   [](const Drawing& d) {
                     // The block table's ownership entry for model space is set to 0, so model
                     // space is missing from its owner's list and must be joined back.
                     return edited(d.bytes, d.handles.at("blocks"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("ms"), 0));
                   },
                   {"BLOCK_RECORD {ms} (*Model_Space) is missing from the list of its owner TABLE BLOCK_RECORD "
                    "{blocks}; joined to it"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // Model space keeps its own handle after being joined back.
                     EXPECT_EQ(db.modelSpaceId().handle().value(), d.handles.at("ms"));
                   }},
        DamageCase{"ObjectItsOwnExtensionDictionary",
                   [](const Drawing& d) {
                     // The object's ownership id naming its extension dictionary is pointed at the
                     // object itself.
                     return edited(d.bytes, d.handles.at("obj"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("ext"), d.handles.at("obj")));
                   },
                   {"ZQTESTOBJECT {obj}: its extension dictionary is the object itself; set to DICTIONARY {ext}, "
                    "which names it as its owner"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // Mended from the other side: the dictionary names the object as its owner,
                     // so it becomes the extension dictionary again.
                     EXPECT_EQ(idOf(db, d.handles.at("obj")).stub()->object->extensionDictionary(),
                               idOf(db, d.handles.at("ext")));
                   }},
        DamageCase{"ExtensionDictionaryThatIsTheNamedObjectDictionary",
                   [](const Drawing& d) {
                     // The extension dictionary reference is pointed at the named-object
                     // dictionary instead.
                     return edited(d.bytes, d.handles.at("obj"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("ext"), d.handles.at("nod")));
                   },
                   {"ZQTESTOBJECT {obj}: its extension dictionary DICTIONARY {nod} is the named-object dictionary; "
                    "set to DICTIONARY {ext}, which names it as its owner"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     EXPECT_EQ(idOf(db, d.handles.at("obj")).stub()->object->extensionDictionary(),
                               idOf(db, d.handles.at("ext")));
                   }},
        // The entity has no dictionary of its own to take in its place.
        DamageCase{"EntityClaimingAnotherObjectsExtensionDictionary",
                   [](const Drawing& d) {
                     // Takes the first hard-ownership item of the entity's tape, whatever it
                     // names, and points it at the object's extension dictionary.
                     return edited(d.bytes, d.handles.at("ent"), [&](std::vector<AcDbDwgItem>& items) {
                       for (AcDbDwgItem& it : items)
                         if (it.tag == Tag::kHardOwnershipId) return void(it.bits = d.handles.at("ext"));
                       ADD_FAILURE() << "no such id";
                     });
                   },
                   {"ZQTESTENTITY {ent}: its extension dictionary DICTIONARY {ext} is the extension dictionary of "
                    "ZQTESTOBJECT {obj}; dropped"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The claim is dropped rather than moved, leaving the entity with no
                     // extension dictionary.
                     EXPECT_TRUE(idOf(db, d.handles.at("ent")).stub()->object->extensionDictionary().isNull());
                   }},
        // With its dictionary naming no owner, none names the object: it has none.
        DamageCase{"ExtensionDictionaryThatIsALayer",
                   [](const Drawing& d) {
                     // Two edits chained: the first output feeds the second, so both damages are
                     // in the bytes that are returned.
                     const std::string bytes = edited(
                         d.bytes, d.handles.at("obj"),
                         idNaming(Tag::kHardOwnershipId, d.handles.at("ext"), d.handles.at("layer")));
                     // The extension dictionary's owner is set to 0 as well, so nothing names the
                     // object as the dictionary's holder.
                     return edited(bytes, d.handles.at("ext"), [](auto& items) { items[0].bits = 0; });
                   },
                   {"ZQTESTOBJECT {obj}: its extension dictionary LAYER {layer} is no dictionary; dropped",
                    "DICTIONARY {ext} names no owner; no dictionary lists it, given the named-object dictionary"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The layer is not taken as a dictionary, and no other dictionary can be
                     // found, so the object ends with none.
                     EXPECT_TRUE(idOf(db, d.handles.at("obj")).stub()->object->extensionDictionary().isNull());
                   }},
        DamageCase{"NamedObjectDictionaryNamingAnOwner",
                   ownerOfSet("nod", handleOf("obj")),
                   {"DICTIONARY {nod}: the named-object dictionary names {obj} as its owner; it has none (0)"},
                   ownedBy("nod", nullptr)},
        DamageCase{"LayerTableEntryResolvingToNothing",
                   [](const Drawing& d) {
                     // The layer table's entry for "Survey" is pointed at the absent handle 0x999,
                     // which causes two mends: the entry dropped, the layer rejoined.
                     return edited(d.bytes, d.handles.at("layers"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("layer"), 0x999));
                   },
                   {"TABLE LAYER {layers}: entry 999 resolves to no record; dropped",
                    "LAYER {layer} is missing from the list of its owner TABLE LAYER {layers}; joined to it"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The rejoined layer must be found by name through the table and carry its
                     // original handle.
                     AcDbLayerTable* layers = nullptr;
                     ASSERT_EQ(db.getLayerTable(layers, AcDb::kForRead), Acad::eOk);
                     AcDbObjectId found;
                     EXPECT_EQ(layers->getAt(L"Survey", found), Acad::eOk);
                     layers->close();
                     EXPECT_EQ(found.handle().value(), d.handles.at("layer"));
                   }},
        DamageCase{"ModelSpaceListingItself",
                   [](const Drawing& d) {
                     // Model space's entry for the entity is replaced by model space's own handle.
                     return edited(d.bytes, d.handles.at("ms"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("ent"), d.handles.at("ms")));
                   },
                   {"BLOCK_RECORD {ms} (*Model_Space) lists itself; dropped",
                    "ZQTESTENTITY {ent} is missing from the list of its owner BLOCK_RECORD {ms} (*Model_Space); "
                    "joined to it"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     auto* ms = AcDbBlockTableRecord::cast(idOf(db, d.handles.at("ms")).stub()->object);
                     ASSERT_NE(ms, nullptr);
                     // After both mends model space lists the entity and nothing else.
                     EXPECT_EQ(ms->entityIds(), std::vector<AcDbObjectId>{idOf(db, d.handles.at("ent"))});
                   }},
        DamageCase{"ModelSpaceListingALayer",
                   [](const Drawing& d) {
                     // Model space's entry for the entity is replaced by the layer, which a block
                     // cannot hold.
                     return edited(d.bytes, d.handles.at("ms"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("ent"), d.handles.at("layer")));
                   },
                   {"BLOCK_RECORD {ms} (*Model_Space) lists LAYER {layer}, which it cannot hold; dropped",
                    "ZQTESTENTITY {ent} is missing from the list of its owner"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     auto* ms = AcDbBlockTableRecord::cast(idOf(db, d.handles.at("ms")).stub()->object);
                     ASSERT_NE(ms, nullptr);
                     // The entity listed once and the list of size one together show that the
                     // layer entry was dropped and nothing was duplicated.
                     EXPECT_TRUE(lists(ms->entityIds(), idOf(db, d.handles.at("ent"))));
                     EXPECT_EQ(ms->entityIds().size(), 1u);
                   }},
        DamageCase{"EntityOnABlockForALayer",
                   [](const Drawing& d) {
                     // The entity's layer pointer is aimed at model space; the warning says it is
                     // set to layer 0, and the round trip must then read without warnings.
                     return edited(d.bytes, d.handles.at("ent"),
                                   idNaming(Tag::kHardPointerId, d.handles.at("layer"), d.handles.at("ms")));
                   },
                   {"ZQTESTENTITY {ent}: its layer BLOCK_RECORD {ms} (*Model_Space) is no layer; set to 0"},
                   nullptr},
        DamageCase{"EntityLinetypeResolvingToNothing",
                   [](const Drawing& d) {
                     // The entity's ByLayer linetype pointer is aimed at the absent 0x999.
                     return edited(d.bytes, d.handles.at("ent"),
                                   idNaming(Tag::kHardPointerId, d.handles.at("bylayer"), 0x999));
                   },
                   {"ZQTESTENTITY {ent}: its linetype 999 resolves to no record; set to ByLayer"},
                   nullptr},
        // A block reference naming no block, and blocks inserting themselves, are warned of as they are.
        DamageCase{"TextStyleThatIsALayer",
                   [](const Drawing& d) {
                     // The text's style pointer is aimed at the layer instead of Standard.
                     return edited(d.bytes, d.handles.at("text"),
                                   idNaming(Tag::kHardPointerId, d.handles.at("standard"), d.handles.at("layer")));
                   },
                   {"TEXT {text}: its text style LAYER {layer} is no text style; set to Standard"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The mended text must name the same Standard style the drawing was built
                     // with.
                     auto* text = AcDbText::cast(idOf(db, d.handles.at("text")).stub()->object);
                     ASSERT_NE(text, nullptr);
                     EXPECT_EQ(text->textStyle(), idOf(db, d.handles.at("standard")));
                   }},
        DamageCase{"InsertNamingALayerAsItsBlock",
                   [](const Drawing& d) {
                     // The insert names the layer as its block; this is kept and warned of, so the
                     // row is lasting.
                     return edited(d.bytes, d.handles.at("insert"),
                                   idNaming(Tag::kHardPointerId, d.handles.at("block"), d.handles.at("layer")));
                   },
                   {"INSERT {insert}: its block LAYER {layer} is no block; kept"},
                   nullptr,
                   true},
        DamageCase{"BlockInsertingItself",
                   [](const Drawing& d) {
                     // Frame's insert is pointed at Frame, the block it stands in, creating the
                     // cycle the warning describes.
                     return edited(d.bytes, d.handles.at("insert"),
                                   idNaming(Tag::kHardPointerId, d.handles.at("block"), d.handles.at("frame")));
                   },
                   {"block Frame inserts itself: drawn once, the cycle not followed"},
                   nullptr,
                   true},
        DamageCase{"ModelSpaceListingTheBlocksEntity",
                   [](const Drawing& d) {
                     // Model space's entry for its entity is replaced by Pip's entity, which the
                     // Pip block owns.
                     return edited(d.bytes, d.handles.at("ms"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("ent"), d.handles.at("pip")));
                   },
                   {"BLOCK_RECORD {ms} (*Model_Space) lists ZQTESTENTITY {pip}, which BLOCK_RECORD {block} owns; "
                    "dropped",
                    "ZQTESTENTITY {ent} is missing from the list of its owner BLOCK_RECORD {ms} (*Model_Space); "
                    "joined to it"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // Each block ends with only its own entity: the borrowed entry dropped and
                     // the entity rejoined.
                     auto* ms = AcDbBlockTableRecord::cast(idOf(db, d.handles.at("ms")).stub()->object);
                     auto* block = AcDbBlockTableRecord::cast(idOf(db, d.handles.at("block")).stub()->object);
                     ASSERT_TRUE(ms && block);
                     EXPECT_EQ(ms->entityIds(), std::vector<AcDbObjectId>{idOf(db, d.handles.at("ent"))});
                     EXPECT_EQ(block->entityIds(), std::vector<AcDbObjectId>{idOf(db, d.handles.at("pip"))});
                   }},
        // As a DXF read keeps an entity in the block its owner names.
        DamageCase{"EntityNamingAnotherBlock",
                   ownerOfSet("ent", handleOf("block")),
                   {"ZQTESTENTITY {ent} stands in the block of BLOCK_RECORD {ms} (*Model_Space) but names "
                    "BLOCK_RECORD {block} (Pip) as its owner; kept there"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The entity named Pip as its owner while model space listed it; it is kept
                     // in Pip, leaving model space empty.
                     auto* ms = AcDbBlockTableRecord::cast(idOf(db, d.handles.at("ms")).stub()->object);
                     auto* block = AcDbBlockTableRecord::cast(idOf(db, d.handles.at("block")).stub()->object);
                     ASSERT_TRUE(ms && block);
                     EXPECT_TRUE(ms->entityIds().empty());
                     // (In handle order: the entity was made before the block's.)
                     EXPECT_EQ(block->entityIds(), (std::vector<AcDbObjectId>{idOf(db, d.handles.at("ent")),
                                                                              idOf(db, d.handles.at("pip"))}));
                   }},
        DamageCase{
            "DictionaryEntryResolvingToNothing",
            [](const Drawing& d) {
              // The extension dictionary's Xrecord entry is aimed at 0x999; the entry is dropped,
              // so no unresolved reference remains.
              return edited(d.bytes, d.handles.at("ext"), idNaming(Tag::kHardOwnershipId, d.handles.at("xrec"), 0x999));
            },
            {"DICTIONARY {ext}: entry \"ZQACGEOM\" names 999, which the drawing does not hold; dropped"},
            [](AcDbDatabase& db, const Drawing&) { EXPECT_TRUE(AcDbDrawingReferences::unresolved(&db).empty()); }},
        DamageCase{"DictionaryEntryNamingALayer",
                   [](const Drawing& d) {
                     // The entry is aimed at the layer; after the drop the layer still belongs to
                     // its table.
                     return edited(d.bytes, d.handles.at("ext"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("xrec"), d.handles.at("layer")));
                   },
                   {"DICTIONARY {ext}: entry \"ZQACGEOM\" names LAYER {layer}, which a dictionary cannot hold; "
                    "dropped"},
                   ownedBy("layer", "layers")},
        // An entity a dictionary lists and owns: the entry dropped, the entity goes to model space.
        DamageCase{"DictionaryEntryNamingAnEntityItOwns",
                   [](const Drawing& d) {
                     // First the dictionary's entry is aimed at the entity, then the entity's
                     // owner is set to that dictionary.
                     const std::string listed =
                         edited(d.bytes, d.handles.at("ext"),
                                idNaming(Tag::kHardOwnershipId, d.handles.at("xrec"), d.handles.at("ent")));
                     // Runs on listed, so both edits are present in the returned bytes.
                     return edited(listed, d.handles.at("ent"),
                                   [&](std::vector<AcDbDwgItem>& items) { items[0].bits = d.handles.at("ext"); });
                   },
                   {"DICTIONARY {ext}: entry \"ZQACGEOM\" names ZQTESTENTITY {ent}, which a dictionary cannot hold; "
                    "dropped",
                    "ZQTESTENTITY {ent}: owner DICTIONARY {ext} cannot hold it; given BLOCK_RECORD {ms}"},
                   ownedBy("ent", "ms")},
        DamageCase{"DictionaryEntryNamingWhatAnotherOwns",
                   [](const Drawing& d) {
                     // The named-object dictionary's "TelkData" entry is aimed at the Xrecord,
                     // which the extension dictionary owns.
                     return edited(d.bytes, d.handles.at("nod"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("obj"), d.handles.at("xrec")));
                   },
                   {"DICTIONARY {nod}: entry \"TelkData\" names XRECORD {xrec}, which DICTIONARY {ext} owns; dropped"},
                   ownedBy("xrec", "ext")},
        DamageCase{"DictionaryEntryNamingNothing",
                   [](const Drawing& d) {
                     // The "TelkData" entry names 0; the entry is dropped and the object it held
                     // is no longer listed there.
                     return edited(d.bytes, d.handles.at("nod"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("obj"), 0));
                   },
                   {"DICTIONARY {nod}: entry \"TelkData\" names nothing (0); dropped"},
                   nullptr},
        DamageCase{"DictionaryEntryNamingItsDictionary",
                   [](const Drawing& d) {
                     // The Xrecord entry is aimed at the extension dictionary itself.
                     return edited(d.bytes, d.handles.at("ext"),
                                   idNaming(Tag::kHardOwnershipId, d.handles.at("xrec"), d.handles.at("ext")));
                   },
                   {"DICTIONARY {ext}: entry \"ZQACGEOM\" names the dictionary itself; dropped"},
                   nullptr},
        // A pointer to what the file does not hold stays (saved, it is the null id) and is warned of, naming
        // the holder, the item and the handle.
        DamageCase{"PointerResolvingToNothing",
                   [](const Drawing& d) {
                     // The object's hard pointer to the layer, set by setRef, is aimed at 0x999,
                     // which the drawing does not hold.
                     return edited(d.bytes, d.handles.at("obj"),
                                   idNaming(Tag::kHardPointerId, d.handles.at("layer"), 0x999));
                   },
                   {"ZQTESTOBJECT {obj}: hard pointer (item ", ") names 999, which the drawing does not hold; kept"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The pointer is kept: exactly one unresolved reference remains, naming its
                     // holder, its kind and the missing handle.
                     const auto left = AcDbDrawingReferences::unresolved(&db);
                     ASSERT_EQ(left.size(), 1u);
                     EXPECT_EQ(left[0].holder.handle().value(), d.handles.at("obj"));
                     EXPECT_EQ(left[0].kind, Tag::kHardPointerId);
                     EXPECT_EQ(left[0].missing.value(), 0x999u);
                   }},
        DamageCase{"PointNotFinite",
                   [](const Drawing& d) {
                     // Finds the entity's point by its z of 4, then sets y to NaN and z to
                     // negative infinity, leaving x at 1.5.
                     return edited(d.bytes, d.handles.at("ent"), [](std::vector<AcDbDwgItem>& items) {
                       for (AcDbDwgItem& it : items)
                         if (it.tag == Tag::kPoint3d && it.v[2] == 4) it.v[1] = std::nan(""), it.v[2] = -HUGE_VAL;
                     });
                   },
                   {"object ZqTestEntity {ent}: item ", " (y): \"nan\" is not a finite number, read as 0.0",
                    " (z): \"-inf\" is not a finite number, read as 0.0"},
                   [](AcDbDatabase& db, const Drawing& d) {
                     // The read replaced each non-finite coordinate with 0.0, so (1.5, -2.25, 4)
                     // becomes (1.5, 0, 0).
                     ZqTestEntity* ent = nullptr;
                     ASSERT_EQ(acdbOpenObject(ent, idOf(db, d.handles.at("ent")), AcDb::kForRead), Acad::eOk);
                     EXPECT_EQ(ent->position(), AcGePoint3d(1.5, 0, 0));
                     ent->close();
                   }},
        DamageCase{"ElevationNotFinite",
                   [](const Drawing& d) {
                     // The header's ELEVATION item is set to positive infinity, which the read
                     // must turn into 0.0.
                     return headerEdited(
                         d.bytes, [](std::vector<AcDbDwgItem>& items) { items.at(kElevationItem).v[0] = HUGE_VAL; });
                   },
                   {"header variable ELEVATION: \"inf\" is not a finite number, read as 0.0"},
                   [](AcDbDatabase& db, const Drawing&) { EXPECT_EQ(db.elevation(), 0.0); }}),
    zqtest::caseNames);

// What a DXF read kept beside the objects (a header variable the drawing does not know, the groups of a record
// of no class) reads its numbers as the DXF read did: one that is not finite as 0.0, with a warning.
TEST(ContainerNumbers, KeptGroupsReadNotFiniteAsZero) {
  // Reads the sound container and writes it as DXF, so that groups a DXF read keeps beside the
  // objects can be added as text.
  const Drawing d = makeDrawing();
  AcDbDatabase db(false, true);
  std::string why, dxf, bytes;
  ASSERT_EQ(AcDbDwgContainer::read(&db, d.bytes, why), Acad::eOk) << why;
  ASSERT_EQ(AcDbDxfText::write(&db, AcDb::kDHL_1021, dxf, why), Acad::eOk) << why;
  // The first "  9" group marks the first header variable; "\nOBJECTS\n" marks the start of the
  // objects section.
  const std::size_t header = dxf.find("  9\n"), objects = dxf.find("\nOBJECTS\n");
  ASSERT_TRUE(header != std::string::npos && objects != std::string::npos);
  // The offset + 9 lands just after "\nOBJECTS\n"; the foreign record is inserted first because it
  // lies later in the text, which keeps the header offset valid.
  dxf.insert(objects + 9, "  0\nZQFOREIGN\n  5\nABC\n330\n" + d.text("{nod}") + "\n100\nZqForeign\n 40\n1.25\n");
  // A header variable the drawing has no member for, with the same 1.25, inserted before the first
  // header variable.
  dxf.insert(header, "  9\n$ZQSCALE\n 40\n1.25\n");
  AcDbDatabase read(false, true);
  // The DXF read keeps the foreign record and the unknown variable; they are then written into the
  // container.
  ASSERT_EQ(AcDbDxfText::read(&read, dxf, why), Acad::eOk) << why;
  ASSERT_EQ(AcDbDwgContainer::write(&read, AcDb::kDHL_1021, bytes, why), Acad::eOk) << why;
  // Every 1.25 of the container made NaN: the record's group, the header variable's.
  for (std::size_t at = 0; (at = bytes.find(std::string("\0\0\0\0\0\0\xf4\x3f", 8), at)) != std::string::npos; ++at)
    std::memcpy(&bytes[at], "\0\0\0\0\0\0\xf8\x7f", 8);
  // The patched bytes are split and joined again, as edited does, so the read sees sections built
  // around the changed bodies.
  std::vector<AcDbDwgContainer::Section> sections;
  ASSERT_TRUE(AcDbDwgContainer::splitSections(bytes, sections, why)) << why;
  AcDbDatabase back(false, true);
  ASSERT_EQ(AcDbDwgContainer::read(&back, AcDbDwgContainer::joinSections(AcDb::kDHL_1021, sections), why), Acad::eOk)
      << why;
  // One warning names the foreign record's group 40; another names what the drawing kept from DXF,
  // the header variable.
  const std::string warned = joined(warningsOf(back));
  EXPECT_NE(warned.find("object ZQFOREIGN ABC: group 40: \"nan\" is not a finite number, read as 0.0"),
            std::string::npos)
      << warned;
  EXPECT_NE(warned.find("what the drawing kept from DXF: item "), std::string::npos) << warned;
  std::string again;
  // Written as DXF again, no value is printed as nan: both were read as 0.0.
  ASSERT_EQ(AcDbDxfText::write(&back, AcDb::kDHL_1021, again, why), Acad::eOk) << why;
  EXPECT_EQ(again.find("nan"), std::string::npos);
}

// A damaged record's or header's message says where the read stopped and what it expected there.
struct MessageCase {
  // One row of the message table: the damage and the fragments the message must hold.
  const char* name;
  std::function<std::string(const Drawing&)> damage;
  // With fails set the fragments are looked for in why, otherwise in the joined warnings.
  std::vector<std::string> parts;  // of the warning, or of why the read fails ("{name}": a handle)
  // Whether the read itself must return an error rather than eOk.
  bool fails;
};
class ContainerMessages : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ContainerMessages, NameTheItemOrTable) {
  const Drawing d = makeDrawing();
  std::string why;
  AcDbDatabase db(false, true);
  // The status is kept, not asserted, so both failing and succeeding reads are checked against the
  // row.
  const Acad::ErrorStatus es = AcDbDwgContainer::read(&db, GetParam().damage(d), why);
  // A failed read has its reason in why; a read that goes on has its message among the warnings.
  const std::string said = GetParam().fails ? why : joined(warningsOf(db));
  // The read must fail exactly when the row says so.
  EXPECT_EQ(es != Acad::eOk, GetParam().fails) << why;
  for (const std::string& part : GetParam().parts) EXPECT_NE(said.find(d.text(part)), std::string::npos) << said;
}

// The entity's tape changed at its point item (its position).
std::function<std::string(const Drawing&)> entityPoint(std::function<void(std::vector<AcDbDwgItem>&, std::size_t)> f) {
  // Finds the entity's point item by its z of 4 and passes the tape and that index to f; if no
  // item matches, f is not called and the tape is written back unchanged.
  return [f](const Drawing& d) {
    return edited(d.bytes, d.handles.at("ent"), [&](std::vector<AcDbDwgItem>& items) {
      for (std::size_t k = 0; k < items.size(); ++k)
        if (items[k].tag == Tag::kPoint3d && items[k].v[2] == 4) return f(items, k);
    });
  };
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContainerMessages,
    ::testing::Values(
        MessageCase{"CutShort",
                    entityPoint([](auto& items, std::size_t k) { items.resize(k); }),
                    {"object ZqTestEntity {ent}: eEndOfFile: its read stopped at item ",
                     ": read of a point3d past the end of the tape, kept as read"},
                    false},
        MessageCase{"ItemOfAnotherClass",
                    entityPoint([](auto& items, std::size_t k) { items[k].tag = Tag::kDouble; }),
                    {"object ZqTestEntity {ent}: eFilerError: its read stopped at item ",
                     ": read as point3d, written as double, kept as read"},
                    false},
        MessageCase{"ItemsLeftOver",
                    entityPoint([](auto& items, std::size_t) { items.push_back(items.back()); }),
                    {"object ZqTestEntity {ent}: its class read ", " items, the rest left unread, kept as read"},
                    false},
        MessageCase{"LayerTableRootNamingARecord",
                    [](const Drawing& d) {
                      // The header's layer table slot is set to the layer record's handle, an
                      // object of the wrong class, which fails the read.
                      return headerEdited(d.bytes, [&](std::vector<AcDbDwgItem>& items) {
                        items.at(kLayerTableItem).bits = d.handles.at("layer");
                      });
                    },
                    {"the header's layer table {layer} is an object of AcDbLayerTableRecord: the drawing has none"},
                    true},
        MessageCase{"LayerTableRootResolvingToNothing",
                    [](const Drawing& d) {
                      // The slot is set to 0x999, a handle no object has, which also fails the
                      // read.
                      return headerEdited(
                          d.bytes, [](std::vector<AcDbDwgItem>& items) { items.at(kLayerTableItem).bits = 0x999; });
                    },
                    {"the header's layer table 999 resolves to no object: the drawing has none"},
                    true}),
    zqtest::caseNames);

}  // namespace

namespace {

// A fuzz seed (fuzz/corpus/sdwg/): the small drawing with damaged owners, lists, entries and a pointer at once.
struct SeedCase {
  // The name of the seed file, without its folder or extension.
  std::string name;
};
class ReferenceSeeds : public ::testing::TestWithParam<SeedCase> {
 protected:
  // Six damages chained in one container: the Xrecord's owner 0x999, the entity's owner 0, the
  // layer table listing itself, model space listing Pip's entity, the "TelkData" entry 0x998 and
  // the object's pointer 0x997.
  static std::string damaged() {
    const Drawing d = makeDrawing();
    auto h = [&](const char* name) { return d.handles.at(name); };
    std::string bytes = edited(d.bytes, h("xrec"), [](auto& items) { items[0].bits = 0x999; });
    bytes = edited(bytes, h("ent"), [](auto& items) { items[0].bits = 0; });
    // The layer table's entry for "Survey" is replaced by the table's own handle, so the table
    // lists itself and the layer goes missing from its list.
    bytes = edited(bytes, h("layers"), idNaming(Tag::kHardOwnershipId, h("layer"), h("layers")));
    bytes = edited(bytes, h("ms"), idNaming(Tag::kHardOwnershipId, h("ent"), h("pip")));
    bytes = edited(bytes, h("nod"), idNaming(Tag::kHardOwnershipId, h("obj"), 0x998));
    return edited(bytes, h("obj"), idNaming(Tag::kHardPointerId, h("layer"), 0x997));
  }
};

TEST_P(ReferenceSeeds, WriteWhenAsked) {
  // Seeds are written only when regeneration is asked for; otherwise the test is skipped with the
  // hint.
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  // Written in binary mode so the container bytes reach the file unchanged.
  std::ofstream(zqtest::seedPath("sdwg/" + GetParam().name + ".sdwg"), std::ios::binary) << damaged();
}

TEST_P(ReferenceSeeds, ReadMended) {
  registerTestClasses();
  // Reads the committed seed; empty bytes mean it is absent or unreadable, and the test stops.
  const std::string bytes = zqtest::readSeed("sdwg/" + GetParam().name + ".sdwg");
  ASSERT_FALSE(bytes.empty());
  AcDbDatabase db(false, true);
  std::string why;
  ASSERT_EQ(AcDbDwgContainer::read(&db, bytes, why), Acad::eOk) << why;
  // The chained damages yield nine warnings in all; the list is printed when the count differs.
  EXPECT_EQ(warningsOf(db).size(), 9u) << joined(warningsOf(db));
  const auto left = AcDbDrawingReferences::unresolved(&db);
  ASSERT_EQ(left.size(), 1u);
  // Only the object's pointer stays unresolved; the 0x998 dictionary entry is dropped rather than
  // kept.
  EXPECT_EQ(left[0].missing.value(), 0x997u);
}

// A single seed, named by the same case names as the other tables.
INSTANTIATE_TEST_SUITE_P(Layouts, ReferenceSeeds, ::testing::Values(SeedCase{"references_damaged"}), zqtest::caseNames);

}  // namespace
