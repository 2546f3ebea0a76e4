#pragma once
// Proxies: objects and entities whose class is unknown, or whose own reader refused them (a newer version
// answered with eMakeMeProxy, a damaged record). A proxy keeps what it was read from item for item and
// writes it back unchanged: the DWG items when it came from a drawing container, the DXF groups when it
// came from a DXF file. It writes nothing of its own to the other kind of file.
//
// When even the common part (owner, reactors, extension dictionary; for entities the entity properties)
// could not be read, the proxy keeps the whole record raw and its owner is unknown; once placed, its owner is
// the one it was placed in, read again or not.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/AcDbDwgFiler.h"
#include "db/AcDbDxfValue.h"
#include "db/AcDbEntity.h"

// The original class of a proxy, as the file named it.
struct ZQ_EXPORT AcDbProxyClassInfo {
  std::wstring className, dxfName, appName, parentName;
  Adesk::Int32 proxyFlags = 0;
  Adesk::Int32 dwgVersion = 0, maintVersion = 0;
  bool isEntity = false;
  bool wasProxy = false;  // as the file's class entry said (written back unchanged)
};

// A proxy's original class, shared: the proxies of one class read from a file all point at one record.
// Reading goes through -> or *; a change (edit, or assigning a class) makes a record of this proxy's own.
class ZQ_EXPORT AcDbProxyClassRef {
 public:
  AcDbProxyClassRef();  // the empty class, shared by every proxy not given one
  explicit AcDbProxyClassRef(const AcDbProxyClassInfo& info) : p_(std::make_shared<AcDbProxyClassInfo>(info)) {}
  AcDbProxyClassRef& operator=(const AcDbProxyClassInfo& info) {
    p_ = std::make_shared<AcDbProxyClassInfo>(info);
    return *this;
  }
  const AcDbProxyClassInfo* operator->() const { return p_.get(); }
  const AcDbProxyClassInfo& operator*() const { return *p_; }
  operator const AcDbProxyClassInfo&() const { return *p_; }  // NOLINT: reads as the class it names
  // The record, made this proxy's own first when it is shared.
  AcDbProxyClassInfo& edit() {
    if (p_.use_count() != 1) p_ = std::make_shared<AcDbProxyClassInfo>(*p_);
    return *p_;
  }

 private:
  std::shared_ptr<AcDbProxyClassInfo> p_;
};

// What the two proxy classes share.
class ZQ_EXPORT AcDbProxyData {
 public:
  AcDbProxyClassRef info;
  std::vector<AcDbDwgItem> dwgItems;  // after the common part (or all of them when raw)
  AcDbDxfGroups dxfItems;             // after the common groups (or all of them when raw)
  // The common groups as read from DXF, written in place of the base class's own while it writes what it
  // wrote when the record was read (commonDigest, see AcDbFileKeep::digest).
  AcDbDxfGroups dxfCommon;
  std::uint64_t commonDigest = 0;
  bool commonKept = false;  // dxfCommon holds the common groups as read (possibly none)
  bool hasDwg = false, hasDxf = false;
  bool raw = false;

  // The DXF groups of a proxy read from DXF travel in a drawing container as tape items after the common
  // part, led by this marker; a proxy read back from them is the same DXF proxy.
  static constexpr const ACHAR* kDxfGroupsMarker = L"ZQ-DXF-GROUPS 1";
  void putDxfAsItems(AcDbDwgFiler* filer) const;
  // Takes the DXF groups from dwgItems when they lead with the marker (false when they do not, or are damaged).
  bool takeDxfFromItems();
  // The same for groups parsed beside the tape (a drawing container's fast path): dwgItems hold the marker,
  // the digest and the two counts only, and the counts are those of common and rest.
  bool takeDxfFromItems(AcDbDxfGroups&& common, AcDbDxfGroups&& rest);
  // What putDxfAsItems writes before the groups: the marker, the digest and the two counts.
  void putDxfHead(AcDbDwgFiler* filer) const;
  // A drawing container's fast path sets dxfHeadAt before the proxy reads its tape: the tape's last four
  // items, from that position, are the marker, the digest and the two counts of groups parsed beside it.
  // When the common part ends exactly there, takeRest leaves them off (headLeftOff), and takeDxfGroups then
  // takes the groups with the head's digest and counts (false, changing nothing, when they do not match).
  std::uint32_t dxfHeadAt = UINT32_MAX;
  bool headLeftOff = false;
  bool takeDxfGroups(const AcDbDwgItem* head, AcDbDxfGroups&& common, AcDbDxfGroups&& rest);
  // The proxy holds these DXF groups, with the digest of its common part, in place of its DWG items.
  void becomeDxf(std::uint64_t digest, AcDbDxfGroups&& common, AcDbDxfGroups&& rest);

  // A proxy that holds only DWG items goes to DXF as ACAD_PROXY_ENTITY / ACAD_PROXY_OBJECT: its original
  // class is the CLASS record at this position of the file being written (set by the DXF writer; -1: none,
  // the proxy writes nothing of its own). Its items go as 310 chunks led by kTapeMarker (the compact tape
  // bytes, ids left as placeholders), its ids as 330/340/350/360 groups in tape order.
  static constexpr char kTapeMarker[8] = {'Z', 'Q', '-', 'T', 'A', 'P', 'E', '\x01'};
  int dxfClassIndex = -1;
  bool writesProxyRecord() const { return hasDwg && !hasDxf && !raw && dxfClassIndex >= 0; }
  // False, writing nothing, when an item cannot go into the record's bytes (a text holding NUL or a
  // character beyond U+10FFFF); proxyRecordBytes then says why.
  bool putProxyGroups(AcDbDxfFiler* filer) const;
  bool proxyRecordBytes(std::string& bytes, std::string& why) const;
  // A host proxy record (dxfItems lead with its subclass marker) takes its class from classes (the file's
  // CLASS records in order) by its class number, and its DWG items back when the data carry kTapeMarker
  // (true then). Another program's proxy record keeps its groups; it is written as a host proxy record
  // again, its class number the position of its class's CLASS record in the file written.
  bool takeProxyRecord(const std::vector<AcDbProxyClassInfo>& classes);
  bool isHostProxyRecord() const;

  // Takes the rest of a tape; ids of a tape with handles become ids of its database.
  void takeRest(AcDbTapeDwgFiler* filer);
  void putItems(AcDbDwgFiler* filer) const;
  void takeRest(AcDbDxfFiler* filer);
  void putItems(AcDbDxfFiler* filer) const;
};

// What the proxy object and the proxy entity share: the data kept and the filing that reads and writes it
// after the common part of Base.
template <class Base>
class AcDbProxyOf : public Base {
 public:
  bool isAProxy() const override { return true; }
  AcDbProxyData& proxyData() { return data_; }
  const AcDbProxyData& proxyData() const { return data_; }
  const ACHAR* originalClassName() const { return data_.info->className.c_str(); }
  const ACHAR* originalDxfName() const { return data_.info->dxfName.c_str(); }
  const ACHAR* applicationDescription() const { return data_.info->appName.c_str(); }
  Adesk::Int32 proxyFlags() const { return data_.info->proxyFlags; }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  // What dwgOutFields writes before the kept items or groups: the common part, none when raw.
  Acad::ErrorStatus dwgOutCommon(AcDbDwgFiler* filer) const;
  // Whether dxfOutFields writes to a file exactly the kept groups (the common groups as read, then the rest,
  // unchanged): true with both set; false when it would write anything else.
  bool dxfGroupsAsRead(const AcDbDxfGroups*& common, const AcDbDxfGroups*& rest) const;
  // Whether the common groups kept from DXF are those the base class writes now; and the digest of what it
  // writes now taken as the one it wrote when they were read (a clone whose kept ids were translated).
  bool commonAsRead() const;
  void adoptCommonDigest();

 private:
  AcDbProxyData data_;
};
extern template class ZQ_EXPORT AcDbProxyOf<AcDbObject>;
extern template class ZQ_EXPORT AcDbProxyOf<AcDbEntity>;

class ZQ_EXPORT AcDbProxyObject : public AcDbProxyOf<AcDbObject> {
 public:
  ACRX_DECLARE_MEMBERS(AcDbProxyObject);
  AcDbProxyObject();
  ~AcDbProxyObject() override;
  // Proxies come by the hundred thousand with a drawing: their storage is taken from and given back to a
  // pool of blocks rather than the general heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

class ZQ_EXPORT AcDbProxyEntity : public AcDbProxyOf<AcDbEntity> {
 public:
  ACRX_DECLARE_MEMBERS(AcDbProxyEntity);
  AcDbProxyEntity();
  ~AcDbProxyEntity() override;
  // Proxies come by the hundred thousand with a drawing: their storage is taken from and given back to a
  // pool of blocks rather than the general heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
};

// The proxy data of obj when it is a proxy, else null.
ZQ_EXPORT const AcDbProxyData* acdbProxyData(const AcDbObject* obj);
ZQ_EXPORT AcDbProxyData* acdbProxyData(AcDbObject* obj);
// AcDbProxyOf::dxfGroupsAsRead of obj when it is of one of the two proxy classes themselves; false otherwise.
ZQ_EXPORT bool acdbProxyDxfGroupsAsRead(const AcDbObject* obj, const AcDbDxfGroups*& common,
                                        const AcDbDxfGroups*& rest);
// AcDbProxyOf::commonAsRead and adoptCommonDigest of obj when it is a proxy; false / nothing otherwise.
ZQ_EXPORT bool acdbProxyCommonAsRead(const AcDbObject* obj);
ZQ_EXPORT void acdbProxyAdoptCommonDigest(AcDbObject* obj);
// The common part obj writes as a proxy (see dwgOutCommon); eNotApplicable when it is no proxy.
ZQ_EXPORT Acad::ErrorStatus acdbProxyDwgOutCommon(const AcDbObject* obj, AcDbDwgFiler* filer);
