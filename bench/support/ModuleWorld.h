// A host with the object module's classes registered and one open drawing, for the benchmarks that measure
// entities in model space.
#pragma once

#include <memory>

#include "ClassList.h"
#include "EditorHooks.h"
#include "HostFixture.h"
#include "db/AcDbBlockTable.h"
#include "db/AcDbDatabase.h"
#include "db/AcDbEntity.h"
#include "ed/AcApDocManager.h"

namespace zqbench {

struct ModuleWorld {
  TestHost host;
  std::unique_ptr<AcDbDatabase> db;

  ModuleWorld() {
    for (const ModuleClass& c : moduleClasses()) c.rxInit();
    acrxBuildClassHierarchy();
    registerTELKBaseClasses();
    db = std::make_unique<AcDbDatabase>();
    acDocManager->appendDocument(db.get());
  }

  // Appends a new entity to model space and closes it.
  AcDbObjectId addToModelSpace(AcDbEntity* e) {
    AcDbBlockTableRecord* ms = nullptr;
    acdbOpenObject(ms, db->modelSpaceId(), AcDb::kForWrite);
    AcDbObjectId id;
    ms->appendAcDbEntity(id, e);
    e->close();
    ms->close();
    return id;
  }
};

}  // namespace zqbench
