#pragma once
// The fixed drawing the tape and group dumps are taken from: the object module's classes registered, one
// document, and one object of every class whose filing is pinned, built the same way every run (so its
// handles are the same every run). Built for one object only, it holds that object and what the object
// refers to (its layer, linetype, text style, blocks, dictionaries), each built as in the whole drawing:
// the small drawing of one class.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "HostFixture.h"
#include "TELKBase.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"

// A small entity carrying TELKBase as its second base, as the suite's string-like entities do.
class GoldenTELKEntity : public AcDbEntity, public TELKBase {
 public:
  ACRX_DECLARE_MEMBERS(GoldenTELKEntity);
  GoldenTELKEntity() = default;
  GoldenTELKEntity(const char* model, const char* name, const char* object) : TELKBase(model, name, object) {}
  double value = 0;

  const AcDbEntity* getEntity() const override { return this; }
  AcDbEntity* getEntity() override { return this; }
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
  Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
  Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
  Acad::ErrorStatus subClose() override;
  void goodbye(const AcDbObject* dbObj) override { TELKBase::goodbye(dbObj); }
};

class GoldenDrawing {
 public:
  GoldenDrawing() : GoldenDrawing(std::string()) {}
  // Only the object pinned under `only` and what it needs; every object when only is empty.
  explicit GoldenDrawing(const std::string& only);
  ~GoldenDrawing();
  GoldenDrawing(const GoldenDrawing&) = delete;
  GoldenDrawing& operator=(const GoldenDrawing&) = delete;

  AcDbDatabase* db() { return db_.get(); }
  // The object pinned under a name ("TELKString", "Layer" ...; see the .cpp); null id when unknown.
  AcDbObjectId id(const std::string& name) const;
  const std::map<std::string, AcDbObjectId>& objects() const { return ids_; }

 private:
  // The classes pinned after the first fourteen, added after every object before them.
  void addLaterClasses(AcDbObjectId pit);
  void addDataObjects(AcDbObjectId tree);
  // Whether the drawing holds the object pinned (or the helper object built) under name.
  bool wanted(const char* name) const;

  std::set<std::string> only_;  // empty: every object
  TestHost host_;
  std::unique_ptr<AcDbDatabase> db_;
  std::map<std::string, AcDbObjectId> ids_;
  AcDbObjectId grass_;  // the hatch dictionary's entry ("Grass")
};
