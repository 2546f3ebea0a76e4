// Whole drawings: the container and DXF text save and read back to the same bytes in every version,
// objects that cannot be read stay proxies that are written back unchanged, and damaged files fail with a
// message naming the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CaseNames.h"
#include "DbTestClasses.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbDictionary.h"
#include "db/AcDbHostHooks.h"
#include "db/AcDbLayerTable.h"
#include "db/AcDbProxy.h"
#include "db/AcDbXrecord.h"
#include "db/files/DrawingFiles.h"
#include "db/files/DwgContainer.h"
#include "win/CodePage.h"

namespace {

// Reads a whole file through AcDbDrawingFiles::readAll. A failed read is recorded as a test
// failure naming the path and the reason, but the bytes are still returned as readAll left them,
// so the comparison that follows runs and fails visibly.
std::string slurp(const std::string& path) {
  std::string bytes, why;
  EXPECT_TRUE(AcDbDrawingFiles::readAll(path, bytes, why)) << path << ": " << why;
  return bytes;
}
// Paths are kept as UTF-8 strings for building and comparing, and are widened only at the database
// calls, which take wide C strings.
std::wstring wide(const std::string& s) { return winstub::utf8ToWide(s); }

// A drawing with one of everything the stand-in files: a custom object and entity, a layer, an Xrecord in
// an extension dictionary, texts outside ASCII and Windows-1252, and an erased object (not saved).
void fill(AcDbDatabase& db) {
  // An ASSERT in this helper returns from fill only, not from the calling test, which then goes on
  // with a partly filled drawing and fails on its own checks.
  AcDbLayerTable* layers = nullptr;
  ASSERT_EQ(db.getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
  // The layer refers to the database's continuous linetype. Its id, surveyId, is later used both
  // as the object's reference and as the entity's layer.
  auto* survey = new AcDbLayerTableRecord;
  survey->setName(L"Survey");
  survey->setLinetypeObjectId(db.continuousLinetype());
  AcDbObjectId surveyId;
  layers->add(surveyId, survey);
  survey->close();
  layers->close();

  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
  // The round-trip test reads each of these back: the value -12 (a negative number), the label
  // compared character for character, and the reference to the layer, which must not come back
  // null.
  auto* obj = new ZqTestObject;
  obj->setValue(-12);
  obj->setLabel(L"Grüße € Ω\tend");
  obj->setRef(surveyId);
  AcDbObjectId objId;
  nod->setAt(L"TelkData", obj, objId);
  // The extension dictionary is created while the object is open for write. Its id is kept so the
  // dictionary can be opened again after the object and the named-objects dictionary are closed.
  obj->createExtensionDictionary();
  AcDbObjectId extId = obj->extensionDictionary();
  obj->close();
  // Added and erased in the same session. After the read-back, SaveReadSaveGivesTheSameBytes
  // checks that no "Gone" entry exists.
  auto* gone = new ZqTestObject;
  AcDbObjectId goneId;
  nod->setAt(L"Gone", gone, goneId);
  gone->erase();
  gone->close();
  nod->close();

  // The Xrecord sits in the object's extension dictionary. The proxy test relies on that
  // dictionary surviving when the object itself can no longer be read.
  AcDbDictionary* ext = nullptr;
  ASSERT_EQ(acdbOpenObject(ext, extId, AcDb::kForWrite), Acad::eOk);
  auto* xrec = new AcDbXrecord;
  // acutBuildList takes pairs of group code and value and ends at 0. Here that is 1000 with a
  // string, 40 with a real and 70 with an integer. The chain is released with acutRelRb once it
  // has been handed to the record.
  resbuf* chain = acutBuildList(1000, L"ZQACGEOM 1 2 3", 40, 0.1, 70, 5, 0);
  xrec->setFromRbChain(*chain);
  acutRelRb(chain);
  AcDbObjectId xid;
  ext->setAt(L"ZQACGEOM", xrec, xid);
  xrec->close();
  ext->close();

  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
  // The position mixes a negative fraction and a very small z. The round-trip test compares them
  // with EXPECT_EQ, not with a tolerance, so reals must be written with enough digits to read back
  // as the same double.
  auto* ent = new ZqTestEntity;
  ms->appendAcDbEntity(ent);
  ent->setPosition(AcGePoint3d(1.5, -2.25, 1e-7));
  ent->setColorIndex(1);
  ent->setLayer(surveyId);
  ent->close();
  ms->close();
  // The damage and layout cases search the DXF text for this elevation as group 40 with the value
  // 3.5 and change it to "3.5z" to make an unreadable number.
  db.setElevation(3.5);
}

// kContainer is the binary container, saved with saveAs, read with readDwgFile and given the
// extension .sdwg. kDxf is DXF text, written with dxfOut and read with dxfIn.
enum class Format { kContainer, kDxf };
struct FileCase {
  Format format;
  AcDb::AcDbDwgVersion version;
};
// A DXF case gives "dxf" followed by the version's integer value, and a container case gives
// "sdwg" followed by it. Each case therefore gets a distinct name.
std::string caseName(const FileCase& c) {
  return std::string(c.format == Format::kDxf ? "dxf" : "sdwg") + std::to_string(static_cast<int>(c.version));
}
// For example, the stem "roundtrip" with a DXF case gives testOutputFolder()/roundtrip_dxfN.dxf,
// where N is the version's value. Every case and stem writes its own file, so no case overwrites
// another's output.
std::string pathFor(const FileCase& c, const std::string& stem) {
  return testOutputFolder() + "/" + stem + "_" + caseName(c) + (c.format == Format::kDxf ? ".dxf" : ".sdwg");
}
// Both formats save in the case's version. The DXF call also passes 16 before the version, as the
// codepage test does.
Acad::ErrorStatus save(AcDbDatabase& db, const FileCase& c, const std::string& path) {
  return c.format == Format::kDxf ? db.dxfOut(wide(path).c_str(), 16, c.version)
                                  : db.saveAs(wide(path).c_str(), c.version);
}
// Neither read is given a version: it comes from the file, and the round-trip test checks it with
// originalFileVersion.
Acad::ErrorStatus load(AcDbDatabase& db, const FileCase& c, const std::string& path) {
  return c.format == Format::kDxf ? db.dxfIn(wide(path).c_str()) : db.readDwgFile(wide(path).c_str());
}

// writeVersion is static on both test classes, and the proxy test raises it and unregisters the
// classes. Resetting both in SetUp and TearDown keeps a test that stops at a failed ASSERT from
// leaving them changed for the cases after it.
class DrawingRoundTrip : public ::testing::TestWithParam<FileCase> {
 protected:
  void SetUp() override {
    registerTestClasses();
    ZqTestObject::writeVersion = ZqTestObject::kKnownVersion;
    ZqTestEntity::writeVersion = ZqTestObject::kKnownVersion;
  }
  void TearDown() override {
    ZqTestObject::writeVersion = ZqTestObject::kKnownVersion;
    ZqTestEntity::writeVersion = ZqTestObject::kKnownVersion;
    registerTestClasses();
  }
};

// Save, read into a fresh database, save again, then compare the two files byte for byte. After
// that, spot-check the contents of the read-back drawing.
TEST_P(DrawingRoundTrip, SaveReadSaveGivesTheSameBytes) {
  const FileCase& c = GetParam();
  std::string first = pathFor(c, "roundtrip"), second = pathFor(c, "roundtrip_again");
  AcDbDatabase db;
  fill(db);
  ASSERT_EQ(save(db, c, first), Acad::eOk) << db.lastFileError();
  // Every read-back in this file uses a new database constructed with (false, true), never the one
  // that saved. Only what the file holds can then reach the second save.
  AcDbDatabase back(false, true);
  ASSERT_EQ(load(back, c, first), Acad::eOk) << back.lastFileError();
  // The version recorded by the read must be the one the case saved in.
  EXPECT_EQ(back.originalFileVersion(), c.version == AcDb::kDHL_1014 ? AcDb::kDHL_1014 : c.version);
  ASSERT_EQ(save(back, c, second), Acad::eOk) << back.lastFileError();
  // Equal bytes mean every field, handle and record order written the first time is reproduced by
  // the read. A field that read back as a default would change the second file.
  EXPECT_EQ(slurp(first), slurp(second));

  AcDbDictionary* nod = nullptr;
  ASSERT_EQ(back.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
  AcDbObjectId objId;
  // The entry was stored as "TelkData" and is looked up here as "TELKDATA", so this lookup expects
  // a case-insensitive key match after the read.
  ASSERT_EQ(nod->getAt(L"TELKDATA", objId), Acad::eOk);
  ZqTestObject* obj = nullptr;
  ASSERT_EQ(acdbOpenObject(obj, objId, AcDb::kForRead), Acad::eOk);
  EXPECT_FALSE(nod->has(L"Gone")) << "erased objects are not saved";
  nod->close();
  // ASSERT, not EXPECT: if the class is wrong, the ZqTestObject accessors below would be called on
  // an object of another class.
  ASSERT_EQ(obj->isA(), ZqTestObject::desc());
  EXPECT_EQ(obj->value(), -12);
  EXPECT_EQ(obj->label(), L"Grüße € Ω\tend");
  EXPECT_FALSE(obj->ref().isNull());
  EXPECT_FALSE(obj->extensionDictionary().isNull());
  obj->close();
  AcDbBlockTableRecord* ms = nullptr;
  ASSERT_EQ(acdbOpenObject(ms, back.modelSpaceId(), AcDb::kForRead), Acad::eOk);
  // Only the ZqTestEntity was appended to model space, so exactly one entity must come back.
  ASSERT_EQ(ms->entityIds().size(), 1u);
  ZqTestEntity* ent = nullptr;
  ASSERT_EQ(acdbOpenObject(ent, ms->entityIds()[0], AcDb::kForRead), Acad::eOk);
  // Exact equality for -2.25 and 1e-7. The second value has no short decimal form, so this fails
  // if the writer rounds it.
  EXPECT_EQ(ent->position().y, -2.25);
  EXPECT_EQ(ent->position().z, 1e-7);
  EXPECT_EQ(ent->colorIndex(), 1);
  ent->close();
  ms->close();
  EXPECT_EQ(back.elevation(), 3.5);
}

// Two passes. In the first, the classes stay registered, but the objects are written in a version
// one above the one they know how to read. In the second, the classes are also unregistered before
// the read. Either way the object must come back as a proxy and be written back unchanged.
TEST_P(DrawingRoundTrip, NewerVersionsAndUnknownClassesStayProxiesByteForByte) {
  const FileCase& c = GetParam();
  for (bool unknownClass : {false, true}) {
    std::string stem = unknownClass ? "proxy_unknown" : "proxy_newer";
    std::string first = pathFor(c, stem), second = pathFor(c, stem + "_again");
    {
      AcDbDatabase db;
      fill(db);
      // The raised version applies only to this save. It is reset before the block ends, so later
      // reads and writes in this pass use the known version.
      ZqTestObject::writeVersion = ZqTestObject::kKnownVersion + 1;
      ZqTestEntity::writeVersion = ZqTestObject::kKnownVersion + 1;
      ASSERT_EQ(save(db, c, first), Acad::eOk) << db.lastFileError();
      ZqTestObject::writeVersion = ZqTestObject::kKnownVersion;
      ZqTestEntity::writeVersion = ZqTestObject::kKnownVersion;
    }
    // The classes are unregistered only after the save, so the file holds records of a registered
    // class that the reader no longer knows.
    if (unknownClass) unregisterTestClasses();
    AcDbDatabase back(false, true);
    ASSERT_EQ(load(back, c, first), Acad::eOk) << back.lastFileError();
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(back.getNamedObjectsDictionary(nod, AcDb::kForRead), Acad::eOk);
    AcDbObject* obj = nullptr;
    ASSERT_EQ(nod->getAt(L"TelkData", obj, AcDb::kForRead), Acad::eOk);
    nod->close();
    EXPECT_TRUE(obj->isAProxy());
    // ASSERT before the dereference below: info->className must hold the class name the file gave,
    // even when that class is not registered.
    ASSERT_NE(acdbProxyData(obj), nullptr);
    EXPECT_EQ(acdbProxyData(obj)->info->className, L"ZqTestObject");
    EXPECT_FALSE(obj->extensionDictionary().isNull()) << "the proxy keeps its common part";
    obj->close();
    // A proxy saves its data as it was read, in the same version, so the second file must equal
    // the first.
    ASSERT_EQ(save(back, c, second), Acad::eOk) << back.lastFileError();
    EXPECT_EQ(slurp(first), slurp(second));
    // The classes are registered again for the next pass. TearDown does the same if an ASSERT ends
    // the test early.
    registerTestClasses();
  }
}

// Eight cases: each of the four versions in both formats, named through zqtest::caseNames.
INSTANTIATE_TEST_SUITE_P(
    EveryVersion, DrawingRoundTrip,
    ::testing::Values(FileCase{Format::kContainer, AcDb::kDHL_1014}, FileCase{Format::kContainer, AcDb::kDHL_1015},
                      FileCase{Format::kContainer, AcDb::kDHL_1800}, FileCase{Format::kContainer, AcDb::kDHL_1021},
                      FileCase{Format::kDxf, AcDb::kDHL_1014}, FileCase{Format::kDxf, AcDb::kDHL_1015},
                      FileCase{Format::kDxf, AcDb::kDHL_1800}, FileCase{Format::kDxf, AcDb::kDHL_1021}),
    zqtest::caseNames);

// Writes the same drawing twice. The old version writes Windows-1252 text: the label's letters
// that this code page holds appear as single bytes, while Ω and the tab appear as \U+ escapes with
// four hex digits, and the header names ANSI_1252. The newer version keeps the text as UTF-8 and
// escapes only the tab.
TEST(DrawingFiles, OldDxfIsWindows1252WithEscapes) {
  registerTestClasses();
  AcDbDatabase db;
  fill(db);
  std::string path = testOutputFolder() + "/codepage_r14.dxf";
  ASSERT_EQ(db.dxfOut(wide(path).c_str(), 16, AcDb::kDHL_1014), Acad::eOk);
  std::string text = slurp(path);
  // The literal is split because a hex escape takes every hex digit after it. Without the split,
  // the 'e' after \xDF would join the escape instead of staying a letter.
  EXPECT_NE(text.find("Gr\xFC\xDF"
                      "e \x80 \\U+03A9\\U+0009end"),
            std::string::npos);
  EXPECT_NE(text.find("ANSI_1252"), std::string::npos);
  std::string newer = testOutputFolder() + "/codepage_2007.dxf";
  ASSERT_EQ(db.dxfOut(wide(newer).c_str(), 16, AcDb::kDHL_1021), Acad::eOk);
  EXPECT_NE(slurp(newer).find("Grüße € Ω\\U+0009end"), std::string::npos);
}

// One damage per case: a function from a good file's bytes to damaged ones, and a piece of text
// the error message must contain.
struct DamageCase {
  const char* name;
  Format format;
  std::function<std::string(std::string)> damage;  // of a good file's bytes
  const char* reason;                              // part of the message
};

class DamagedFiles : public ::testing::TestWithParam<DamageCase> {};

// Writes a good file in the newest version, damages its bytes into a second file and reads that
// file. The read must fail with a message holding both the file's path and the case's reason, and
// must leave no objects in the database.
TEST_P(DamagedFiles, FailWithAMessageNamingTheFile) {
  registerTestClasses();
  const DamageCase& c = GetParam();
  FileCase fc{c.format, AcDb::kDHL_1021};
  std::string good = pathFor(fc, std::string("good_") + c.name);
  AcDbDatabase db;
  fill(db);
  ASSERT_EQ(save(db, fc, good), Acad::eOk);
  // The damaged DXF file does not end in ".dxf", like the other damaged and laid-out inputs here.
  // The damaged container keeps ".sdwg".
  std::string bad = testOutputFolder() + "/damaged_" + c.name + (c.format == Format::kDxf ? ".dxf.bad" : ".sdwg");
  {
    std::ofstream out(bad, std::ios::binary | std::ios::trunc);
    std::string bytes = c.damage(slurp(good));
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  AcDbDatabase back(false, true);
  EXPECT_NE(load(back, fc, bad), Acad::eOk);
  EXPECT_NE(back.lastFileError().find(bad), std::string::npos) << back.lastFileError();
  EXPECT_NE(back.lastFileError().find(c.reason), std::string::npos) << back.lastFileError();
  // stubsInHandleOrder being empty shows that no object read before the damage stays in the
  // database.
  EXPECT_TRUE(back.stubsInHandleOrder().empty()) << "a failed read leaves nothing behind";
}

// Replaces only the first match. If there is no match, the text comes back unchanged, so the read
// succeeds and the damage test fails on its status check.
std::string replaceFirst(std::string s, const std::string& from, const std::string& to) {
  std::size_t at = s.find(from);
  if (at != std::string::npos) s.replace(at, from.size(), to);
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedFiles,
    ::testing::Values(
        DamageCase{"sdwg_magic", Format::kContainer,
                   [](std::string s) {
                     // The first byte is changed, which breaks the container's magic. The
                     // empty-file case below expects the same "wrong magic" reason, not
                     // "truncated".
                     s[0] = 'X';
                     return s;
                   },
                   "wrong magic"},
        DamageCase{"sdwg_truncated", Format::kContainer, [](std::string s) { return s.substr(0, s.size() / 2); },
                   "truncated"},
        DamageCase{"sdwg_flipped", Format::kContainer,
                   [](std::string s) {
                     // XOR with the nonzero 0x5a always changes the byte, so the checksum can no
                     // longer match.
                     s[s.size() / 2] ^= 0x5a;
                     return s;
                   },
                   "checksum"},
        DamageCase{"sdwg_version", Format::kContainer,
                   [](std::string s) {
                     // The byte at offset 8, inside the 16-byte start, is set to 99. The case
                     // expects this to be reported as an unknown drawing version.
                     s[8] = 99;
                     return s;
                   },
                   "unknown drawing version"},
        DamageCase{"sdwg_empty", Format::kContainer, [](std::string) { return std::string(); }, "wrong magic"},
        DamageCase{"dxf_truncated", Format::kDxf, [](std::string s) { return s.substr(0, s.size() / 2); }, "truncated"},
        DamageCase{"dxf_version", Format::kDxf, [](std::string s) { return replaceFirst(s, "AC1021", "AC1099"); },
                   "unknown version"},
        DamageCase{"dxf_code", Format::kDxf,
                   [](std::string s) { return replaceFirst(s, "\n  2\nHEADER", "\nxx\nHEADER"); }, "not a group code"},
        DamageCase{"dxf_number", Format::kDxf,
                   [](std::string s) { return replaceFirst(s, "\n 40\n3.5", "\n 40\n3.5z"); }, "not a number"},
        DamageCase{"dxf_no_tables", Format::kDxf,
                   [](std::string s) { return replaceFirst(s, "TABLE\n  2\nLAYER", "TABLE\n  2\nVPORT"); },
                   "table is missing"}),
    zqtest::caseNames);

// The message a damaged DXF file reads with (after "PATH: " and maybe its line): bytes of the file outside
// 0x20-0x7E show as \xNN, and a file cut anywhere reads as cut.
struct DxfMessageCase {
  const char* name;
  std::function<std::string(std::string)> damage;
  const char* message;
};

class DxfMessages : public ::testing::TestWithParam<DxfMessageCase> {};

// Uses an empty drawing written in dxfOut's default version, so the line numbers in the expected
// messages come from that file's fixed opening lines.
TEST_P(DxfMessages, DamagedDxfReadsWithItsMessage) {
  const DxfMessageCase& c = GetParam();
  std::string good = testOutputFolder() + "/message_good_" + c.name + ".dxf";
  std::string bad = testOutputFolder() + "/message_" + c.name + ".dxf.bad";
  {
    AcDbDatabase db;
    ASSERT_EQ(db.dxfOut(wide(good).c_str()), Acad::eOk);
  }
  // The unnamed stream is closed at the end of the statement, so the file is complete before dxfIn
  // reads it.
  std::ofstream(bad, std::ios::binary | std::ios::trunc) << c.damage(slurp(good));
  AcDbDatabase back(false, true);
  EXPECT_EQ(back.dxfIn(wide(bad).c_str()), Acad::eBadDxfSequence);
  const std::string& got = back.lastFileError();
  // rfind with position 0 can only match at the start, so a result of 0 means got starts with the
  // path followed by ": ".
  EXPECT_EQ(got.rfind(bad + ": ", 0), 0u) << got;
  EXPECT_TRUE(got.ends_with(c.message)) << got;
}

// Keeps the text up to and including the last occurrence of last. For example, "ENDTA" cuts inside
// the file's last ENDTAB word.
std::string cutAfter(const std::string& s, const std::string& last) { return s.substr(0, s.rfind(last) + last.size()); }
// s with records put at the end of its last section.
std::string beforeTheEnd(const std::string& s, const std::string& records) {
  return replaceFirst(s, "  0\nENDSEC\n  0\nEOF", records + "  0\nENDSEC\n  0\nEOF");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DxfMessages,
    ::testing::Values(
        DxfMessageCase{"CutInAWord", [](std::string s) { return cutAfter(s, "ENDTA"); },
                       "truncated: the file ends before its 0 EOF group"},
        DxfMessageCase{"CutAfterALine", [](std::string s) { return cutAfter(s, "ENDSEC\n"); },
                       "truncated: the file ends before its 0 EOF group"},
        DxfMessageCase{"Empty", [](std::string) { return std::string(); },
                       "truncated: the file ends before its 0 EOF group"},
        DxfMessageCase{"CutInACode", [](std::string s) { return cutAfter(s, "ENDSEC\n "); },
                       ": truncated in a group code"},
        DxfMessageCase{"ControlBytesInACode",
                       [](std::string s) { return replaceFirst(s, "\n  2\nHEADER", "\nx\x01\xFF\t\nHEADER"); },
                       "line 3: \"x\\x01\\xFF\\x09\" is not a group code"},
        DxfMessageCase{"LongCodeCutAt40Bytes",
                       [](std::string s) {
                         // 39 'A's and the escape byte make 40 bytes. The expected message shows
                         // exactly these, with the escape byte as \x1B, and drops the "BBBB" after
                         // them.
                         return replaceFirst(s, "\n  2\nHEADER", "\n" + std::string(39, 'A') + "\x1b" + "BBBB\nHEADER");
                       },
                       "line 3: \"AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\x1B\" is not a group code"},
        DxfMessageCase{"ControlByteInTheVersion",
                       [](std::string s) {
                         return replaceFirst(s, "AC1021",
                                             "AC\x07"
                                             "021");
                       },
                       "line 7: unknown version \"AC\\x07021\" (read: AC1009, AC1014, AC1015, AC1018, AC1021, AC1024, "
                       "AC1027, AC1032)"},
        DxfMessageCase{"ControlByteInARecordName",
                       [](std::string s) {
                         // A record whose name holds a control byte is reported with that byte
                         // escaped, and as having no handle.
                         return replaceFirst(s, "  0\nENDSEC\n  0\nEOF", "  0\nX\x1bY\n  0\nENDSEC\n  0\nEOF");
                       },
                       ": X\\x1BY record without a handle"},
        // A handle given twice is named at its second record, unless other damage comes before it.
        DxfMessageCase{"AHandleTwice", [](std::string s) { return beforeTheEnd(s, "  0\nXRECORD\n  5\n5\n"); },
                       ": handle 5 appears twice"},
        DxfMessageCase{"AHandleTwiceBeforeOtherDamage",
                       [](std::string s) { return beforeTheEnd(s, "  0\nXRECORD\n  5\n5\n  0\nBLOCK\n  5\n99\n"); },
                       ": handle 5 appears twice"},
        DxfMessageCase{"OtherDamageBeforeAHandleTwice",
                       [](std::string s) { return beforeTheEnd(s, "  0\nBLOCK\n  5\n99\n  0\nXRECORD\n  5\n5\n"); },
                       ": BLOCK outside BLOCKS"}),
    [](const ::testing::TestParamInfo<DxfMessageCase>& info) { return info.param.name; });

// Line ends and lines as other writers lay them out read as the file's own: CR LF, a byte-order mark, no
// line end after EOF, and comments long enough that lines start anywhere in the reader's 64-byte blocks.
// Each reads to the drawing that writes what the plain file reads to (a comment it opens with written back at
// the top), and a damaged number is named at the same line (after the comment's lines).
struct LineLayoutCase {
  const char* name;
  std::function<std::string(std::string)> layout;
  // Every line the layout puts before the file's own adds this many to the line numbers in
  // messages.
  int linesBefore;  // lines the layout puts before the file's own
};
class DxfLineLayouts : public ::testing::TestWithParam<LineLayoutCase> {
 protected:
  // The drawing is filled with the test classes, so they must be registered before it is written
  // and read.
  void SetUp() override { registerTestClasses(); }
};

// Every LF becomes CR LF, including the one after the final EOF.
std::string withCrLf(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return out;
}
// Prepends a 999 comment group: two lines, the code and a line of length 'c's. With length 59, the
// two lines take 4 + 59 + 1 = 64 bytes, so the file's own first line starts exactly at byte 64.
// With 300, they take 305 bytes, and the file's own text starts 49 bytes into a block.
std::string commentedBy(const std::string& s, std::size_t length) {
  return "999\n" + std::string(length, 'c') + "\n" + s;
}

TEST_P(DxfLineLayouts, ReadAsThePlainFile) {
  const LineLayoutCase& c = GetParam();
  const std::string plain = testOutputFolder() + "/layout_plain_" + c.name + ".dxf";
  // Not ".dxf": the laid-out and damaged inputs are other writers' files, not ours for the DXF audit.
  const std::string laid = testOutputFolder() + "/layout_" + c.name + ".dxf.in";
  {
    AcDbDatabase db;
    fill(db);
    ASSERT_EQ(db.dxfOut(wide(plain).c_str()), Acad::eOk);
  }
  const std::string bytes = slurp(plain);
  // Writes text to the input file, reads it into a fresh database and writes DXF again to out,
  // then returns those bytes. EXPECTs inside the lambda report a failure without ending the test.
  auto readAndWrite = [&](const std::string& text, const std::string& out) {
    std::ofstream(laid, std::ios::binary | std::ios::trunc) << text;
    AcDbDatabase db(false, true);
    EXPECT_EQ(db.dxfIn(wide(laid).c_str()), Acad::eOk) << db.lastFileError();
    EXPECT_EQ(db.dxfOut(wide(out).c_str()), Acad::eOk);
    return slurp(out);
  };
  // The comment lines a file opens with are written back at the top.
  const std::string laidOut = c.layout(bytes);
  // opening becomes the byte offset just past the first linesBefore lines. For ShortComment,
  // "999\nc\n" gives 6. With 0 lines, nothing is prefixed.
  std::size_t opening = 0;
  for (int k = 0; k < c.linesBefore; ++k) opening = laidOut.find('\n', opening) + 1;
  // The laid-out file's output must be its comment lines followed by exactly what the plain file
  // writes back. CR LF, the mark and the missing last line end must therefore leave no trace in
  // the output.
  EXPECT_EQ(readAndWrite(laidOut, laid + ".out"), laidOut.substr(0, opening) + readAndWrite(bytes, plain + ".out"));

  // The elevation's number damaged: named at its line, counted in the file as laid out.
  const std::string damaged = replaceFirst(bytes, "\n 40\n3.5\n", "\n 40\n3.5z\n");
  // Stops the test if the elevation's text was not found, because the line count below would then
  // search for a "3.5z" that is not there.
  ASSERT_NE(damaged, bytes);
  const std::size_t line = static_cast<std::size_t>(std::count(
                               damaged.begin(), damaged.begin() + static_cast<long>(damaged.find("3.5z")), '\n')) +
                           1;
  std::ofstream(laid, std::ios::binary | std::ios::trunc) << c.layout(damaged);
  AcDbDatabase db(false, true);
  EXPECT_EQ(db.dxfIn(wide(laid).c_str()), Acad::eBadDxfSequence);
  // The whole message is compared: the laid-out file's path, its line, and the group it failed in.
  EXPECT_EQ(db.lastFileError(), laid + ": line " + std::to_string(line + static_cast<std::size_t>(c.linesBefore)) +
                                    ": group 40: not a number");
}

INSTANTIATE_TEST_SUITE_P(
    Table, DxfLineLayouts,
    ::testing::Values(LineLayoutCase{"CrLf", withCrLf, 0},
                      LineLayoutCase{"ByteOrderMark", [](std::string s) { return "\xEF\xBB\xBF" + s; }, 0},
                      LineLayoutCase{"NoLineEndAfterEof", [](std::string s) { return s.substr(0, s.size() - 1); }, 0},
                      LineLayoutCase{"CrLfMarkAndNoLastLineEnd",
                                     [](std::string s) {
                                       // Drops the last two bytes, the CR LF after EOF, from the
                                       // CR LF text with the mark in front.
                                       std::string t = "\xEF\xBB\xBF" + withCrLf(s);
                                       return t.substr(0, t.size() - 2);
                                     },
                                     0},
                      LineLayoutCase{"ShortComment", [](std::string s) { return commentedBy(s, 1); }, 2},
                      LineLayoutCase{"CommentOfABlock", [](std::string s) { return commentedBy(s, 59); }, 2},
                      LineLayoutCase{"CommentOfBlocks", [](std::string s) { return commentedBy(s, 300); }, 2}),
    zqtest::caseNames);

// The container's sections as written: each one's whole bytes (tag, length, body) by tag, after the
// 16 bytes of the start and before the checksum and end marker.
struct Sections {
  std::string start, end;
  std::vector<std::pair<std::string, std::string>> list;
  // Returns the first section with that tag. A missing tag gives an empty string, which simply
  // drops out when sections are joined.
  std::string section(const std::string& tag) const {
    for (const auto& [t, bytes] : list)
      if (t == tag) return bytes;
    return {};
  }
};
// Each section is a 4-byte tag, then a varint length, then that many body bytes. getVarint
// advances at past the length, and pos moves to the end of the body. The limit of size minus 8
// keeps the length parse out of the end bytes.
Sections splitSections(const std::string& bytes) {
  Sections s{bytes.substr(0, 16), bytes.substr(bytes.size() - 8), {}};
  const auto* data = reinterpret_cast<const Adesk::UInt8*>(bytes.data());
  std::size_t pos = 16;
  while (pos < bytes.size() - 8) {
    std::size_t at = pos + 4;
    Adesk::UInt64 len = 0;
    EXPECT_TRUE(AcDbTapeBytes::getVarint(data, bytes.size() - 8, at, len));
    s.list.emplace_back(bytes.substr(pos, 4), bytes.substr(pos, at - pos + len));
    pos = at + len;
  }
  return s;
}
// Builds a section from any tag and body: the tag, the body's size as a varint, then the body. The
// tag is not checked, so lowercase tags and tags of control bytes can be written too.
std::string extraSection(const std::string& tag, const std::string& body) {
  std::string s = tag;
  AcDbTapeBytes::putVarint(s, body.size());
  return s + body;
}

// Section OBJS rebuilt from its objects' records (handle, class index, length and tape), rearranged.
std::string objectsRearranged(const Sections& s, const std::function<void(std::vector<std::string>&)>& change) {
  const std::string objs = s.section("OBJS");
  const auto* data = reinterpret_cast<const Adesk::UInt8*>(objs.data());
  std::size_t at = 4;
  Adesk::UInt64 len = 0, n = 0, v = 0;
  EXPECT_TRUE(AcDbTapeBytes::getVarint(data, objs.size(), at, len));
  EXPECT_TRUE(AcDbTapeBytes::getVarint(data, objs.size(), at, n));
  std::vector<std::string> records;
  for (Adesk::UInt64 k = 0; k < n; ++k) {
    const std::size_t from = at;
    EXPECT_TRUE(AcDbTapeBytes::getVarint(data, objs.size(), at, v));    // handle
    EXPECT_TRUE(AcDbTapeBytes::getVarint(data, objs.size(), at, v));    // class index
    EXPECT_TRUE(AcDbTapeBytes::getVarint(data, objs.size(), at, len));  // tape length
    at += len;
    records.push_back(objs.substr(from, at - from));
  }
  change(records);
  std::string body;
  AcDbTapeBytes::putVarint(body, records.size());
  for (const std::string& r : records) body += r;
  return extraSection("OBJS", body);
}

// The section with its count (its body's first varint) replaced by n.
std::string countReplaced(const std::string& section, Adesk::UInt64 n) {
  const auto* data = reinterpret_cast<const Adesk::UInt8*>(section.data());
  std::size_t at = 4;
  Adesk::UInt64 len = 0, old = 0;
  EXPECT_TRUE(AcDbTapeBytes::getVarint(data, section.size(), at, len));
  EXPECT_TRUE(AcDbTapeBytes::getVarint(data, section.size(), at, old));
  std::string body;
  AcDbTapeBytes::putVarint(body, n);
  return extraSection(section.substr(0, 4), body + section.substr(at));
}
// What the bytes after a section's count hold.
std::size_t afterCount(const std::string& section) {
  const auto* data = reinterpret_cast<const Adesk::UInt8*>(section.data());
  std::size_t at = 4;
  Adesk::UInt64 v = 0;
  EXPECT_TRUE(AcDbTapeBytes::getVarint(data, section.size(), at, v));
  EXPECT_TRUE(AcDbTapeBytes::getVarint(data, section.size(), at, v));
  return section.size() - at;
}

struct SectionCase {
  const char* name;
  std::function<std::string(const Sections&)> body;  // the sections between start and end
  // A null reason marks a case that must read like the good file and write back to the same bytes.
  const char* reason;                                // part of the message; null: reads as the original
};
class ContainerSections : public ::testing::TestWithParam<SectionCase> {};

// Writes the container in memory, splits it into exactly three sections (HEAD, CLAS, OBJS) and
// rebuilds the part between start and end in the case's own way. The start and end are kept, then
// the result is read.
TEST_P(ContainerSections, UnknownSectionsAreSkippedAndRequiredOnesChecked) {
  registerTestClasses();
  AcDbDatabase db;
  fill(db);
  std::string good, why;
  ASSERT_EQ(AcDbDwgContainer::write(&db, AcDb::kDHL_1021, good, why), Acad::eOk) << why;
  const Sections s = splitSections(good);
  ASSERT_EQ(s.list.size(), 3u);
  const std::string bytes = s.start + GetParam().body(s) + s.end;
  AcDbDatabase back(false, true);
  const Acad::ErrorStatus es = AcDbDwgContainer::read(&back, bytes, why, false);
  if (GetParam().reason == nullptr) {
    ASSERT_EQ(es, Acad::eOk) << why;
    std::string again;
    ASSERT_EQ(AcDbDwgContainer::write(&back, AcDb::kDHL_1021, again, why), Acad::eOk) << why;
    // Unknown sections are not written back and the object order is restored, so the written bytes
    // must equal the good file.
    EXPECT_EQ(again, good) << "the skipped sections are all that differs";
  } else {
    EXPECT_NE(es, Acad::eOk);
    EXPECT_NE(why.find(GetParam().reason), std::string::npos) << why;
    EXPECT_TRUE(back.stubsInHandleOrder().empty());
    // For the two count cases, name[0] being 'o' picks OBJS (the object case) and anything else
    // picks CLAS. The message must end with that section's byte count after its count.
    if (const std::string name = GetParam().name; name.ends_with("_count_beyond_its_section")) {
      EXPECT_TRUE(why.ends_with(std::to_string(afterCount(s.section(name[0] == 'o' ? "OBJS" : "CLAS"))) + " bytes"))
          << why;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContainerSections,
    ::testing::Values(
        SectionCase{"unknown_first",
                    [](const Sections& s) {
                      return extraSection("XTRA", "abc") + s.section("HEAD") + s.section("CLAS") + s.section("OBJS");
                    },
                    nullptr},
        SectionCase{"unknown_between_and_last",
                    [](const Sections& s) {
                      return s.section("HEAD") + extraSection("head", "") + s.section("CLAS") + s.section("OBJS") +
                             extraSection("\x01\x02\x03\x04", std::string(300, 'z'));
                    },
                    nullptr},
        SectionCase{"no_classes", [](const Sections& s) { return s.section("HEAD") + s.section("OBJS"); },
                    "section OBJS out of place"},
        SectionCase{"objects_before_classes",
                    [](const Sections& s) { return s.section("HEAD") + s.section("OBJS") + s.section("CLAS"); },
                    "section OBJS out of place"},
        SectionCase{"header_twice",
                    [](const Sections& s) {
                      return s.section("HEAD") + s.section("HEAD") + s.section("CLAS") + s.section("OBJS");
                    },
                    "section HEAD out of place"},
        SectionCase{"no_objects", [](const Sections& s) { return s.section("HEAD") + s.section("CLAS"); },
                    "a required section is missing"},
        // A damaged count says what is wrong (the message names the bytes the section holds after it: checked below).
        SectionCase{"object_count_beyond_its_section",
                    [](const Sections& s) {
                      // 4294967295 is 2^32 - 1, far beyond what the section's bytes can hold.
                      return s.section("HEAD") + s.section("CLAS") + countReplaced(s.section("OBJS"), 4294967295u);
                    },
                    "damaged object table: object count 4294967295 beyond the section's "},
        SectionCase{"class_count_beyond_its_section",
                    [](const Sections& s) {
                      return s.section("HEAD") + countReplaced(s.section("CLAS"), 1000000) + s.section("OBJS");
                    },
                    "damaged class table: class count 1000000 beyond the section's "},
        SectionCase{"unknown_runs_past_the_end",
                    [](const Sections& s) {
                      // A tag followed by length bytes whose value runs beyond the file's end.
                      return s.section("HEAD") + s.section("CLAS") + s.section("OBJS") + "XTRA" +
                             std::string("\xff\xff\x03", 3);
                    },
                    "section XTRA runs past the end"},
        SectionCase{"classes_with_a_byte_left",
                    [](const Sections& s) {
                      // The length covers an extra zero byte after the class table's real content,
                      // so reading the table leaves one byte over.
                      std::string clas = s.section("CLAS");
                      const auto* data = reinterpret_cast<const Adesk::UInt8*>(clas.data());
                      std::size_t at = 4;
                      Adesk::UInt64 len = 0;
                      AcDbTapeBytes::getVarint(data, clas.size(), at, len);
                      return s.section("HEAD") + extraSection("CLAS", clas.substr(at) + '\0') + s.section("OBJS");
                    },
                    "bytes left in section CLAS"},
        SectionCase{"objects_out_of_handle_order",
                    [](const Sections& s) {
                      // Reversed records still read. Writing them back puts them in handle order
                      // again, so the output equals the good file.
                      return s.section("HEAD") + s.section("CLAS") +
                             objectsRearranged(s,
                                               [](std::vector<std::string>& r) { std::reverse(r.begin(), r.end()); });
                    },
                    nullptr},
        SectionCase{"a_handle_twice_in_order",
                    [](const Sections& s) {
                      // Repeats the second record right after itself.
                      return s.section("HEAD") + s.section("CLAS") +
                             objectsRearranged(s, [](std::vector<std::string>& r) { r.insert(r.begin() + 1, r[1]); });
                    },
                    "appears twice"},
        SectionCase{"a_handle_twice_out_of_order",
                    [](const Sections& s) {
                      // The repeated handle is not next to its first record and the order is
                      // broken too, but the repeat must still be found.
                      return s.section("HEAD") + s.section("CLAS") +
                             objectsRearranged(s, [](std::vector<std::string>& r) {
                               std::swap(r[0], r[2]);
                               r.push_back(r[1]);
                             });
                    },
                    "appears twice"}),
    zqtest::caseNames);

// A missing file gives eFileNotFound and a message with "no such file". A save in a version that
// is only read fails with eInvalidInput and leaves the existing file's bytes as they were. dxfOut
// into a folder that does not exist creates nothing. Afterwards, no name in the output folder may
// hold ".tmp".
TEST(DrawingFiles, MissingFilesAndFailedSavesTouchNothing) {
  AcDbDatabase db;
  std::string missing = testOutputFolder() + "/no_such_drawing.sdwg";
  EXPECT_EQ(db.readDwgFile(wide(missing).c_str()), Acad::eFileNotFound);
  EXPECT_NE(db.lastFileError().find("no such file"), std::string::npos);

  std::string existing = testOutputFolder() + "/kept.sdwg";
  ASSERT_EQ(db.saveAs(wide(existing).c_str()), Acad::eOk);
  std::string before = slurp(existing);
  EXPECT_EQ(db.saveAs(wide(existing).c_str(), AcDb::kDHL_1500), Acad::eInvalidInput) << "22 is read, never saved";
  EXPECT_EQ(slurp(existing), before);
  std::string nowhere = testOutputFolder() + "/no/such/folder/x.dxf";
  EXPECT_EQ(db.dxfOut(wide(nowhere).c_str()), Acad::eFileAccessErr);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
  for (const auto& entry : std::filesystem::directory_iterator(testOutputFolder()))
    EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

// writeAtomically, each test in a folder of its own (the folder scan above must not see a temporary file).
class AtomicWrite : public ::testing::Test {
 protected:
  // The folder is named after the test, and is removed and created again, so files left by an
  // earlier run never show in entries().
  void SetUp() override {
    dir_ = testOutputFolder() + "/atomic_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  // atomicWriteFaults is shared state assigned through a reference, so each test resets it to keep
  // its faults from reaching later tests.
  void TearDown() override { AcDbDrawingFiles::atomicWriteFaults() = {}; }
  std::string put(const std::string& name, const std::string& bytes) {
    std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
  }
  // Sorted, so comparisons do not depend on the order in which the directory lists files.
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Only the permission bits, so 0640 compares as 0640 whatever the file's type.
  static unsigned modeOf(const std::string& path) {
    return static_cast<unsigned>(std::filesystem::status(path).permissions() & std::filesystem::perms::mask);
  }
  std::string dir_;
};

// The chain runs from absolute to sub/relative to ../real.dxf. The relative link resolves from
// sub, so the write must land in real.dxf, keep its 0640 mode, keep both links as links, and add
// no file.
TEST_F(AtomicWrite, SymlinkChainReplacesTheFileItEndsAtKeepingItsMode) {
  std::string real = put("real.dxf", "old");
  std::filesystem::permissions(real, std::filesystem::perms(0640));
  std::filesystem::create_directories(dir_ + "/sub");
  std::filesystem::create_symlink("../real.dxf", dir_ + "/sub/relative");  // relative to the link's folder
  std::filesystem::create_symlink(dir_ + "/sub/relative", dir_ + "/absolute");
  std::string why;
  ASSERT_TRUE(AcDbDrawingFiles::writeAtomically(dir_ + "/absolute", "new", why)) << why;
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/absolute"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/sub/relative"));
  EXPECT_EQ(slurp(real), "new");
  EXPECT_EQ(modeOf(real), 0640u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"absolute", "real.dxf", "sub"}));

  std::string odd = put("odd.sdwg", "old");  // bits a umask would strip are kept too
  std::filesystem::permissions(odd, std::filesystem::perms(0767));
  ASSERT_TRUE(AcDbDrawingFiles::writeAtomically(odd, "new", why)) << why;
  EXPECT_EQ(modeOf(odd), 0767u);

  // A save through the link, as every save goes.
  AcDbDatabase db;
  // dxfOut writes through the same link and must also replace real.dxf. The first bytes of that
  // file are the DXF's opening group.
  ASSERT_EQ(db.dxfOut(wide(dir_ + "/absolute").c_str()), Acad::eOk) << db.lastFileError();
  EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/absolute"));
  EXPECT_EQ(slurp(real).find("  0\nSECTION"), 0u);
}

// A link whose target does not exist is refused, and the message names the target. Nothing is
// created, so the folder still holds only the link. A saveAs through it gives eFileAccessErr, with
// the link's path in the message.
TEST_F(AtomicWrite, DanglingLinkIsAnErrorNamingIt) {
  std::filesystem::create_symlink("gone.dxf", dir_ + "/link.dxf");
  std::string why;
  EXPECT_FALSE(AcDbDrawingFiles::writeAtomically(dir_ + "/link.dxf", "new", why));
  EXPECT_NE(why.find("dangling symbolic link"), std::string::npos) << why;
  EXPECT_NE(why.find("gone.dxf"), std::string::npos) << why;
  EXPECT_EQ(entries(), (std::vector<std::string>{"link.dxf"}));
  AcDbDatabase db;
  EXPECT_EQ(db.saveAs(wide(dir_ + "/link.dxf").c_str()), Acad::eFileAccessErr);
  EXPECT_NE(db.lastFileError().find(dir_ + "/link.dxf: a dangling symbolic link"), std::string::npos)
      << db.lastFileError();
}

// The temporary file is written but cannot be renamed over a folder. The message keeps the
// system's reason, and the temporary file is gone afterwards.
TEST_F(AtomicWrite, TargetThatIsAFolderKeepsTheCauseOfTheFailedRename) {
  std::filesystem::create_directories(dir_ + "/out.dxf");
  std::string why;
  EXPECT_FALSE(AcDbDrawingFiles::writeAtomically(dir_ + "/out.dxf", "new", why));
  EXPECT_NE(why.find("cannot rename the temporary file into place: Is a directory"), std::string::npos) << why;
  EXPECT_EQ(entries(), (std::vector<std::string>{"out.dxf"}));
}

// A writer killed after its temporary file got its name leaves "FILE.tmpPID-N": the next write to FILE removes
// it once that process no longer runs, and leaves those of running processes, of other files and of other
// forms alone.
TEST_F(AtomicWrite, WriteRemovesTheTemporaryFilesOfWritersThatNoLongerRun) {
  // The child uses a named temporary file and exits with status 9 just before its second block is
  // written, so a partly written temporary file named for the child's process id stays in the
  // folder. _exit skips the child's exit handlers and destructors, which belong to the parent's
  // test run.
  const std::string out = put("out.sdwg", "old");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    AcDbDrawingFiles::atomicWriteFaults().refuseUnnamed = true;
    AcDbDrawingFiles::atomicWriteFaults().beforeBlock = [](const std::string&, std::size_t written) {
      if (written > 0) _exit(9);  // killed in the middle of the write
      return 0;
    };
    std::string why;
    AcDbDrawingFiles::writeAtomically(out, std::string(300000, 'x'), why);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
  // The child has been waited for, so this process id no longer runs.
  const std::string dead = std::to_string(child);
  std::vector<std::string> left = entries();
  // Sorted, "out.sdwg" comes before "out.sdwg.tmp…", so the left-over temporary file is the second
  // entry.
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].rfind("out.sdwg.tmp" + dead + "-", 0), 0u) << left[1];
  // Decoys that must stay: process 1, which is running; another file's name; an extra suffix; and
  // a name without the "-N" part.
  for (const std::string& name : {std::string("out.sdwg.tmp1-7"), "other.sdwg.tmp" + dead + "-7",
                                  "out.sdwg.tmp" + dead + "-7.bak", "out.sdwg.tmp" + dead})
    put(name, "not ours to remove");
  std::string why;
  // The next write replaces out.sdwg and removes only the dead child's temporary file.
  ASSERT_TRUE(AcDbDrawingFiles::writeAtomically(out, "new", why)) << why;
  EXPECT_EQ(slurp(out), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"other.sdwg.tmp" + dead + "-7", "out.sdwg", "out.sdwg.tmp1-7",
                                                 "out.sdwg.tmp" + dead, "out.sdwg.tmp" + dead + "-7.bak"}));
}

// Both ways of making the temporary file: a write that fails midway leaves OUT as it was and nothing beside it;
// a complete one replaces OUT and leaves nothing beside it either.
class AtomicWriteWays : public AtomicWrite, public ::testing::WithParamInterface<bool> {};

// true forces the named temporary file and false lets the unnamed way run. The hook records the
// temporary name and the folder listing, then reports ENOSPC once more than 100000 bytes are
// written, so the 300000-byte write fails midway.
TEST_P(AtomicWriteWays, FailedWriteLeavesNoTemporaryFile) {
  const bool named = GetParam();
  AcDbDrawingFiles::atomicWriteFaults().refuseUnnamed = named;
  std::string out = put("out.sdwg", "old");
  std::string big(300000, 'x');
  std::vector<std::string> seen;  // the folder while the write was under way
  std::string tmpName;
  AcDbDrawingFiles::atomicWriteFaults().beforeBlock = [&](const std::string& tmp, std::size_t written) {
    tmpName = tmp;
    seen = entries();
    return written > 100000 ? ENOSPC : 0;  // the folder is full after a few blocks
  };
  std::string why;
  EXPECT_FALSE(AcDbDrawingFiles::writeAtomically(out, big, why));
  EXPECT_NE(why.find("write failed: No space left on device"), std::string::npos) << why;
  // Only the named way passes a name to the hook, and only its temporary file shows in the folder
  // while the write is under way.
  EXPECT_EQ(tmpName.empty(), !named);
  EXPECT_EQ(seen.size(), named ? 2u : 1u) << "an unnamed temporary file is not seen in the folder";
  EXPECT_EQ(slurp(out), "old");
  EXPECT_EQ(entries(), (std::vector<std::string>{"out.sdwg"}));

  // Without the fault, the same write must succeed and leave no file beside OUT. A write to a path
  // that does not exist yet must also succeed.
  AcDbDrawingFiles::atomicWriteFaults().beforeBlock = nullptr;
  ASSERT_TRUE(AcDbDrawingFiles::writeAtomically(out, big, why)) << why;
  // EXPECT_TRUE instead of EXPECT_EQ, so a failure does not print both 300000-byte strings.
  EXPECT_TRUE(slurp(out) == big);
  EXPECT_EQ(entries(), (std::vector<std::string>{"out.sdwg"}));
  std::string fresh = dir_ + "/fresh.bin";
  ASSERT_TRUE(AcDbDrawingFiles::writeAtomically(fresh, "a new file", why)) << why;
  EXPECT_EQ(slurp(fresh), "a new file");
}

INSTANTIATE_TEST_SUITE_P(Ways, AtomicWriteWays, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Named" : "Unnamed"; });

}  // namespace

namespace {
// The hooks below are lambdas that capture nothing, so they record into these globals.
std::vector<AcDbFileEvent> gEvents;
int gWriteOpens = 0;
int gDestroyed = 0;

// Installs the three hooks and keeps the previous ones, which are put back at the end.
TEST(HostHooks, FileEventsWriteOpensAndDestructionAreReported) {
  auto oldFile = acdbSetFileEventHook([](AcDbDatabase*, AcDbFileEvent e, const ACHAR*) { gEvents.push_back(e); });
  auto oldOpen = acdbSetWriteOpenHook([](const AcDbObject*) { ++gWriteOpens; });
  auto oldDestroy = acdbSetDatabaseDestroyHook([](AcDbDatabase*) { ++gDestroyed; });
  std::string path = testOutputFolder() + "/hooks.sdwg", dxf = testOutputFolder() + "/hooks.dxf";
  {
    // The inner block ends db's life before gDestroyed is checked.
    AcDbDatabase db;
    int before = gWriteOpens;
    AcDbDictionary* nod = nullptr;
    ASSERT_EQ(db.getNamedObjectsDictionary(nod, AcDb::kForWrite), Acad::eOk);
    // Opening for write and then upgradeOpen together must raise the count by exactly one.
    ASSERT_EQ(nod->upgradeOpen(), Acad::eOk);
    nod->close();
    EXPECT_EQ(gWriteOpens, before + 1);
    ASSERT_EQ(db.saveAs(wide(path).c_str()), Acad::eOk);
    ASSERT_EQ(db.dxfOut(wide(dxf).c_str()), Acad::eOk);
    ASSERT_EQ(db.readDwgFile(wide(path).c_str()), Acad::eOk);
    ASSERT_EQ(db.dxfIn(wide(dxf).c_str()), Acad::eOk);
    // The failed read of a missing file adds no event. In the expected list, nothing comes between
    // kDxfInComplete and the next kBeginSave.
    EXPECT_NE(db.readDwgFile(wide(path + ".missing").c_str()), Acad::eOk);
    std::string nowhere = testOutputFolder() + "/no/such/folder/hooks";
    // A failed save reports its begin event, then its abort event instead of the complete one, for
    // both the container and DXF.
    EXPECT_EQ(db.saveAs(wide(nowhere + ".sdwg").c_str()), Acad::eFileAccessErr);
    EXPECT_EQ(db.dxfOut(wide(nowhere + ".dxf").c_str()), Acad::eFileAccessErr);
  }
  // Only db was created while the hook was set, so exactly one destruction is reported.
  EXPECT_EQ(gDestroyed, 1);
  // A successful read reports one event, kDwgFileOpened or kDxfInComplete, while each save reports
  // a begin and then either a complete or an abort.
  EXPECT_EQ(gEvents, (std::vector<AcDbFileEvent>{AcDbFileEvent::kBeginSave, AcDbFileEvent::kSaveComplete,
                                                 AcDbFileEvent::kBeginDxfOut, AcDbFileEvent::kDxfOutComplete,
                                                 AcDbFileEvent::kDwgFileOpened, AcDbFileEvent::kDxfInComplete,
                                                 AcDbFileEvent::kBeginSave, AcDbFileEvent::kAbortSave,
                                                 AcDbFileEvent::kBeginDxfOut, AcDbFileEvent::kAbortDxfOut}));
  acdbSetFileEventHook(oldFile);
  acdbSetWriteOpenHook(oldOpen);
  acdbSetDatabaseDestroyHook(oldDestroy);
}
}  // namespace
