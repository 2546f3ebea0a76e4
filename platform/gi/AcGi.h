#pragma once
// Graphics-interface enumerations shared by the drawing contexts.
//
// Regeneration types: 3 (hide or shade command) and 4 (render, shaded display) are fixed; the stand-in numbers
// the others as the host does, each distinct.
#include "adesk/adesk.h"

enum AcGiRegenType {
  eAcGiRegenTypeInvalid = 0,
  kAcGiStandardDisplay = 2,
  kAcGiHideOrShadeCommand = 3,
  kAcGiRenderCommand = 4,
  kAcGiShadedDisplay = kAcGiRenderCommand,
  kAcGiForExplode = 5,
  kAcGiSaveWorldDrawForProxy = 6,
};

enum AcGiFillType {
  kAcGiFillAlways = 1,
  kAcGiFillNever = 2,
};

// Visibility of an edge of a shell (AcGiEdgeData::setVisibility).
enum AcGiVisibility : Adesk::UInt8 {
  kAcGiVisible = 0,
  kAcGiInvisible = 1,
  kAcGiSilhouette = 2,
};
