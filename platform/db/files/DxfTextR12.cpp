#include "db/files/DxfTextR12.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string_view>

namespace AcDbDxfR12 {
namespace {

constexpr std::uint64_t kFirstRemapped = std::uint64_t(1) << 63;

struct Group {
  int code;
  std::string_view value;
  std::uint32_t line;  // of the code
};

std::string_view trimmed(std::string_view s) {
  std::size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
  return b == std::string_view::npos ? std::string_view() : s.substr(b, e + 1 - b);
}

bool parseHex(std::string_view s, std::uint64_t& out) {
  s = trimmed(s);
  if (s.empty() || s.size() > 16) return false;
  auto res = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

std::string hex(std::uint64_t h) {
  char buf[24];
  char* end = std::to_chars(buf, buf + sizeof buf, h, 16).ptr;
  std::transform(buf, end, buf, [](char c) { return static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c); });
  return std::string(buf, end);
}

std::string upper(std::string_view s) {
  std::string out(trimmed(s));
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A subclass of an upgraded record: its marker and the codes it holds (rest: every code no other
// subclass of the record holds).
struct Subclass {
  const char* marker;
  std::vector<int> codes;
  bool rest = false;
};

// The groups of the entity part that stay before the first subclass marker.
bool isEntityCode(int code) {
  return code == 8 || code == 6 || code == 62 || code == 67 || code == 38 || code == 48 || code == 60;
}

int intOf(const Group* begin, const Group* end, int code) {
  for (const Group* g = begin; g != end; ++g)
    if (g->code == code) {
      int v = 0;
      std::string_view s = trimmed(g->value);
      std::from_chars(s.data(), s.data() + s.size(), v);
      return v;
    }
  return 0;
}

// The subclasses of an R12 entity in the 2000 form; none for a record outside the R12 entity set.
std::optional<std::vector<Subclass>> entitySubclasses(std::string_view type, const Group* begin, const Group* end) {
  using V = std::vector<Subclass>;
  if (type == "LINE") return V{{"AcDbLine", {}, true}};
  if (type == "POINT") return V{{"AcDbPoint", {}, true}};
  if (type == "CIRCLE") return V{{"AcDbCircle", {}, true}};
  if (type == "ARC") return V{{"AcDbCircle", {}, true}, {"AcDbArc", {50, 51}}};
  if (type == "TEXT") return V{{"AcDbText", {}, true}, {"AcDbText", {73}}};
  if (type == "SOLID" || type == "TRACE") return V{{"AcDbTrace", {}, true}};
  if (type == "3DFACE") return V{{"AcDbFace", {}, true}};
  if (type == "SHAPE") return V{{"AcDbShape", {}, true}};
  // A paper-space viewport's groups mean in AcDbViewport what they meant; its view stays in its xdata.
  if (type == "VIEWPORT") return V{{"AcDbViewport", {}, true}};
  if (type == "SEQEND") return V{};
  if (type == "ATTRIB") return V{{"AcDbText", {}, true}, {"AcDbAttribute", {2, 70, 73, 74}}};
  if (type == "ATTDEF") return V{{"AcDbText", {}, true}, {"AcDbAttributeDefinition", {3, 2, 70, 73, 74}}};
  if (type == "INSERT") {
    const bool array = intOf(begin, end, 70) > 1 || intOf(begin, end, 71) > 1;
    return V{{array ? "AcDbMInsertBlock" : "AcDbBlockReference", {}, true}};
  }
  if (type == "POLYLINE") {
    const int flags = intOf(begin, end, 70);
    return V{{flags & 64   ? "AcDbPolyFaceMesh"
              : flags & 16 ? "AcDbPolygonMesh"
              : flags & 8  ? "AcDb3dPolyline"
                           : "AcDb2dPolyline",
              {},
              true}};
  }
  if (type == "VERTEX") {
    const int flags = intOf(begin, end, 70);
    if ((flags & 128) && !(flags & 64)) return V{{"AcDbFaceRecord", {}, true}};
    return V{{"AcDbVertex", {}},
             {flags & 128  ? "AcDbPolyFaceMeshVertex"
              : flags & 64 ? "AcDbPolygonMeshVertex"
              : flags & 32 ? "AcDb3dPolylineVertex"
                           : "AcDb2dVertex",
              {},
              true}};
  }
  if (type == "DIMENSION") {
    V v{{"AcDbDimension", {}, true}};
    switch (intOf(begin, end, 70) & 7) {
      case 0:
        v.push_back({"AcDbAlignedDimension", {12, 13, 14, 50, 52}});
        v.push_back({"AcDbRotatedDimension", {}});
        break;
      case 1: v.push_back({"AcDbAlignedDimension", {12, 13, 14, 50, 52}}); break;
      case 2: v.push_back({"AcDb2LineAngularDimension", {13, 14, 15, 16}}); break;
      case 3: v.push_back({"AcDbDiametricDimension", {15, 40}}); break;
      case 4: v.push_back({"AcDbRadialDimension", {15, 40}}); break;
      case 5: v.push_back({"AcDb3PointAngularDimension", {13, 14, 15}}); break;
      case 6: v.push_back({"AcDbOrdinateDimension", {13, 14}}); break;
      default: break;
    }
    return v;
  }
  return std::nullopt;
}

const char* recordSubclass(std::string_view type) {
  static const std::pair<const char*, const char*> kRecords[] = {
      {"VPORT", "AcDbViewportTableRecord"},  {"LTYPE", "AcDbLinetypeTableRecord"},   {"LAYER", "AcDbLayerTableRecord"},
      {"STYLE", "AcDbTextStyleTableRecord"}, {"VIEW", "AcDbViewTableRecord"},        {"UCS", "AcDbUCSTableRecord"},
      {"APPID", "AcDbRegAppTableRecord"},    {"DIMSTYLE", "AcDbDimStyleTableRecord"}};
  for (const auto& [name, marker] : kRecords)
    if (type == name) return marker;
  return nullptr;
}

bool parseReal(std::string_view s, double& out) {
  s = trimmed(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto res = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(out);
}

// The points of an entity that take its elevation (38) as their z in the later form, and whether they are
// world points (an elevation is a z of the entity's own coordinate system, so it folds into a world point
// only when that system is the world's). Empty for an entity whose 38 stays as read.
struct ElevationPoints {
  std::vector<int> object, world;  // x codes
};

std::optional<ElevationPoints> elevationPoints(std::string_view type, int flags) {
  using P = ElevationPoints;
  if (type == "LINE") return P{{}, {10, 11}};
  if (type == "POINT") return P{{}, {10}};
  if (type == "3DFACE") return P{{}, {10, 11, 12, 13}};
  if (type == "SOLID" || type == "TRACE") return P{{10, 11, 12, 13}, {}};
  if (type == "CIRCLE" || type == "ARC" || type == "SHAPE" || type == "INSERT") return P{{10}, {}};
  if (type == "TEXT" || type == "ATTRIB" || type == "ATTDEF") return P{{10, 11}, {}};
  if (type == "DIMENSION") return P{{11, 12}, {10, 13, 14, 15, 16}};
  // A 2-D polyline's elevation is the z of its 10 point; a 3-D one's vertices carry their own.
  if (type == "POLYLINE" && !(flags & (8 | 16 | 64))) return P{{10}, {}};
  if (type == "VERTEX") return (flags & (32 | 64 | 128)) ? P{{}, {10}} : P{{10}, {}};
  return std::nullopt;
}

// A record: its 0 group and the groups up to the next 0 group.
struct Record {
  std::string_view type;
  std::uint32_t line;
  const Group* begin;
  const Group* end;
  const Group* handle = nullptr;  // its own handle group, when it has one
  // The first group with code, else null.
  const Group* find(int code) const {
    for (const Group* g = begin; g != end; ++g)
      if (g->code == code) return g;
    return nullptr;
  }
};

struct Section {
  std::string_view name;
  std::uint32_t line = 0;
  std::vector<Record> records;
  const Group* begin = nullptr;  // HEADER: its groups
  const Group* end = nullptr;
};

struct Block {
  std::string name;    // as the drawing names it (the spaces as *Model_Space, *Paper_Space)
  std::string record;  // the handle of its BLOCK_RECORD
};

class Upgrader {
 public:
  explicit Upgrader(Upgraded& out) : out_(out) {}
  bool run(const std::vector<Group>& groups, std::string& why);
  bool later() const { return later_; }

 private:
  void put(int code, std::string_view value, std::uint32_t line = 0) {
    char buf[16];
    char* end = std::to_chars(buf, buf + sizeof buf, code).ptr;
    std::size_t n = static_cast<std::size_t>(end - buf);
    if (n < 3) out_.text.append(3 - n, ' ');
    out_.text.append(buf, n);
    out_.text.push_back('\n');
    out_.text.append(value);
    out_.text.push_back('\n');
    out_.lines.push_back(line);
    out_.lines.push_back(line ? line + 1 : 0);
  }
  void put(const Group& g) { put(g.code, g.value, g.line); }
  std::string fresh() { return hex(++seed_); }
  std::string handleOf(const Record& r) {
    std::uint64_t h = 0;
    if (r.handle && (!parseHex(r.handle->value, h) || h != 0)) return std::string(trimmed(r.handle->value));
    return fresh();
  }
  bool listSections(const std::vector<Group>& groups, std::vector<Section>& sections, std::string& why);
  void findSeed(const std::vector<Group>& groups, const std::vector<Section>& sections);
  bool listBlocks(const std::vector<Section>& sections, std::string& why);
  void writeSections(const std::vector<Group>& groups, const std::vector<Section>& sections);
  void tables(const Section& s);
  void standardRecords(std::string_view table, const std::string& tableHandle, const std::set<std::string>& names);
  void madeTable(const char* name);
  void blocks(const Section& s);
  void madeBlock(const Block& b, bool paper);
  void entities(const Section& s);
  void entity(const Record& r, const std::string& owner);
  // A record written as read (after its handle, and its owner unless it names one); counted for a warning
  // unless it is in the later form already.
  void asRead(const Record& r, const std::string& handle, const std::string& owner, bool later = false);
  void tableRecord(const Record& r, const std::string& handle, const std::string& table);
  const Block* blockNamed(std::string_view name) const {
    const std::string key = upper(name);
    for (const Block& b : blocks_)
      if (upper(b.name) == key) return &b;
    return nullptr;
  }

  Upgraded& out_;
  bool later_ = false;  // the file is in the later form already
  std::uint64_t seed_ = 0;
  std::vector<Block> blocks_;  // every BLOCK of the file, then the spaces made when the file has none
  std::size_t model_ = SIZE_MAX, paper_ = SIZE_MAX;
  std::string blockTable_;
  std::size_t fileBlocks_ = 0;                 // the blocks of the file (the spaces made follow them)
  std::size_t blocksWritten_ = 0;              // BLOCK records of the file written
  bool madeSpaces_ = false;                    // the spaces the file lacks are written
  std::map<std::string, std::size_t> asRead_;  // record name -> records written as read
  std::size_t unknownArrows_ = 0;
  // The POLYLINE or INSERT whose VERTEX or ATTRIB records and SEQEND follow.
  enum class Sequence { kNone, kVertices, kAttributes } sequence_ = Sequence::kNone;
  std::string sequenceOwner_;
};

// The groups of an entity with its elevation (38) folded into the z of its points: the points that lack a
// z get the elevation as theirs, a z of 0 becomes the elevation (the same point either way, whether an
// elevation adds to a z or stands for it), and a 2-D polyline without its 10 point gets one. The 38 stays as
// read (false) when it cannot fold without a doubt: a second 38, one that is no finite number, a point with
// a z of its own, a world point under an extrusion of its own, a point without its y, a coordinate given
// twice or not a number, or no primary point.
bool foldElevation(const Record& r, std::vector<Group>& out) {
  const Group* elevation = nullptr;
  for (const Group* g = r.begin; g != r.end && g->code != 1001; ++g)
    if (g->code == 38) {
      if (elevation) return false;
      elevation = g;
    }
  double e = 0;
  if (elevation == nullptr || !parseReal(elevation->value, e)) return false;
  const std::optional<ElevationPoints> points = elevationPoints(r.type, intOf(r.begin, r.end, 70));
  if (!points) return false;
  const Group* xdata = r.end;
  for (const Group* g = r.begin; g != r.end; ++g)
    if (g->code == 1001) {
      xdata = g;
      break;
    }
  // The group of a code as a number (r.end: not one, or the code comes twice), null when there is none.
  auto value = [&](int code, double& v) -> const Group* {
    const Group* found = nullptr;
    for (const Group* g = r.begin; g != xdata; ++g)
      if (g->code == code) {
        if (found || !parseReal(g->value, v)) return r.end;
        found = g;
      }
    return found;
  };
  double x = 0, y = 0, z = 0;
  const Group* ex = value(210, x);
  const Group* ey = value(220, y);
  const Group* ez = value(230, z);
  if (ex == r.end || ey == r.end || ez == r.end) return false;
  const bool tilted = (ex && x != 0) || (ey && y != 0) || (ez && z != 1);
  std::vector<int> fold, lackZ;  // the x codes whose z is set, and those of them without a z
  bool primary = false;
  for (const std::vector<int>* kind : {&points->object, &points->world})
    for (int code : *kind) {
      const Group* gx = value(code, x);
      if (gx == nullptr) continue;
      if (gx == r.end || (kind == &points->world && tilted)) return false;
      const Group* gy = value(code + 10, y);
      const Group* gz = value(code + 20, z);
      if (gy == nullptr || gy == r.end || gz == r.end || (gz && z != 0)) return false;
      primary = primary || code == 10;
      fold.push_back(code);
      if (gz == nullptr) lackZ.push_back(code);
    }
  const bool madePoint = !primary && r.type == "POLYLINE" && !value(20, y) && !value(30, z);
  if (!primary && !madePoint) return false;
  static constexpr std::string_view kZero = "0.0";
  out.clear();
  out.reserve(static_cast<std::size_t>(r.end - r.begin) + fold.size() + 2);
  for (const Group* g = r.begin; g != r.end; ++g) {
    if (g == elevation) {
      if (madePoint) out.insert(out.end(), {{10, kZero, 0}, {20, kZero, 0}, {30, elevation->value, elevation->line}});
      continue;
    }
    const bool mine = g < xdata;
    if (mine && g->code >= 30 && g->code <= 36 && std::count(fold.begin(), fold.end(), g->code - 20)) {
      out.push_back({g->code, elevation->value, elevation->line});
      continue;
    }
    out.push_back(*g);
    // A point without a z gets one after its y.
    if (mine && g->code >= 20 && g->code <= 26 && std::count(lackZ.begin(), lackZ.end(), g->code - 10))
      out.push_back({g->code + 10, elevation->value, elevation->line});
  }
  return true;
}

void Upgrader::entity(const Record& read, const std::string& owner) {
  // The record with its elevation folded into its points, when it folds.
  Record r = read;
  std::vector<Group> folded;
  if (foldElevation(read, folded)) {
    r.begin = folded.data();
    r.end = folded.data() + folded.size();
    r.handle = r.find(5);
  }
  const std::string handle = handleOf(r);
  std::string own = owner;
  // The VERTEX records of a POLYLINE, and the ATTRIB records of an INSERT with attributes (66 1), follow it
  // up to a SEQEND; the polyline or insert owns them.
  if ((r.type == "VERTEX" && sequence_ == Sequence::kVertices) ||
      (r.type == "ATTRIB" && sequence_ == Sequence::kAttributes)) {
    own = sequenceOwner_;
  } else if (r.type == "SEQEND" && sequence_ != Sequence::kNone) {
    own = sequenceOwner_;
    sequence_ = Sequence::kNone;
  } else {
    sequence_ = Sequence::kNone;
    if (r.type == "POLYLINE") sequence_ = Sequence::kVertices;
    else if (r.type == "INSERT" && intOf(r.begin, r.end, 66) == 1) sequence_ = Sequence::kAttributes;
    sequenceOwner_ = handle;
  }
  std::optional<std::vector<Subclass>> subs = entitySubclasses(r.type, r.begin, r.end);
  if (!subs || r.find(100)) return asRead(r, handle, own, subs.has_value());
  put(0, r.type, r.line);
  put(5, handle);
  if (!own.empty()) put(330, own);
  put(100, "AcDbEntity");
  const Group* xdata = r.end;
  for (const Group* g = r.begin; g != r.end; ++g)
    if (g->code == 1001) {
      xdata = g;
      break;
    }
  // Which subclass each group goes to: the one holding its code, else the one holding the rest; a record
  // with no subclasses keeps every group in its entity part.
  auto home = [&](int code) -> int {
    // A point's y and z groups go with its x group.
    if ((code >= 20 && code <= 28) || code == 220) code -= 10;
    else if ((code >= 30 && code <= 37) || code == 230) code -= 20;
    if (isEntityCode(code)) return -1;
    int rest = -1;
    for (std::size_t k = 0; k < subs->size(); ++k) {
      const Subclass& s = (*subs)[k];
      if (std::find(s.codes.begin(), s.codes.end(), code) != s.codes.end()) return static_cast<int>(k);
      if (s.rest && rest < 0) rest = static_cast<int>(k);
    }
    return rest;
  };
  for (int k = -1; k < static_cast<int>(subs->size()); ++k) {
    if (k >= 0) put(100, (*subs)[k].marker);
    for (const Group* g = r.begin; g != xdata; ++g)
      if (g != r.handle && home(g->code) == k) put(*g);
  }
  for (const Group* g = xdata; g != r.end; ++g) put(*g);
}

void Upgrader::asRead(const Record& r, const std::string& handle, const std::string& owner, bool later) {
  if (!later) ++asRead_[std::string(r.type)];
  put(0, r.type, r.line);
  put(r.type == "DIMSTYLE" ? 105 : 5, handle);
  if (!owner.empty() && !r.find(330)) put(330, owner);
  for (const Group* g = r.begin; g != r.end; ++g)
    if (g != r.handle) put(*g);
}

void Upgrader::tableRecord(const Record& r, const std::string& handle, const std::string& table) {
  const char* marker = recordSubclass(r.type);
  if (marker == nullptr || r.find(100)) return asRead(r, handle, table, marker != nullptr);
  const bool dimstyle = r.type == "DIMSTYLE";
  put(0, r.type, r.line);
  put(dimstyle ? 105 : 5, handle);
  if (!table.empty()) put(330, table);  // a record before any TABLE has none
  put(100, "AcDbSymbolTableRecord");
  put(100, marker);
  for (const Group* g = r.begin; g != r.end; ++g) {
    if (g == r.handle) continue;
    // R12 names a dimension style's arrow blocks; the 2000 form refers to their records.
    if (dimstyle && g->code >= 5 && g->code <= 7) {
      if (trimmed(g->value).empty()) continue;
      // A predefined arrow's block has its name with a leading underscore.
      const Block* b = blockNamed(g->value);
      if (b == nullptr) b = blockNamed("_" + std::string(trimmed(g->value)));
      if (b) put(337 + g->code, b->record, g->line);
      else ++unknownArrows_;
      continue;
    }
    put(*g);
  }
}

// The standard records a table of these names lacks: the linetypes, layer and text style the drawing needs.
std::vector<const char*> missingStandard(std::string_view table, const std::set<std::string>& names) {
  std::vector<const char*> out;
  const std::vector<const char*> all = table == "LTYPE"   ? std::vector<const char*>{"ByBlock", "ByLayer", "Continuous"}
                                       : table == "LAYER" ? std::vector<const char*>{"0"}
                                       : table == "STYLE" ? std::vector<const char*>{"Standard"}
                                                          : std::vector<const char*>{};
  for (const char* name : all)
    if (!names.count(upper(name))) out.push_back(name);
  return out;
}

void Upgrader::standardRecords(std::string_view table, const std::string& tableHandle,
                               const std::set<std::string>& names) {
  auto record = [&](const char* type, const char* marker) {
    put(0, type);
    put(5, fresh());
    put(330, tableHandle);
    put(100, "AcDbSymbolTableRecord");
    put(100, marker);
  };
  const std::vector<const char*> missing = missingStandard(table, names);
  if (table == "LTYPE") {
    for (const char* name : missing) {
      record("LTYPE", "AcDbLinetypeTableRecord");
      put(2, name);
      put(70, "0");
      put(3, std::strcmp(name, "Continuous") == 0 ? "Solid line" : "");
      put(72, "65");
      put(73, "0");
      put(40, "0.0");
    }
  } else if (table == "LAYER" && !missing.empty()) {
    record("LAYER", "AcDbLayerTableRecord");
    put(2, "0");
    put(70, "0");
    put(62, "7");
    put(6, "Continuous");
  } else if (table == "STYLE" && !missing.empty()) {
    record("STYLE", "AcDbTextStyleTableRecord");
    put(2, "Standard");
    put(70, "0");
    put(40, "0.0");
    put(41, "1.0");
    put(50, "0.0");
    put(71, "0");
    put(42, "2.5");
    put(3, "txt");
    put(4, "");
  }
}

void Upgrader::madeTable(const char* name) {
  const std::string h = fresh();
  put(0, "TABLE");
  put(2, name);
  put(5, h);
  put(330, "0");
  put(100, "AcDbSymbolTable");
  put(70, std::to_string(missingStandard(name, {}).size()));
  standardRecords(name, h, {});
  put(0, "ENDTAB");
}

void Upgrader::tables(const Section& s) {
  std::set<std::string> seen;
  std::string table, tableName;
  // The record names of each table, for the standard records it lacks.
  std::map<std::string, std::set<std::string>> names;
  {
    std::string in;
    for (const Record& r : s.records) {
      if (r.type == "TABLE") in = r.find(2) ? upper(r.find(2)->value) : std::string();
      else if (r.type != "ENDTAB" && r.find(2)) names[in].insert(upper(r.find(2)->value));
    }
  }
  for (const Record& r : s.records) {
    if (r.type == "TABLE") {
      const Group* name = r.find(2);
      tableName = name ? std::string(name->value) : std::string();
      seen.insert(upper(tableName));
      table = handleOf(r);
      put(0, "TABLE", r.line);
      if (name) put(*name);
      put(5, table);
      if (!r.find(330)) put(330, "0");
      if (!r.find(100)) put(100, "AcDbSymbolTable");
      // The count of records includes those made.
      const std::size_t made = missingStandard(upper(tableName), names[upper(tableName)]).size();
      for (const Group* g = r.begin; g != r.end; ++g) {
        int n = 0;
        std::string_view v = trimmed(g->value);
        if (g->code == 70 && made && std::from_chars(v.data(), v.data() + v.size(), n).ptr == v.data() + v.size())
          put(70, std::to_string(n + static_cast<int>(made)), g->line);
        else if (g != name && g != r.handle) put(*g);
      }
      standardRecords(upper(tableName), table, names[upper(tableName)]);
    } else if (r.type == "ENDTAB") {
      put(0, "ENDTAB", r.line);
      table.clear();
    } else {
      tableRecord(r, handleOf(r), table);
    }
  }
  for (const char* name : {"LTYPE", "LAYER", "STYLE"})
    if (!seen.count(name)) madeTable(name);
  // One BLOCK_RECORD per block.
  put(0, "TABLE");
  put(2, "BLOCK_RECORD");
  put(5, blockTable_);
  put(330, "0");
  put(100, "AcDbSymbolTable");
  put(70, std::to_string(blocks_.size()));
  for (const Block& b : blocks_) {
    put(0, "BLOCK_RECORD");
    put(5, b.record);
    put(330, blockTable_);
    put(100, "AcDbSymbolTableRecord");
    put(100, "AcDbBlockTableRecord");
    put(2, b.name);
  }
  put(0, "ENDTAB");
}

void Upgrader::madeBlock(const Block& b, bool paper) {
  for (const char* type : {"BLOCK", "ENDBLK"}) {
    const bool begin = *type == 'B';
    put(0, type);
    put(5, fresh());
    put(330, b.record);
    put(100, "AcDbEntity");
    if (paper) put(67, "1");
    put(8, "0");
    put(100, begin ? "AcDbBlockBegin" : "AcDbBlockEnd");
    if (!begin) continue;
    put(2, b.name);
    put(70, "0");
    put(10, "0.0");
    put(20, "0.0");
    put(30, "0.0");
    put(3, b.name);
    put(1, "");
  }
}

void Upgrader::blocks(const Section& s) {
  std::size_t& next = blocksWritten_;
  const Block* in = nullptr;
  for (const Record& r : s.records) {
    if (r.type == "BLOCK" || r.type == "ENDBLK") {
      const bool begin = r.type == "BLOCK";
      if (begin) in = next < blocks_.size() ? &blocks_[next++] : nullptr;
      put(0, r.type, r.line);
      put(5, handleOf(r));
      if (in) put(330, in->record);
      put(100, "AcDbEntity");
      for (const Group* g = r.begin; g != r.end; ++g)
        if (g != r.handle && isEntityCode(g->code)) put(*g);
      put(100, begin ? "AcDbBlockBegin" : "AcDbBlockEnd");
      // The block's record is the one made for it; markers the file gave are written once.
      for (const Group* g = r.begin; g != r.end; ++g) {
        if (g == r.handle || isEntityCode(g->code) || g->code == 100 || g->code == 330) continue;
        if (in && (g->code == 2 || g->code == 3)) put(g->code, in->name, g->line);
        else put(*g);
      }
      if (!begin) in = nullptr;
      continue;
    }
    entity(r, in ? in->record : std::string());
  }
  if (!madeSpaces_)
    for (std::size_t k = fileBlocks_; k < blocks_.size(); ++k) madeBlock(blocks_[k], k == paper_);
  madeSpaces_ = true;
}

void Upgrader::entities(const Section& s) {
  for (const Record& r : s.records) {
    const Group* space = r.find(67);
    const bool paper = space && trimmed(space->value) == "1";
    entity(r, blocks_[paper ? paper_ : model_].record);
  }
}

bool Upgrader::run(const std::vector<Group>& groups, std::string& why) {
  std::vector<Section> sections;
  if (!listSections(groups, sections, why)) return false;
  // A file that names AC1009 over the later form (it has block records) is read as it is.
  for (const Section& s : sections)
    for (const Record& r : s.records)
      if (s.name == "TABLES" && r.type == "TABLE" && r.find(2) && upper(r.find(2)->value) == "BLOCK_RECORD")
        return later_ = true;
  findSeed(groups, sections);
  if (!listBlocks(sections, why)) return false;
  writeSections(groups, sections);
  for (const auto& [type, n] : asRead_)
    out_.warnings.push_back(std::to_string(n) + " " + type + " record" + (n == 1 ? "" : "s") +
                            " of an R12 drawing written as read, without subclass markers");
  if (unknownArrows_)
    out_.warnings.push_back(std::to_string(unknownArrows_) +
                            " dimension style arrow block name(s) naming no block, dropped");
  return true;
}

std::string where(std::uint32_t line) { return "line " + std::to_string(line); }

// Sections and their records.
bool Upgrader::listSections(const std::vector<Group>& groups, std::vector<Section>& sections, std::string& why) {
  std::size_t i = 0;
  auto is = [&](std::size_t k, int code, std::string_view v) {
    return k < groups.size() && groups[k].code == code && trimmed(groups[k].value) == v;
  };
  while (true) {
    if (i >= groups.size()) return why = "truncated: no EOF", false;
    if (is(i, 0, "EOF")) break;
    if (!is(i, 0, "SECTION") || i + 1 >= groups.size() || groups[i + 1].code != 2)
      return why = where(groups[i].line) + ": a SECTION was expected", false;
    Section s;
    s.name = trimmed(groups[i + 1].value);
    s.line = groups[i].line;
    i += 2;
    if (s.name == "HEADER") {
      s.begin = groups.data() + i;
      for (; i < groups.size() && groups[i].code != 0; ++i) {
      }
      s.end = groups.data() + i;
    } else {
      while (i < groups.size() && groups[i].code == 0 && !is(i, 0, "ENDSEC")) {
        Record r{trimmed(groups[i].value), groups[i].line, nullptr, nullptr};
        std::size_t b = ++i;
        for (; i < groups.size() && groups[i].code != 0; ++i) {
        }
        r.begin = groups.data() + b;
        r.end = groups.data() + i;
        r.handle = r.find(r.type == "DIMSTYLE" ? 105 : 5);
        s.records.push_back(r);
      }
    }
    if (!is(i, 0, "ENDSEC"))
      return why = (i < groups.size() ? where(groups[i].line) + ": ENDSEC expected" : "truncated: no ENDSEC"), false;
    ++i;
    sections.push_back(std::move(s));
  }
  return true;
}

// Fresh handles start above every handle of the file and its seed.
void Upgrader::findSeed(const std::vector<Group>& groups, const std::vector<Section>& sections) {
  for (std::size_t k = 0; k + 1 < groups.size(); ++k)
    if (groups[k].code == 9 && trimmed(groups[k].value) == "$HANDSEED" && groups[k + 1].code == 5) {
      std::uint64_t h;
      if (parseHex(groups[k + 1].value, h) && h < kFirstRemapped) seed_ = h > 0 ? h - 1 : 0;
    }
  for (const Section& s : sections)
    for (const Record& r : s.records)
      if (std::uint64_t h; r.handle && parseHex(r.handle->value, h) && h < kFirstRemapped) seed_ = std::max(seed_, h);
}

// Every block, and the spaces; R12 names them $MODEL_SPACE and $PAPER_SPACE, or has none.
bool Upgrader::listBlocks(const std::vector<Section>& sections, std::string& why) {
  for (const Section& s : sections) {
    if (s.name != "BLOCKS") continue;
    bool in = false;
    for (const Record& r : s.records) {
      if (r.type == "BLOCK") {
        if (in) return why = where(r.line) + ": BLOCK inside a block", false;
        in = true;
        const Group* name = r.find(2);
        Block b{name ? std::string(name->value) : std::string(), fresh()};
        const std::string key = upper(b.name);
        if ((key == "$MODEL_SPACE" || key == "*MODEL_SPACE") && model_ == SIZE_MAX) {
          b.name = "*Model_Space";
          model_ = blocks_.size();
        } else if ((key == "$PAPER_SPACE" || key == "*PAPER_SPACE") && paper_ == SIZE_MAX) {
          b.name = "*Paper_Space";
          paper_ = blocks_.size();
        }
        blocks_.push_back(std::move(b));
      } else if (r.type == "ENDBLK") {
        if (!in) return why = where(r.line) + ": ENDBLK without BLOCK", false;
        in = false;
      }
    }
    if (in) return why = "a block is not closed by ENDBLK", false;
  }
  fileBlocks_ = blocks_.size();
  if (model_ == SIZE_MAX) model_ = blocks_.size(), blocks_.push_back({"*Model_Space", fresh()});
  if (paper_ == SIZE_MAX) paper_ = blocks_.size(), blocks_.push_back({"*Paper_Space", fresh()});
  blockTable_ = fresh();
  return true;
}

// The sections in the later form: TABLES, BLOCKS and OBJECTS made where the file has none.
void Upgrader::writeSections(const std::vector<Group>& groups, const std::vector<Section>& sections) {
  out_.text.reserve(groups.size() * 24 + 4096);
  out_.lines.reserve(groups.size() * 3);
  bool haveTables = false, haveBlocks = false, haveObjects = false;
  auto section = [&](const char* name, std::uint32_t line) {
    put(0, "SECTION", line);
    put(2, name, line ? line + 2 : 0);
  };
  auto ensure = [&](bool& have, const char* name) {
    if (have) return;
    have = true;
    section(name, 0);
    if (std::strcmp(name, "TABLES") == 0) tables(Section{});
    else if (std::strcmp(name, "BLOCKS") == 0) blocks(Section{});
    else put(0, "DICTIONARY"), put(5, fresh()), put(330, "0"), put(100, "AcDbDictionary"), put(281, "1");
    put(0, "ENDSEC");
  };
  for (const Section& s : sections) {
    const bool header = s.name == "HEADER" || s.name == "CLASSES";
    // TABLES and BLOCKS come before the sections after them, made when the file has none.
    if (!header && s.name != "TABLES") ensure(haveTables, "TABLES");
    if (!header && s.name != "TABLES" && s.name != "BLOCKS") ensure(haveBlocks, "BLOCKS");
    put(0, "SECTION", s.line);
    put(2, s.name, s.line + 2);
    if (s.name == "TABLES") haveTables = true, tables(s);
    else if (s.name == "BLOCKS") haveBlocks = true, blocks(s);
    else if (s.name == "ENTITIES") entities(s);
    else if (s.name == "HEADER") {
      for (const Group* g = s.begin; g != s.end; ++g) put(*g);  // the header as read
    } else {
      haveObjects = haveObjects || s.name == "OBJECTS";
      for (const Record& r : s.records) {
        put(0, r.type, r.line);
        for (const Group* g = r.begin; g != r.end; ++g) put(*g);
      }
    }
    put(0, "ENDSEC");
  }
  ensure(haveTables, "TABLES");
  ensure(haveBlocks, "BLOCKS");
  ensure(haveObjects, "OBJECTS");
  put(0, "EOF");
}

}  // namespace

Result upgrade(const std::string& bytes, Upgraded& out, std::string& why) {
  // Only a file whose $ACADVER is AC1009, or that names no version (as R12 writers of pattern and library
  // drawings leave them), is rewritten; the header comes first, so the search is short.
  if (const std::size_t at = bytes.find("$ACADVER"); at != std::string::npos) {
    std::string_view after = std::string_view(bytes).substr(at, 64);
    if (after.find("AC1009") == std::string_view::npos) return Result::kNotR12;
  }
  // The lines, paired into groups; a file whose lines do not pair is left to the reader to report.
  std::vector<Group> groups;
  groups.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) / 2 + 1);
  std::string_view all(bytes);
  std::size_t pos = all.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  std::uint32_t lineNo = 0;
  auto next = [&](std::string_view& line) {
    if (pos >= all.size()) return false;
    std::size_t nl = all.find('\n', pos);
    std::size_t end = nl == std::string_view::npos ? all.size() : nl;
    line = all.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = nl == std::string_view::npos ? all.size() : nl + 1;
    ++lineNo;
    return true;
  };
  if (bytes.size() >= UINT32_MAX) return Result::kNotR12;
  std::string_view codeText, value;
  while (next(codeText)) {
    const std::uint32_t line = lineNo;
    std::string_view c = trimmed(codeText);
    int code = 0;
    auto res = std::from_chars(c.data(), c.data() + c.size(), code);
    if (c.empty() || res.ec != std::errc() || res.ptr != c.data() + c.size() || code < 0 || !next(value))
      return Result::kNotR12;
    if (code == 999) continue;
    groups.push_back(Group{code, value, line});
  }
  bool named = false;
  for (std::size_t k = 0; k + 1 < groups.size() && !named; ++k)
    if (groups[k].code == 9 && trimmed(groups[k].value) == "$ACADVER") {
      if (trimmed(groups[k + 1].value) != "AC1009") return Result::kNotR12;
      named = true;
    }
  // A file cut short that names no version is left to the reader, which says so of any file.
  if (!named && (groups.empty() || groups.back().code != 0 || trimmed(groups.back().value) != "EOF"))
    return Result::kNotR12;
  out = Upgraded{};
  Upgrader u(out);
  if (!u.run(groups, why)) return Result::kFailed;
  return u.later() ? Result::kLaterForm : Result::kUpgraded;
}

}  // namespace AcDbDxfR12
