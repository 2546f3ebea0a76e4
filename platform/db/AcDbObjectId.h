#pragma once
// Object ids. An id wraps the stub of one database object; the stub lives as long as its database and
// holds the handle, the object when it is in memory, and the erase status.
//
// S: every stub has a process-wide 32-bit serial starting at 0x1000 (asOldId/setFromOldId), so 0 is the
// null id and 1 is never a real object. Ids order by serial, i.e. by the order their stubs were made.
#include <cstddef>
#include <functional>

#include "adesk/AcArray.h"
#include "adesk/adesk.h"
#include "db/AcDbHandle.h"

class AcDbObject;
class AcDbDatabase;
class AcRxClass;

class ZQ_EXPORT AcDbStub {
 public:
  AcDbObject* object = nullptr;      // the object in memory, null when it is not (or no longer) there
  AcDbDatabase* database = nullptr;  // the database the handle belongs to
  AcDbHandle handle;
  Adesk::Int32 serial = 0;
  bool erased = false;
  bool pendingRead = false;  // a drawing read holds the object's record; opening the stub reads it first
};

class ZQ_EXPORT AcDbObjectId {
 public:
  AcDbObjectId() = default;
  explicit AcDbObjectId(AcDbStub* stub) : stub_(stub) {}
  static const AcDbObjectId kNull;

  bool isNull() const { return stub_ == nullptr; }
  void setNull() { stub_ = nullptr; }
  // Not null, and its object is in memory or waits in a drawing being read.
  bool isValid() const;
  bool isErased() const { return stub_ && stub_->erased; }
  bool isEffectivelyErased() const { return isErased(); }
  AcDbDatabase* database() const { return stub_ ? stub_->database : nullptr; }
  AcDbHandle handle() const { return stub_ ? stub_->handle : AcDbHandle(); }
  // The class of the object; null when the id does not lead to an object.
  AcRxClass* objectClass() const;

  Adesk::Int32 asOldId() const { return stub_ ? stub_->serial : 0; }
  // Finds the stub of that serial; an unknown serial gives the null id.
  AcDbObjectId& setFromOldId(Adesk::Int32 serial);

  AcDbStub* stub() const { return stub_; }

  bool operator==(const AcDbObjectId& o) const { return stub_ == o.stub_; }
  bool operator!=(const AcDbObjectId& o) const { return stub_ != o.stub_; }
  bool operator<(const AcDbObjectId& o) const { return asOldId() < o.asOldId(); }
  bool operator>(const AcDbObjectId& o) const { return o < *this; }
  bool operator<=(const AcDbObjectId& o) const { return !(o < *this); }
  bool operator>=(const AcDbObjectId& o) const { return !(*this < o); }

 private:
  AcDbStub* stub_ = nullptr;
};

// The pointer kinds of a reference. Filers keep the kind: cloning follows hard pointers (wblock) and
// ownership ids (deep clone).
#define ZQ_DB_ID_KIND(NAME)                                       \
  class ZQ_EXPORT NAME : public AcDbObjectId {                    \
   public:                                                        \
    NAME() = default;                                             \
    NAME(const AcDbObjectId& id) : AcDbObjectId(id) {} /*NOLINT*/ \
    NAME& operator=(const AcDbObjectId& id) {                     \
      AcDbObjectId::operator=(id);                                \
      return *this;                                               \
    }                                                             \
  }
ZQ_DB_ID_KIND(AcDbHardPointerId);
ZQ_DB_ID_KIND(AcDbSoftPointerId);
ZQ_DB_ID_KIND(AcDbHardOwnershipId);
ZQ_DB_ID_KIND(AcDbSoftOwnershipId);
#undef ZQ_DB_ID_KIND

template <>
struct std::hash<AcDbObjectId> {
  std::size_t operator()(const AcDbObjectId& id) const noexcept { return std::hash<const void*>()(id.stub()); }
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;
using AcDbIntArray = AcArray<int>;
using AcDbVoidPtrArray = AcArray<void*>;

// The process-wide serial table (used by databases as they make and drop stubs).
namespace AcDbStubRegistry {
ZQ_EXPORT Adesk::Int32 enter(AcDbStub* stub);
ZQ_EXPORT void leave(AcDbStub* stub);
ZQ_EXPORT AcDbStub* find(Adesk::Int32 serial);
ZQ_EXPORT void reserve(std::size_t more);  // room for more stubs
}  // namespace AcDbStubRegistry
