// The seeds of the record, section and automation fuzz targets (fuzz/corpus/<target>/), made from the
// drawing seeds (fuzz/corpus/sdwg and dxf), which hold every filed class in each layout it reads, current,
// older and damaged: each object's DWG record as the container holds it, and its DXF record as the file
// held it (a record its class refused is kept as read by its proxy). WriteWhenAsked rewrites them in the
// source tree when tools/regenerate.sh runs it, after the drawing seeds; the other cases read them back through the
// targets' own input readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "AppEventCatcher.h"
#include "CaseNames.h"
#include "ClassList.h"
#include "FuzzSeeds.h"
#include "RecordInput.h"
#include "TELKUndo.h"
#include "VariantInput.h"
#include "ZQAcDpfData.h"
#include "db/AcDbProxy.h"
#include "db/AcDbRasterImage.h"
#include "win/Registry.h"

namespace {

namespace fs = std::filesystem;
using recordfuzz::Outcome;

void registerClasses() {
  static const bool done = [] {
    AcDbRasterImage::rxInit();
    acrxBuildClassHierarchy();
    for (const ModuleClass& c : moduleClasses()) c.rxInit();
    registerRasterClasses();
    acrxBuildClassHierarchy();
    return true;
  }();
  (void)done;
}

std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

std::vector<fs::path> drawingSeeds(const char* format) {
  std::vector<fs::path> files;
  for (const fs::directory_entry& e : fs::directory_iterator(zqtest::seedPath(format))) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The record targets: which list a class is in, and the corpus folder.
struct Target {
  const char* folder;
  const std::vector<const wchar_t*>& (*classes)();
};
const Target kTargets[] = {{"module_records", &recordfuzz::moduleClasses}, {"host_records", &recordfuzz::hostClasses}};

// The name in the targets' lists of the class a file names: a two-name class is listed under one of its
// names, and a file may name it by either, so classes match by the type of the objects they make.
const std::type_info* typeOfClass(const std::wstring& name) {
  static std::map<std::wstring, const std::type_info*> types;
  auto [it, added] = types.try_emplace(name, nullptr);
  if (added)
    if (AcRxClass* c = acrxFindClass(name.c_str()))
      if (std::unique_ptr<AcRxObject> made{c->create()}) {
        const AcRxObject& obj = *made;
        it->second = &typeid(obj);
      }
  return it->second;
}
std::wstring listedName(const std::wstring& fileName) {
  const std::type_info* type = typeOfClass(fileName);
  for (const Target& t : kTargets)
    for (const wchar_t* name : t.classes())
      if (type != nullptr && typeOfClass(name) == type) return name;
  return fileName;
}

// A target's input: the byte that picks the reader, then the rest.
std::string prefixed(unsigned char first, const std::string& rest) {
  return std::string(1, static_cast<char>(first)) + rest;
}

// Seed files by folder, each content once.
class SeedWriter {
 public:
  void add(const std::string& folder, const std::string& name, const std::string& bytes) {
    if (!seen_[folder].insert(bytes).second) return;
    files_[folder + "/" + name] = bytes;
  }
  // A record of class className (under either target), in mode's reader.
  void addRecord(const std::wstring& fileName, const std::string& stem, AcDbHandle h, unsigned char mode,
                 const std::string& record) {
    const std::wstring className = listedName(fileName);
    for (const Target& t : kTargets) {
      const int k = recordfuzz::indexOf(t.classes(), className);
      if (k < 0) continue;
      const char* kind = (mode & recordfuzz::kDxf) ? "dxf" : (mode & recordfuzz::kUndo) ? "undo" : "dwg";
      add(t.folder, narrow(className) + "-" + stem + "-" + narrow(h.toString()) + "." + kind,
          prefixed(static_cast<unsigned char>(mode | k), record));
    }
  }
  void write() const {
    std::set<std::string> folders;
    for (const auto& [name, bytes] : files_) folders.insert(name.substr(0, name.find('/')));
    // The seeds written before go; the inputs of findings (named "*finding*") stay.
    for (const std::string& f : folders) {
      fs::create_directories(zqtest::seedPath(f));
      for (const fs::directory_entry& e : fs::directory_iterator(zqtest::seedPath(f)))
        if (e.path().filename().string().find("finding") == std::string::npos) fs::remove(e.path());
    }
    for (const auto& [name, bytes] : files_) std::ofstream(zqtest::seedPath(name), std::ios::binary) << bytes;
  }

 private:
  std::map<std::string, std::set<std::string>> seen_;
  std::map<std::string, std::string> files_;
};

unsigned char versionBit(AcDb::AcDbDwgVersion v) { return v == AcDb::kDHL_1014 ? recordfuzz::kOld : 0; }

// Every object of db, opened for read, in handle order.
void forEachObject(AcDbDatabase& db, const std::function<void(AcDbObject*)>& fn) {
  for (Adesk::UInt64 h = 1; h < db.handseed().value(); ++h) {
    AcDbObjectId id;
    if (db.getAcDbObjectId(id, false, AcDbHandle(h)) != Acad::eOk || id.isNull()) continue;
    AcDbObject* obj = nullptr;
    if (acdbOpenObject(obj, id, AcDb::kForRead) != Acad::eOk) continue;
    fn(obj);
    obj->close();
  }
}

// The name a record goes under: its class, or for a proxy the class it stands for.
std::wstring recordClass(const AcDbObject* obj) {
  if (const AcDbProxyData* p = acdbProxyData(obj)) return p->info->className;
  return obj->isA()->name();
}

// The records of the object module's classes in a DXF text as the file holds them (an older layout reads
// into the class, which writes the current one): each record's groups after its name and handle, points
// joined from their coordinate groups, references as stubs of db. Records are named by the CLASSES section.
struct TextRecord {
  std::wstring className;
  AcDbHandle handle;
  std::vector<AcDbDxfValue> groups;
};
std::vector<TextRecord> moduleRecordsOfText(const std::string& text, AcDbDatabase& db) {
  std::vector<std::pair<int, std::string>> lines;  // code, value
  std::istringstream in(text);
  for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
    if (!value.empty() && value.back() == '\r') value.pop_back();
    lines.emplace_back(std::stoi(code), value);
  }
  std::map<std::string, std::wstring> classOfName;  // record name -> class name
  for (std::size_t k = 0; k + 2 < lines.size(); ++k)
    if (lines[k] == std::pair<int, std::string>(0, "CLASS") && lines[k + 1].first == 1 && lines[k + 2].first == 2)
      classOfName[lines[k + 1].second] = widen(lines[k + 2].second);
  std::vector<TextRecord> out;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].first != 0 || !classOfName.count(lines[k].second)) continue;
    const std::wstring listed = listedName(classOfName[lines[k].second]);
    if (recordfuzz::indexOf(recordfuzz::moduleClasses(), listed) < 0) continue;
    TextRecord r{listed, AcDbHandle(), {}};
    std::size_t j = k + 1;
    if (j < lines.size() && lines[j].first == 5) r.handle = AcDbHandle(std::stoull(lines[j++].second, nullptr, 16));
    for (; j < lines.size() && lines[j].first != 0 && lines[j].first < 1000; ++j) {
      const auto& [code, value] = lines[j];
      AcDbDxfValue v(code);
      switch (v.kind) {
        case AcDbGroupKind::kString: v.s = widen(value); break;
        case AcDbGroupKind::kReal: v.v[0] = std::stod(value); break;
        case AcDbGroupKind::kPoint:
          v.v[0] = std::stod(value);
          v.dims = 1;
          for (int axis = 1; axis < 3 && j + 1 < lines.size() && lines[j + 1].first == code + 10 * axis; ++axis)
            v.v[v.dims++] = std::stod(lines[++j].second);
          break;
        case AcDbGroupKind::kHandle: v.handle = std::stoull(value, nullptr, 16); break;
        case AcDbGroupKind::kId: db.getAcDbObjectId(v.id, true, AcDbHandle(std::stoull(value, nullptr, 16))); break;
        case AcDbGroupKind::kBinary:
          for (std::size_t b = 0; b + 1 < value.size(); b += 2)
            v.bin.push_back(static_cast<Adesk::UInt8>(std::stoul(value.substr(b, 2), nullptr, 16)));
          break;
        default: v.i = std::stoll(value); break;
      }
      r.groups.push_back(v);
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Records of the classes no drawing seed holds (an undo marker is filed by the undo filer only, the host's
// own raster image and the suite's opaque settings block are in no sample), written by objects made here in
// each reader's format, the file ones in both versions.
struct BuiltObject {
  const wchar_t* className;
  std::function<AcDbObject*()> make;
};
const std::vector<BuiltObject>& builtObjects() {
  static const std::vector<BuiltObject> objects = {
      {L"TELKUndo", [] { return new TELKUndo; }},
      {L"ZQAcDpfData",
       [] {
         auto* d = new ZQAcDpfData;
         unsigned char bytes[] = {'D', 'P', 'F', 0, 1, 2, 0xff};
         d->setData(sizeof bytes, bytes);
         return d;
       }},
      {L"AcDbRasterImage",
       [] {
         auto* r = new AcDbRasterImage;
         r->setOrientation(AcGePoint3d(10, 20, 0), AcGeVector3d(40, 0, 0), AcGeVector3d(0, 30, 0));
         return r;
       }},
  };
  return objects;
}

void addBuiltSeeds(SeedWriter& out) {
  AcDbDatabase db(true, true);
  for (const BuiltObject& b : builtObjects()) {
    AcDbObjectId id;
    AcDbObject* obj = b.make();
    ASSERT_EQ(db.addAcDbObject(id, obj), Acad::eOk);
    for (unsigned char mode :
         {0, +recordfuzz::kOld, +recordfuzz::kUndo, +recordfuzz::kDxf, recordfuzz::kDxf | recordfuzz::kOld}) {
      std::string record, why;
      ASSERT_TRUE(recordfuzz::writeRecord(obj, mode, &db, record, why)) << why;
      out.addRecord(b.className, (mode & recordfuzz::kOld) ? "built_v21" : "built", id.handle(), mode, record);
    }
    obj->close();
  }
}

void addDrawingSeeds(SeedWriter& out) {
  for (const fs::path& file : drawingSeeds("sdwg")) {
    const std::string stem = file.stem().string();
    const std::string bytes = zqtest::readSeed("sdwg/" + file.filename().string());
    std::string why;
    std::vector<AcDbDwgContainer::RawObject> objects;
    ASSERT_TRUE(AcDbDwgContainer::rawObjects(bytes, objects, why)) << stem << ": " << why;
    const AcDb::AcDbDwgVersion ver = bytes.size() > 12 && bytes[8] == 21 ? AcDb::kDHL_1014 : AcDb::kDHL_CURRENT;
    for (const AcDbDwgContainer::RawObject& o : objects) {
      out.addRecord(o.className, stem, o.handle, versionBit(ver), o.tape);
      // Any tape is a record the proxies keep.
      const std::wstring listed = listedName(o.className);
      if (recordfuzz::indexOf(recordfuzz::moduleClasses(), listed) < 0 &&
          recordfuzz::indexOf(recordfuzz::hostClasses(), listed) < 0) {
        out.addRecord(L"AcDbProxyObject", stem, o.handle, versionBit(ver), o.tape);
        out.addRecord(L"AcDbProxyEntity", stem, o.handle, versionBit(ver), o.tape);
      }
    }
    // The undo filer's records of the objects that read.
    AcDbDatabase db(false, true);
    if (AcDbDwgContainer::read(&db, bytes, why) == Acad::eOk) {
      forEachObject(db, [&](AcDbObject* obj) {
        if (obj->isAProxy()) return;
        std::string record, what;
        if (recordfuzz::writeRecord(obj, recordfuzz::kUndo, &db, record, what))
          out.addRecord(obj->isA()->name(), stem, obj->objectId().handle(), recordfuzz::kUndo, record);
      });
    }
    // The container's sections, for the section target.
    std::vector<AcDbDwgContainer::Section> sections;
    if (!AcDbDwgContainer::splitSections(bytes, sections, why)) continue;
    std::string clas, objs;
    for (const AcDbDwgContainer::Section& s : sections) {
      if (s.tag == "HEAD") out.add("sdwg_sections", stem + ".head", prefixed(0, s.body));
      if (s.tag == "CLAS") clas = s.body;
      if (s.tag == "OBJS") objs = s.body;
      if (s.tag == "KEEP") out.add("sdwg_sections", stem + ".keep", prefixed(2, s.body));
    }
    std::string tables;
    AcDbTapeBytes::putVarint(tables, clas.size());
    out.add("sdwg_sections", stem + ".tables", prefixed(1, tables + clas + objs));
  }
  for (const fs::path& file : drawingSeeds("dxf")) {
    const std::string stem = file.stem().string();
    AcDbDatabase db(false, true);
    std::string why;
    ASSERT_EQ(AcDbDxfText::read(&db, zqtest::readSeed("dxf/" + file.filename().string()), why), Acad::eOk) << stem;
    const unsigned char mode = recordfuzz::kDxf | versionBit(db.originalFileVersion());
    AcDbDatabase scratch(false, true);
    for (const TextRecord& r : moduleRecordsOfText(zqtest::readSeed("dxf/" + file.filename().string()), scratch)) {
      std::string record, what;
      ASSERT_TRUE(recordfuzz::encodeGroups(r.groups, &scratch, record, what)) << stem << ": " << what;
      out.addRecord(r.className, stem + "-text", r.handle, mode, record);
    }
    forEachObject(db, [&](AcDbObject* obj) {
      std::string record, what;
      if (!recordfuzz::writeRecord(obj, mode, &db, record, what)) return;
      out.addRecord(recordClass(obj), stem, obj->objectId().handle(), mode, record);
      if (obj->isAProxy()) out.addRecord(obj->isA()->name(), stem, obj->objectId().handle(), mode, record);
    });
  }
}

// Automation inputs (VariantInput.h): named, each a kind of array a caller may pass.
struct VariantSeed {
  const char* name;
  unsigned char head, named;
  std::vector<std::pair<Adesk::Int32, unsigned char>> bounds;  // lower bound and count per dimension
  std::vector<double> doubles;                                 // elements, as the element type
};

std::string encode(const VariantSeed& s) {
  std::string out;
  out.push_back(static_cast<char>(s.head | ((s.bounds.size() - 1) << variantfuzz::kDimShift)));
  out.push_back(static_cast<char>(s.named));
  for (auto [lower, count] : s.bounds) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<Adesk::UInt32>(lower) >> (8 * i)) & 0xff));
    out.push_back(static_cast<char>(count));
  }
  const VARTYPE vt = variantfuzz::kElementTypes[s.head & variantfuzz::kTypeMask];
  for (double d : s.doubles) {
    char b[8] = {};
    std::size_t n = 8;
    if (vt == VT_R8 || vt == VT_VARIANT) std::memcpy(b, &d, 8);
    else if (vt == VT_R4) {
      float f = static_cast<float>(d);
      std::memcpy(b, &f, n = 4);
    } else if (vt == VT_I4) {
      Adesk::Int32 v = static_cast<Adesk::Int32>(d);
      std::memcpy(b, &v, n = 4);
    } else if (vt == VT_I2 || vt == VT_BOOL) {
      Adesk::Int16 v = static_cast<Adesk::Int16>(d);
      std::memcpy(b, &v, n = 2);
    } else {
      b[0] = static_cast<char>(d);
      n = 1;
    }
    out.append(b, n);
  }
  return out;
}

// Element type indices of kElementTypes.
constexpr unsigned char kR8 = 0, kI2 = 1, kI4 = 2, kR4 = 3, kVariant = 4, kBool = 6, kBstr = 7;
const std::vector<VariantSeed> kVariantSeeds = {
    {"point3d", kR8, 0, {{0, 3}}, {1.5, -2, 3}},
    {"point2d", kR8, 0, {{0, 2}}, {1.5, -2}},
    {"points", kR8, 0, {{0, 6}}, {0, 0, 0, 10, 5, 1}},
    {"point3d_byref", static_cast<unsigned char>(kR8 | variantfuzz::kByRef), 0, {{0, 3}}, {4, 5, 6}},
    {"point3d_lower_one", kR8, 0, {{1, 3}}, {4, 5, 6}},
    {"shorts", kI2, 0, {{0, 4}}, {1, -2, 300, 7}},
    {"ints", kI4, 0, {{0, 3}}, {100000, -1, 0}},
    {"ints_lower_minus_two", kI4, 0, {{-2, 3}}, {1, 2, 3}},
    {"empty_doubles", kR8, 0, {{0, 0}}, {}},
    {"two_dimensional", kR8, 0, {{0, 2}, {0, 3}}, {1, 2, 3, 4, 5, 6}},
    {"variants_of_doubles", kVariant, 0, {{0, 3}}, {7, 8, 9}},
    {"singles", kR4, 0, {{0, 3}}, {1, 2, 3}},
    {"doubles_named_ints", kR8, kI4, {{0, 3}}, {1, 2, 3}},
    {"shorts_named_doubles", kI2, static_cast<unsigned char>(kR8 + 8), {{0, 3}}, {1, 2, 3}},
    {"texts", kBstr, 0, {{0, 2}}, {}},
    {"bools", kBool, 0, {{0, 2}}, {-1, 0}},
};

// The registry's text form: a line of each data type, a key without values, comments and escapes.
const char* const kRegistrySeeds[][2] = {
    {"values.txt",
     "# a comment\n"
     "HKEY_CURRENT_USER\\Software\\Suite\\@ = the default\n"
     "HKEY_CURRENT_USER\\Software\\Suite\\Count = dword:42\n"
     "HKEY_CURRENT_USER\\Software\\Suite\\Path = expand:%APPDATA%\\suite\n"
     "HKEY_CURRENT_USER\\Software\\Suite\\Bytes = hex:0a,ff,00\n"
     "HKEY_CURRENT_USER\\Software\\Suite\\Multi = hex(7):41,00,00,00\n"
     "HKEY_CURRENT_USER\\Software\\Suite\\Text = sz:dword:not a number\n"
     "HKEY_LOCAL_MACHINE\\Software\\Empty\\\n"},
    {"escapes.txt",
     "HKEY_CLASSES_ROOT\\CLSID\\{0000}\\Name%3DWith%5CEscapes = line\\none\\ttab \\x{7f}\r\n"
     "HKEY_CLASSES_ROOT\\CLSID\\{0000}\\%40 = at\n"
     "\n"},
};

class RecordSeeds : public ::testing::Test {
 protected:
  void SetUp() override { registerClasses(); }
};

TEST_F(RecordSeeds, WriteWhenAsked) {
  if (!zqtest::regenerating()) GTEST_SKIP() << "the seeds: " << zqtest::kRegenerateHint;
  SeedWriter out;
  addDrawingSeeds(out);
  addBuiltSeeds(out);
  for (const VariantSeed& s : kVariantSeeds) out.add("automation_variants", s.name, encode(s));
  for (const auto& [name, text] : kRegistrySeeds) out.add("registry_text", name, text);
  out.write();
}

// Reads every seed of a record target: each class has records of both readers, and the records that its
// drawing read into the class read into it through the target's input too.
TEST_F(RecordSeeds, EveryClassReadsARecordOfEachReader) {
  for (const Target& t : kTargets) {
    std::map<std::string, int> read;  // "class dwg|dxf" -> records read
    for (const fs::directory_entry& e : fs::directory_iterator(zqtest::seedPath(t.folder))) {
      const std::string bytes = zqtest::readSeed(std::string(t.folder) + "/" + e.path().filename().string());
      ASSERT_FALSE(bytes.empty());
      const auto mode = static_cast<unsigned char>(bytes[0]);
      const std::vector<const wchar_t*>& names = t.classes();
      const std::wstring name = names[(mode & recordfuzz::kClassMask) % names.size()];
      AcDbDatabase db(false, true);
      AcRxObject* made = acrxFindClass(name.c_str())->create();
      std::unique_ptr<AcDbObject> obj(dynamic_cast<AcDbObject*>(made));
      ASSERT_TRUE(obj) << narrow(name);
      const auto* data = reinterpret_cast<const unsigned char*>(bytes.data()) + 1;
      const Outcome o = recordfuzz::readRecord(obj.get(), mode, data, bytes.size() - 1, &db);
      EXPECT_NE(o, Outcome::kNoRecord) << e.path().filename();
      if (o == Outcome::kRead) ++read[narrow(name) + ((mode & recordfuzz::kDxf) ? " dxf" : " dwg")];
    }
    for (const wchar_t* name : t.classes())
      for (const char* reader : {" dwg", " dxf"}) {
        const std::string what = narrow(name) + reader;
        // An INSERT's DXF record names its block, which a record alone lacks: it stays a proxy.
        if (what == "AcDbBlockReference dxf" || what == "AcDbMInsertBlock dxf") continue;
        EXPECT_GT(read[what], 0) << what;
      }
  }
}

// A module record as the DXF seed holds it reads through the target's input as the drawing read it: into
// the class, or refused where the drawing kept a proxy.
TEST_F(RecordSeeds, RecordsAsTheTextHoldsThemReadAsTheirDrawingDid) {
  int records = 0;
  for (const fs::path& file : drawingSeeds("dxf")) {
    const std::string text = zqtest::readSeed("dxf/" + file.filename().string());
    AcDbDatabase drawing(false, true);
    std::string why;
    ASSERT_EQ(AcDbDxfText::read(&drawing, text, why), Acad::eOk) << why;
    const unsigned char mode = recordfuzz::kDxf | versionBit(drawing.originalFileVersion());
    AcDbDatabase scratch(false, true);
    for (const TextRecord& r : moduleRecordsOfText(text, scratch)) {
      SCOPED_TRACE(file.filename().string() + " " + narrow(r.handle.toString()));
      AcDbObjectId id;
      ASSERT_EQ(drawing.getAcDbObjectId(id, false, r.handle), Acad::eOk);
      AcDbObject* obj = nullptr;
      ASSERT_EQ(acdbOpenObject(obj, id, AcDb::kForRead), Acad::eOk);
      const bool proxy = obj->isAProxy();
      obj->close();
      std::string bytes, what;
      ASSERT_TRUE(recordfuzz::encodeGroups(r.groups, &scratch, bytes, what)) << what;
      std::unique_ptr<AcDbObject> into(dynamic_cast<AcDbObject*>(acrxFindClass(r.className.c_str())->create()));
      AcDbDatabase db(false, true);
      const Outcome o = recordfuzz::readRecord(into.get(), mode, reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size(), &db);
      EXPECT_EQ(o, proxy ? Outcome::kRefused : Outcome::kRead);
      ++records;
    }
  }
  EXPECT_GT(records, 0);
}

TEST_F(RecordSeeds, RegistrySeedsLoad) {
  for (const auto& [name, text] : kRegistrySeeds) {
    std::string error;
    EXPECT_TRUE(registryLoad(zqtest::readSeed(std::string("registry_text/") + name), &error)) << name << ": " << error;
  }
  registryReset();
}

TEST_F(RecordSeeds, VariantSeedsBuildTheirArrays) {
  for (const VariantSeed& s : kVariantSeeds) {
    const std::string bytes = zqtest::readSeed(std::string("automation_variants/") + s.name);
    variantfuzz::Input in;
    ASSERT_TRUE(variantfuzz::build(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), in)) << s.name;
    EXPECT_EQ(SafeArrayGetDim(in.owner.parray), s.bounds.size()) << s.name;
  }
}

}  // namespace
