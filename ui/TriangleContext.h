#pragma once
// The object context menu of triangulated surfaces (menu 200): flow arrows and level banding switched for
// the selection, and the level key of one banded surface.
#include "db/AcDbObjectId.h"
#include "ed/AcEdUIContext.h"
#include "ui/Menu.h"

class TriangleContext : public AcEdUIContext {
 public:
  enum : UINT { kMenu = 200, kFlowArrows = 32768, kLevelBanding = 32769, kLevelKey = 32770 };
  // States over the selection.
  enum { kNoSurface = -1, kOff = 0, kOn = 1, kMixed = 2 };

  TriangleContext();
  ~TriangleContext() override;

  void* getMenuContext(const AcRxClass* cls, const AcDbObjectIdArray& ids) override;
  void onCommand(Adesk::UInt32 commandId) override;
  void OnUpdateMenu() override {}

  int flowState() const { return flowState_; }
  int bandState() const { return bandState_; }

 private:
  void switchFlags(Adesk::UInt32 commandId);

  CMenu menu_;
  HMENU popup_ = nullptr;
  int flowState_ = kNoSurface;
  int bandState_ = kNoSurface;
  AcDbObjectIdArray ids_{0, 8};
};
