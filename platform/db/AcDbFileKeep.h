#pragma once
// What a drawing read from a DXF file carries beyond what its objects keep: the header variables in file
// order, and the groups of records that a class of the stand-in reads but would write otherwise (a symbol
// table, its records, a dictionary). A kept record is written as read while the object still writes what
// it wrote when it was read; once it is changed its own groups are written.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfFiler.h"
#include "db/AcDbDxfValue.h"

class AcDbStub;

struct ZQ_EXPORT AcDbKeptRecord {
  AcDbDxfGroups groups;       // after the record's type and handle
  std::uint64_t written = 0;  // digest of what the object wrote when it was read
};

// A section of a name the reader does not know, kept as read and written back after the known section it
// followed: its records, each read as a proxy that no block or table holds (so references to them
// resolve), or, for a section of other groups (records without handles, header-like variables), its groups.
struct ZQ_EXPORT AcDbKeptSection {
  std::wstring name;
  std::wstring after;                               // HEADER, CLASSES, TABLES, BLOCKS, ENTITIES or OBJECTS
  std::vector<AcDbObjectId> records;                // in file order
  std::vector<AcDbDxfValue> groups;                 // a section not of records
  static bool isKnownName(std::wstring_view name);  // one of the six sections read
};

struct ZQ_EXPORT AcDbFileKeep {
  // The header variables; an entry without a name holds the file's opening comments (999 groups), which
  // are written back at the top of the file.
  std::vector<std::pair<std::wstring, std::vector<AcDbDxfValue>>> header;
  std::unordered_map<const AcDbStub*, AcDbKeptRecord> records;
  std::vector<AcDbKeptSection> sections;
  // What the last read kept or changed, one line each (not saved).
  std::vector<std::string> warnings;

  // DXF groups as tape items (ids as soft pointers, so a container maps them), and back: from items[k],
  // n groups, k moved past them; false on damage (out is then unspecified).
  static void putGroup(AcDbDwgFiler* filer, const AcDbDxfValue& v);
  static void putGroups(AcDbDwgFiler* filer, const std::vector<AcDbDxfValue>& groups);
  static void putGroups(AcDbDwgFiler* filer, const AcDbDxfGroups& groups);
  static bool takeGroups(const std::vector<AcDbDwgItem>& items, std::size_t& k, Adesk::UInt64 n,
                         std::vector<AcDbDxfValue>& out);
  static bool takeGroups(const std::vector<AcDbDwgItem>& items, std::size_t& k, Adesk::UInt64 n, AcDbDxfGroups& out);
  // The whole keep as tape items, and back (false on damage, leaving this unchanged). toItems refuses, the
  // tape ending there, when a header variable's name or a group text holds NUL or a character beyond
  // U+10FFFF (no item holds it); why then names the variable or the object, and the group.
  bool toItems(AcDbDwgFiler* filer, std::string* why = nullptr) const;
  bool fromItems(const std::vector<AcDbDwgItem>& items);

  // A digest of groups: codes, values, and ids by their handle.
  static std::uint64_t digest(const std::vector<AcDbDxfValue>& groups);
  // The same digest taken group by group, as the groups come.
  class ZQ_EXPORT Digest {
   public:
    void add(const AcDbDxfValue& v);
    void addText(int code, std::wstring_view text);  // as add() of a text group
    std::uint64_t value() const { return h_; }

   private:
    std::uint64_t h_ = 1469598103934665603ull;
  };
};

// A file filer that keeps only the digest of what is written to it: AcDbFileKeep::digest of the groups a
// memory filer of the same version and database would hold (a group of a kind its code does not have is
// refused, as there). It has nothing to read.
class ZQ_EXPORT AcDbDigestDxfFiler : public AcDbDxfFiler {
 public:
  explicit AcDbDigestDxfFiler(AcDbDatabase* db, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT) : db_(db), ver_(ver) {}
  Acad::ErrorStatus filerStatus() const override { return status_; }
  AcDb::FilerType filerType() const override { return AcDb::kFileFiler; }
  void setFilerStatus(Acad::ErrorStatus es) override { status_ = es; }
  void resetFilerStatus() override { status_ = Acad::eOk; }
  Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& ver, AcDb::MaintenanceReleaseVersion& maint) const override;
  int precision() const override { return precision_; }
  void setPrecision(int p) override { precision_ = p; }
  AcDbDatabase* database() const override { return db_; }
  Acad::ErrorStatus readResBuf(resbuf* rb) override;
  Acad::ErrorStatus readValue(AcDbDxfValue& value) override;
  void pushBackItem() override {}
  bool atEOF() override { return true; }
  bool atSubclassData(const ACHAR*) override { return false; }
  int peekCode() override;
  Adesk::Int64 itemsLeft() const override { return 0; }
  Acad::ErrorStatus writeValue(const AcDbDxfValue& value) override;
  Acad::ErrorStatus writeString(int code, const ACHAR* s) override;
  std::uint64_t digest() const { return digest_.value(); }

 private:
  AcDbDatabase* db_;
  AcDb::AcDbDwgVersion ver_;
  Acad::ErrorStatus status_ = Acad::eOk;
  int precision_ = kDfltPrec;
  AcDbFileKeep::Digest digest_;
};
