#pragma once
// Test entities that carry TELKBase as their second base, forwarding the host's calls as the system's
// string-like entities do, and a fixture with a working drawing, a recording subscriber and a recording
// named notifier.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostFixture.h"
#include "TELKBase.h"
#include "TELKData.h"
#include "TELKReactor.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"

class TestTELKEntity : public AcDbEntity, public TELKBase {
 public:
  ACRX_DECLARE_MEMBERS(TestTELKEntity);
  TestTELKEntity() { notifyEnabled = 1; }
  TestTELKEntity(const char* model, const char* name, const char* object) : TELKBase(model, name, object) {
    notifyEnabled = 1;
  }

  double value = 0;
  // A data setter of the kind the entities have: it marks the TELKBase part changed.
  void setValue(double v) {
    assertWriteEnabled();
    value = v;
    stateFlags |= kChanged;
  }

  const AcDbEntity* getEntity() const override { return this; }
  AcDbEntity* getEntity() override { return this; }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus subClose() override;
  void goodbye(const AcDbObject* dbObj) override { TELKBase::goodbye(dbObj); }
  Acad::ErrorStatus subHandOverTo(AcDbObject* newObject) override { return TELKBase::subHandOverTo(newObject); }
  // TELKBase's clone members (an int flag) stay visible beside the host's, which these override.
  using TELKBase::deepClone;
  using TELKBase::wblockClone;
  Acad::ErrorStatus deepClone(AcDbObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                              Adesk::Boolean isPrimary = true) const override;
  Acad::ErrorStatus wblockClone(AcRxObject* owner, AcDbObject*& clone, AcDbIdMapping& idMap,
                                Adesk::Boolean isPrimary = true) const override;
  void list() const override { TELKBase::list(); }
};

// A class derived from a registered one, found through its base class's entry.
class TestTELKDerived : public TestTELKEntity {
 public:
  ACRX_DECLARE_MEMBERS(TestTELKDerived);
};

// An entity without TELKBase.
class PlainTestEntity : public AcDbEntity {
 public:
  ACRX_DECLARE_MEMBERS(PlainTestEntity);
};

TELKBase* testTELKBaseOf(const AcDbObject* obj);

struct EventLog : TELKStringReactor {
  std::vector<std::string> events;
  int vetoNames = 0;
  void added(AcDbEntity*) override { events.push_back("added"); }
  void loaded(AcDbEntity*) override { events.push_back("loaded"); }
  void removed(AcDbEntity*) override { events.push_back("removed"); }
  void modified(AcDbEntity*) override { events.push_back("modified"); }
  void erased(AcDbEntity*, int erasing) override { events.push_back(erasing ? "erased" : "unerased"); }
  void modelChanging(TELKBase*, const char* m) override { events.push_back(std::string("modelChanging ") + m); }
  void stringNameChanged(TELKBase*, const char* n) override { events.push_back(std::string("nameChanged ") + n); }
  int stringNameChanging(TELKBase*, const char* n) override {
    events.push_back(std::string("nameChanging ") + n);
    return vetoNames;
  }
  void drawingObjectChanging(TELKBase*, const char* d) override {
    events.push_back(std::string("objectChanging ") + d);
  }
};

class TELKBaseTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Appends an entity to model space of db (this fixture's drawing by default) and closes it.
  AcDbObjectId append(TestTELKEntity* e, AcDbDatabase* in = nullptr, bool close = true);
  TestTELKEntity* open(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForWrite);
  // The named notifier's log ("custAdded" ...) and the subscriber's, together in order.
  std::vector<std::string> events() const { return log.events; }
  void clearEvents() { log.events.clear(); }
  TELKData& models(AcDbDatabase* in = nullptr);

  TestHost host;
  AcDbDatabase db;
  EventLog log;
};
