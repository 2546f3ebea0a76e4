#pragma once
// Small classes for the database tests: a custom object and a custom entity, each filing a version word
// and answering eMakeMeProxy for a version newer than the one they know.
#include <string>

#include "db/AcDbEntity.h"
#include "db/AcDbObject.h"

class ZqTestObject : public AcDbObject {
 public:
  ACRX_DECLARE_MEMBERS(ZqTestObject);
  static constexpr Adesk::Int16 kKnownVersion = 1;
  static Adesk::Int16 writeVersion;  // what dwgOutFields/dxfOutFields write (tests raise it)

  Adesk::Int32 value() const {
    assertReadEnabled();
    return value_;
  }
  void setValue(Adesk::Int32 v) {
    assertWriteEnabled();
    value_ = v;
  }
  const std::wstring& label() const {
    assertReadEnabled();
    return label_;
  }
  void setLabel(const std::wstring& s) {
    assertWriteEnabled();
    label_ = s;
  }
  // A change recorded by the object itself (a partial undo record: class address, Int16 kind 0, old value).
  void setValuePartial(Adesk::Int32 v);
  Acad::ErrorStatus applyPartialUndo(AcDbDwgFiler* filer, AcRxClass* cls) override;
  AcDbObjectId ref() const {
    assertReadEnabled();
    return ref_;
  }
  void setRef(AcDbObjectId id) {
    assertWriteEnabled();
    ref_ = id;
  }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

  // What the reactor role heard (for notification tests).
  int modifiedCalls = 0;
  void modified(const AcDbObject*) override { ++modifiedCalls; }

 private:
  Adesk::Int32 value_ = 0;
  std::wstring label_;
  AcDbObjectId ref_;
};

class ZqTestEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(ZqTestEntity);
  static Adesk::Int16 writeVersion;
  AcGePoint3d position() const {
    assertReadEnabled();
    return pos_;
  }
  void setPosition(const AcGePoint3d& p) {
    assertWriteEnabled();
    pos_ = p;
  }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

 private:
  AcGePoint3d pos_;
};

// Registers both classes (again after unregisterTestClasses).
void registerTestClasses();
void unregisterTestClasses();
// The folder the tests write their files to (BUILD_DIR/test-output), made when missing.
std::string testOutputFolder();
