#pragma once
// The undo list's filer for whole object states: the items of a tape (AcDbDwgFiler.h's rules: width classes,
// a read of another class or of bytes of another length fails with eFilerError and answers zero, a read
// past the end with eEndOfFile, the item consumed either way, seek and tell counting items), kept packed in
// byte blocks: per item its tag and its value's own bytes (a 3-d point 25 bytes, not an item record). Ids
// travel as themselves. A record of a large object costs about what its values take, written once: the
// blocks are added as the record grows (each up to twice the last, to 1 MiB, or one for a whole run of
// points), never moved or zeroed.
//
// Stand-in rules: seek to the start, the end or the current item is immediate; to another item it walks the
// blocks from the start or from the current item (a run of points at once). Writing after a seek into the
// middle drops the items from there on, as a tape does.
//
// A hand-over's record (AcDbObject::handOverTo) lends runs: a run of 2 MiB or more written through
// writePoint3dRun is then held as a reference to its array, not copied, and takeLentRuns, once the hand-over
// has succeeded, moves each such array's storage into the filer (the object giving its id away is deleted
// next, so its points need not be copied to be kept). A lent array must stay where it is, unchanged, until
// then. The items read as any others.
#include <memory>
#include <string>
#include <vector>

#include "db/AcDbDwgFiler.h"
#include "ge/AcGeArrays.h"

// A packed filer block's storage (adesk/LargeBlocks.h: a large one in huge pages), released with its size.
struct ZQ_EXPORT AcDbPackedBlockRelease {
  std::size_t capacity = 0;
  void operator()(unsigned char* p) const;
};

class ZQ_EXPORT AcDbPackedDwgFiler : public AcDbDwgFiler {
 public:
  explicit AcDbPackedDwgFiler(AcDb::FilerType type = AcDb::kUndoFiler, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT);
  ~AcDbPackedDwgFiler() override;

  Acad::ErrorStatus filerStatus() const override { return status_; }
  AcDb::FilerType filerType() const override { return type_; }
  void setFilerStatus(Acad::ErrorStatus es) override { status_ = es; }
  void resetFilerStatus() override { status_ = Acad::eOk; }
  Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& ver, AcDb::MaintenanceReleaseVersion& maint) const override;
  Adesk::Int64 itemsLeft() const override { return static_cast<Adesk::Int64>(count_ - pos_); }
  Adesk::Int64 nextBytesLength() const override;

  Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) override;
  Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override;
  Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) override;
  Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override;
  Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) override;
  Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) override;
  Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) override;
  Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) override;
  Acad::ErrorStatus readString(ACHAR** s) override;
  Acad::ErrorStatus writeString(const ACHAR* s) override;
  Acad::ErrorStatus readString(AcString& s) override;
  Acad::ErrorStatus writeString(const AcString& s) override;
  Acad::ErrorStatus readAcDbHandle(AcDbHandle* h) override;
  Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& h) override;
  Acad::ErrorStatus readInt64(Adesk::Int64* v) override;
  Acad::ErrorStatus writeInt64(Adesk::Int64 v) override;
  Acad::ErrorStatus readInt32(Adesk::Int32* v) override;
  Acad::ErrorStatus writeInt32(Adesk::Int32 v) override;
  Acad::ErrorStatus readInt16(Adesk::Int16* v) override;
  Acad::ErrorStatus writeInt16(Adesk::Int16 v) override;
  Acad::ErrorStatus readInt8(Adesk::Int8* v) override;
  Acad::ErrorStatus writeInt8(Adesk::Int8 v) override;
  Acad::ErrorStatus readUInt64(Adesk::UInt64* v) override;
  Acad::ErrorStatus writeUInt64(Adesk::UInt64 v) override;
  Acad::ErrorStatus readUInt32(Adesk::UInt32* v) override;
  Acad::ErrorStatus writeUInt32(Adesk::UInt32 v) override;
  Acad::ErrorStatus readUInt16(Adesk::UInt16* v) override;
  Acad::ErrorStatus writeUInt16(Adesk::UInt16 v) override;
  Acad::ErrorStatus readUInt8(Adesk::UInt8* v) override;
  Acad::ErrorStatus writeUInt8(Adesk::UInt8 v) override;
  Acad::ErrorStatus readBoolean(Adesk::Boolean* v) override;
  Acad::ErrorStatus writeBoolean(Adesk::Boolean v) override;
  Acad::ErrorStatus readBool(bool* v) override;
  Acad::ErrorStatus writeBool(bool v) override;
  Acad::ErrorStatus readBytes(void* buf, Adesk::ULongPtr n) override;
  Acad::ErrorStatus writeBytes(const void* buf, Adesk::ULongPtr n) override;
  Acad::ErrorStatus readAddress(void** p) override;
  Acad::ErrorStatus writeAddress(const void* p) override;
  Acad::ErrorStatus readDouble(double* v) override;
  Acad::ErrorStatus writeDouble(double v) override;
  Acad::ErrorStatus readPoint2d(AcGePoint2d* p) override;
  Acad::ErrorStatus writePoint2d(const AcGePoint2d& p) override;
  Acad::ErrorStatus readPoint3d(AcGePoint3d* p) override;
  Acad::ErrorStatus writePoint3d(const AcGePoint3d& p) override;
  Acad::ErrorStatus readVector2d(AcGeVector2d* v) override;
  Acad::ErrorStatus writeVector2d(const AcGeVector2d& v) override;
  Acad::ErrorStatus readVector3d(AcGeVector3d* v) override;
  Acad::ErrorStatus writeVector3d(const AcGeVector3d& v) override;
  Acad::ErrorStatus readScale3d(AcGeScale3d* s) override;
  Acad::ErrorStatus writeScale3d(const AcGeScale3d& s) override;
  Acad::ErrorStatus seek(Adesk::Int64 offset, int method) override;
  Adesk::Int64 tell() const override { return static_cast<Adesk::Int64>(pos_); }

  // n 3-d point items at once: the items n writePoint3d calls make, filled a block at a time.
  Acad::ErrorStatus writePoint3ds(const AcGePoint3d* points, std::size_t n);
  // The items of writePoint3ds(points), a large run lent while lendRuns is set (above).
  Acad::ErrorStatus writePoint3dRun(const AcGePoint3dArray& points);
  // Reads n 3-d point items into out, as n readPoint3d calls do (a run at a time); answers the status.
  Acad::ErrorStatus readPoint3ds(AcGePoint3d* out, std::size_t n);
  // Whether large runs written from now on are lent (set by a hand-over for its record).
  void lendRuns(bool lend) { lendRuns_ = lend; }
  // Takes the storage of each array lent so far (the arrays are left empty). An array changed since it was
  // written (another storage or length) cannot be taken: its items then read as failed (eFilerError).
  void takeLentRuns();

  std::size_t itemCount() const { return count_; }
  std::size_t byteSize() const { return size_; }  // the items' bytes, tags included (a run's points have none)
  // The first error as text, worded as a tape words it ("" when none).
  const std::string& errorText() const { return errorText_; }

 private:
  using Tag = AcDbDwgItem::Tag;
  using BlockRelease = AcDbPackedBlockRelease;
  struct Block {
    std::unique_ptr<unsigned char[], BlockRelease> data;
    std::size_t used = 0, capacity = 0;
    // A run of points: untagged 24-byte items at points, the storage of lent (until taken) or of taken;
    // used counts its bytes, capacity equals used (nothing is added to a run).
    bool isRun = false;
    const unsigned char* points = nullptr;  // null: a lent run lost before it was taken
    const AcGePoint3dArray* lent = nullptr;
    AcGePoint3dArray taken;
  };
  static constexpr std::size_t kRunItem = 3 * sizeof(double);
  // Adds a block of at least n bytes (twice the last, to 1 MiB, unless n asks for more).
  void addBlock(std::size_t n);
  // Where the next item starts: its block and offset (at a block's end only in the last block).
  const unsigned char* here() const { return blocks_[block_].data.get() + at_; }
  // The next item's tag and value (in a run, the point's bytes; null for a lost run).
  Tag tagHere() const { return blocks_[block_].isRun ? AcDbDwgItem::kPoint3d : static_cast<Tag>(*here()); }
  const unsigned char* valueHere() const;
  void passItem();                // moves past the item here
  void passItems(std::size_t n);  // moves past the next n items (a run's at once)
  void afterPassing();            // steps to the next block at a block's end
  void toStart();
  void dropFromHere();  // drops the items from the next one on (a write in the middle)
  // Starts an item of tag t with room for n value bytes; answers where the value goes.
  unsigned char* put(Tag t, std::size_t n);
  // The next item's value when it has tag t (its n value bytes, or its length for bytes and strings);
  // otherwise null, the item passed over and the status set.
  const unsigned char* take(Tag t);
  // Bytes an item of tag t takes after its tag, given its value at p (lengths for bytes and strings).
  static std::size_t valueSize(Tag t, const unsigned char* p);
  Acad::ErrorStatus readBits(Tag t, Adesk::UInt64& bits);
  Acad::ErrorStatus writeBits(Tag t, Adesk::UInt64 bits);
  Acad::ErrorStatus readId(AcDbObjectId* id, Tag t);
  Acad::ErrorStatus writeId(const AcDbObjectId& id, Tag t);
  Acad::ErrorStatus readDoubles(Tag t, double* v, int n);
  Acad::ErrorStatus writeDoubles(Tag t, const double* v, int n);
  Acad::ErrorStatus fail(Acad::ErrorStatus es, const std::string& what);

  AcDb::FilerType type_;
  AcDb::AcDbDwgVersion ver_;
  std::vector<Block> blocks_;       // an item never spans two
  std::size_t size_ = 0;            // bytes used in all blocks
  std::size_t count_ = 0;           // items held
  std::size_t pos_ = 0;             // the next item
  std::size_t block_ = 0, at_ = 0;  // where it starts
  Acad::ErrorStatus status_ = Acad::eOk;
  std::string errorText_;
  bool lendRuns_ = false;
};
