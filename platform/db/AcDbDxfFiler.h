#pragma once
// DXF filers: the abstract filer objects read and write groups through, and the memory filer that keeps a
// list of groups.
//
// Stand-in rules:
// - readResBuf/readItem take one group per call, whatever its code. Strings and binary chunks in the buffer
//   belong to the filer and stay valid until its next read; the caller does not free them. Ids come as
//   ads_name (slot 0 the stub serial) for the codes of references (330-369, 390-399, 480-481).
// - atSubclassData(name): when the next group is 100 with that name it is consumed and true answered;
//   otherwise nothing is consumed and false answered.
// - Reading past the last group answers eEndOfFile; a write with a code out of range answers eInvalidDxfCode.
// - The default precision writes the shortest text that reads back to the same double.
#include <cstdint>
#include <string>
#include <vector>

#include "adesk/AcadErrorStatus.h"
#include "db/AcDb.h"
#include "db/AcDbDxfValue.h"
#include "db/AcDbObjectId.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGePoint3d.h"
#include "ge/AcGeScale3d.h"
#include "ge/AcGeVector2d.h"
#include "ge/AcGeVector3d.h"
#include "rx/AcRxObject.h"

class AcDbMemoryDxfFiler;

class ZQ_EXPORT AcDbDxfFiler : public AcRxObject {
 public:
  ACRX_DECLARE_MEMBERS(AcDbDxfFiler);
  enum { kDfltPrec = -1, kMaxPrec = 16 };
  ~AcDbDxfFiler() override;
  // This filer as a memory filer, or null (what a cast to it answers, without the cast's cost).
  virtual AcDbMemoryDxfFiler* memoryFiler() { return nullptr; }

  virtual Acad::ErrorStatus filerStatus() const = 0;
  virtual AcDb::FilerType filerType() const = 0;
  virtual void setFilerStatus(Acad::ErrorStatus es) = 0;
  virtual void resetFilerStatus() = 0;
  virtual Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& ver, AcDb::MaintenanceReleaseVersion& maint) const = 0;
  virtual int precision() const { return kDfltPrec; }
  virtual void setPrecision(int) {}
  virtual AcDbDatabase* database() const { return nullptr; }

  // Reading.
  virtual Acad::ErrorStatus readResBuf(resbuf* rb) = 0;
  Acad::ErrorStatus readItem(resbuf* rb) { return readResBuf(rb); }
  // The next group as a value (the same step as readResBuf).
  virtual Acad::ErrorStatus readValue(AcDbDxfValue& value) = 0;
  virtual void pushBackItem() = 0;
  virtual bool atEOF() = 0;
  virtual bool atSubclassData(const ACHAR* subClassName) = 0;
  // The next group's code without consuming it (kDxfEnd at the end).
  virtual int peekCode() = 0;
  bool atEndOfObject() { return atEOF(); }
  // How many groups the record being read still holds, so that a reader can check a count before it trusts
  // it (S). A filer that cannot tell answers kItemsLeftUnknown and answers eEndOfFile past the end instead.
  static constexpr Adesk::Int64 kItemsLeftUnknown = -1;
  virtual Adesk::Int64 itemsLeft() const { return kItemsLeftUnknown; }
  // Stand-in: a reader marks the group it read last as one its class does not keep (the record then stays
  // a proxy), so that whoever handed it the groups can name that group; a filer that cannot tell ignores it.
  virtual void markNotKept() {}

  // Writing.
  virtual Acad::ErrorStatus writeValue(const AcDbDxfValue& value) = 0;
  Acad::ErrorStatus writeResBuf(const resbuf& rb);
  Acad::ErrorStatus writeItem(const resbuf& rb) { return writeResBuf(rb); }
  Acad::ErrorStatus writeItem(int code, const ACHAR* s) { return writeString(code, s); }
  Acad::ErrorStatus writeItem(int code, double v, int prec = kDfltPrec) { return writeDouble(code, v, prec); }
  Acad::ErrorStatus writeItem(int code, int v);
  Acad::ErrorStatus writeItem(int code, Adesk::Int32 v, bool) { return writeInt32(code, v); }
  Acad::ErrorStatus writeItem(int code, const AcGePoint3d& p, int prec = kDfltPrec) {
    return writePoint3d(code, p, prec);
  }
  Acad::ErrorStatus writeItem(int code, const AcGePoint2d& p, int prec = kDfltPrec) {
    return writePoint2d(code, p, prec);
  }
  Acad::ErrorStatus writeItem(int code, const AcDbObjectId& id) { return writeObjectId(code, id); }
  virtual Acad::ErrorStatus writeString(int code, const ACHAR* s);  // a filer may take the text as it is
  Acad::ErrorStatus writeBool(int code, bool v);
  Acad::ErrorStatus writeBoolean(int code, Adesk::Boolean v) { return writeBool(code, v); }
  Acad::ErrorStatus writeInt8(int code, Adesk::Int8 v);
  Acad::ErrorStatus writeUInt8(int code, Adesk::UInt8 v);
  Acad::ErrorStatus writeInt16(int code, Adesk::Int16 v);
  Acad::ErrorStatus writeUInt16(int code, Adesk::UInt16 v);
  Acad::ErrorStatus writeInt32(int code, Adesk::Int32 v);
  Acad::ErrorStatus writeUInt32(int code, Adesk::UInt32 v);
  Acad::ErrorStatus writeInt64(int code, Adesk::Int64 v);
  Acad::ErrorStatus writeDouble(int code, double v, int prec = kDfltPrec);
  Acad::ErrorStatus writeAngle(int code, double v, int prec = kDfltPrec) { return writeDouble(code, v, prec); }
  Acad::ErrorStatus writePoint2d(int code, const AcGePoint2d& p, int prec = kDfltPrec);
  Acad::ErrorStatus writePoint3d(int code, const AcGePoint3d& p, int prec = kDfltPrec);
  Acad::ErrorStatus writeVector2d(int code, const AcGeVector2d& v, int prec = kDfltPrec);
  Acad::ErrorStatus writeVector3d(int code, const AcGeVector3d& v, int prec = kDfltPrec);
  Acad::ErrorStatus writeScale3d(int code, const AcGeScale3d& s, int prec = kDfltPrec);
  Acad::ErrorStatus writeObjectId(int code, const AcDbObjectId& id);
  Acad::ErrorStatus writeBytes(int code, const void* data, Adesk::UInt32 n);
  Acad::ErrorStatus writeHandle(int code, const AcDbHandle& h);

 protected:
  // writeValue of a value the caller no longer needs: a filer that keeps values may take its storage.
  virtual Acad::ErrorStatus writeTaken(AcDbDxfValue&& value) { return writeValue(value); }

 private:
  Acad::ErrorStatus writeNumber(int code, Adesk::Int64 v);
};

// A DXF filer over a list of groups in memory, of any type and version.
class ZQ_EXPORT AcDbMemoryDxfFiler : public AcDbDxfFiler {
 public:
  explicit AcDbMemoryDxfFiler(AcDb::FilerType type = AcDb::kFileFiler, AcDb::AcDbDwgVersion ver = AcDb::kDHL_CURRENT,
                              AcDb::MaintenanceReleaseVersion maint = AcDb::kMReleaseCurrent);
  ~AcDbMemoryDxfFiler() override;
  AcDbMemoryDxfFiler* memoryFiler() override { return this; }

  Acad::ErrorStatus filerStatus() const override { return status_; }
  AcDb::FilerType filerType() const override { return type_; }
  void setFilerStatus(Acad::ErrorStatus es) override { status_ = es; }
  void resetFilerStatus() override { status_ = Acad::eOk; }
  Acad::ErrorStatus dwgVersion(AcDb::AcDbDwgVersion& ver, AcDb::MaintenanceReleaseVersion& maint) const override;
  int precision() const override { return precision_; }
  void setPrecision(int p) override { precision_ = p; }
  AcDbDatabase* database() const override { return database_; }
  void setDatabase(AcDbDatabase* db) { database_ = db; }
  void setDwgVersion(AcDb::AcDbDwgVersion ver) { ver_ = ver; }

  Acad::ErrorStatus readResBuf(resbuf* rb) override;
  Acad::ErrorStatus readValue(AcDbDxfValue& value) override;
  void pushBackItem() override;
  bool atEOF() override { return pos_ >= items_.size(); }
  bool atSubclassData(const ACHAR* subClassName) override;
  int peekCode() override { return pos_ < items_.size() ? items_[pos_].code : AcDb::kDxfEnd; }
  Adesk::Int64 itemsLeft() const override {
    return pos_ < items_.size() ? static_cast<Adesk::Int64>(items_.size() - pos_) : 0;
  }
  Acad::ErrorStatus writeValue(const AcDbDxfValue& value) override;
  Acad::ErrorStatus writeTaken(AcDbDxfValue&& value) override;
  // Into the storage of a text clear() dropped, where there is one (a filer written again and again).
  Acad::ErrorStatus writeString(int code, const ACHAR* s) override;

  std::vector<AcDbDxfValue>& items() { return items_; }
  const std::vector<AcDbDxfValue>& items() const { return items_; }
  std::size_t position() const { return pos_; }
  // The first group a reader marked as one its class does not keep (kNoneMarked: none); rewind clears it.
  static constexpr std::size_t kNoneMarked = SIZE_MAX;
  void markNotKept() override {
    if (notKept_ == kNoneMarked && pos_ > 0) notKept_ = pos_ - 1;
  }
  std::size_t notKeptAt() const { return notKept_; }
  // The subclass markers a reader asked for last and did not find, at the position it asked ("100 AcDbCircle",
  // or "... or 100 ..." when it asked for more than one there), so that a read stopping there can be told
  // what it expected; null when the last such question was at another position. rewind clears it.
  const std::wstring* markerWantedAt(std::size_t position) const {
    return wantedAt_ == position && !wanted_.empty() ? &wanted_ : nullptr;
  }
  void rewind() {
    pos_ = 0;
    status_ = Acad::eOk;
    notKept_ = kNoneMarked;
    wantedAt_ = SIZE_MAX;
    if (!notes_.empty()) notes_.clear();
  }
  // What a reader changed of the groups it read (a text cut to its field), one line each; rewind clears them.
  void note(std::string what) { notes_.push_back(std::move(what)); }
  const std::vector<std::string>& notes() const { return notes_; }
  void skipToEnd() { pos_ = items_.size(); }  // past the items left (a proxy took them whole)
  // No items, the storage of their texts kept for the texts written next.
  void clear();

 private:
  AcDb::FilerType type_;
  AcDb::AcDbDwgVersion ver_;
  AcDb::MaintenanceReleaseVersion maint_;
  AcDbDatabase* database_ = nullptr;
  int precision_ = kDfltPrec;
  std::vector<AcDbDxfValue> items_;
  std::size_t pos_ = 0;
  std::size_t notKept_ = kNoneMarked;
  std::size_t wantedAt_ = SIZE_MAX;
  std::wstring wanted_;  // its storage reused from question to question
  Acad::ErrorStatus status_ = Acad::eOk;
  AcDbDxfValue last_;                     // storage for the strings of the last buffer handed out
  std::vector<std::wstring> spareTexts_;  // texts' storage clear() kept (at most kSpareTexts)
  static constexpr std::size_t kSpareTexts = 64;
  std::vector<std::string> notes_;
};
