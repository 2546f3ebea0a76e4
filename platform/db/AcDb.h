#pragma once
// The database library's enumerations: open modes, filer types and drawing-format versions, DXF group codes
// and the entity enumerations the system's classes use.
//
// Stand-in rules: drawing-format versions are 21 (the release-14 format, DXF "AC1014"), 22 (its
// successor), 23 (the 2000 format, "AC1015"), 25 (the 2004 format, "AC1018") and 27 (the 2007 format,
// "AC1021", the current one). "Old format" means below 23.
#include "adesk/adesk.h"

namespace AcDb {

enum OpenMode { kNotOpen = -1, kForRead = 0, kForWrite = 1, kForNotify = 2 };

// Numbers fixed by the system's filing code.
enum FilerType {
  kFileFiler = 0,
  kCopyFiler = 1,
  kUndoFiler = 2,
  kBagFiler = 3,
  kIdXlateFiler = 4,
  kPageFiler = 5,
  kDeepCloneFiler = 6,
  kIdFiler = 7,
  kPurgeFiler = 8,
  kWblockCloneFiler = 9,
};

enum AcDbDwgVersion {
  kDHL_Unknown = 0,
  kDHL_1014 = 21,
  kDHL_1500 = 22,
  kDHL_1015 = 23,
  kDHL_1800 = 25,
  kDHL_1021 = 27,
  kDHL_CURRENT = kDHL_1021,
};
// "Old format": the layouts of drawings older than the 2000 format (kDHL_1015 is the first newer one, the
// "since" version of groups the old format lacks).
constexpr bool isOldFormat(AcDbDwgVersion v) { return v < kDHL_1015; }

enum MaintenanceReleaseVersion { kMRelease0 = 0, kMRelease1 = 1, kMReleaseCurrent = kMRelease1 };

enum FilerSeekType { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

enum DxfCode {
  kDxfInvalid = -9999,
  kDxfXDictionary = -6,
  kDxfPReactors = -5,
  kDxfEnd = -1,
  kDxfStart = 0,
  kDxfText = 1,
  kDxfSymbolTableName = 2,
  kDxfAttributeTag = 2,
  kDxfText2 = 3,
  kDxfHandle = 5,
  kDxfLinetypeName = 6,
  kDxfTextStyleName = 7,
  kDxfLayerName = 8,
  kDxfCLShapeText = 9,
  kDxfXCoord = 10,
  kDxfYCoord = 20,
  kDxfZCoord = 30,
  kDxfReal = 40,
  kDxfTxtSize = 40,
  kDxfLinetypeScale = 48,
  kDxfDashLength = 49,
  kDxfAngle = 50,
  kDxfVisibility = 60,
  kDxfColor = 62,
  kDxfInt16 = 70,
  kDxfInt32 = 90,
  kDxfSubclass = 100,
  kDxfControlString = 102,
  kDxfSoftHandle = 105,
  kDxfInt64 = 160,
  kDxfNormalX = 210,
  kDxfInt8 = 280,
  kDxfBool = 290,
  kDxfBinaryChunk = 310,
  kDxfArbHandle = 320,
  kDxfSoftPointerId = 330,
  kDxfHardPointerId = 340,
  kDxfSoftOwnershipId = 350,
  kDxfHardOwnershipId = 360,
  kDxfLineWeight = 370,
  kDxfComment = 999,
  kDxfXdAsciiString = 1000,
  kDxfRegAppName = 1001,
  kDxfXdControlString = 1002,
  kDxfXdLayerName = 1003,
  kDxfXdBinaryChunk = 1004,
  kDxfXdHandle = 1005,
  kDxfXdXCoord = 1010,
  kDxfXdReal = 1040,
  kDxfXdInteger16 = 1070,
  kDxfXdInteger32 = 1071,
};

enum SubentType {
  kNullSubentType = 0,
  kFaceSubentType,
  kEdgeSubentType,
  kVertexSubentType,
  kMlineSubentCache,
  kClassSubentType,
  kAxisSubentType,
};

enum Visibility { kVisible = 0, kInvisible = 1 };

// Lineweights in hundredths of a millimetre; the three negative values refer to the layer, the block or
// the default.
enum LineWeight {
  kLnWt000 = 0,
  kLnWt005 = 5,
  kLnWt009 = 9,
  kLnWt013 = 13,
  kLnWt015 = 15,
  kLnWt018 = 18,
  kLnWt020 = 20,
  kLnWt025 = 25,
  kLnWt030 = 30,
  kLnWt035 = 35,
  kLnWt040 = 40,
  kLnWt050 = 50,
  kLnWt053 = 53,
  kLnWt060 = 60,
  kLnWt070 = 70,
  kLnWt080 = 80,
  kLnWt090 = 90,
  kLnWt100 = 100,
  kLnWt106 = 106,
  kLnWt120 = 120,
  kLnWt140 = 140,
  kLnWt158 = 158,
  kLnWt200 = 200,
  kLnWt211 = 211,
  kLnWtByLayer = -1,
  kLnWtByBlock = -2,
  kLnWtByLwDefault = -3,
};

// A lineweight value as filed: one of the values above, else "by layer".
constexpr LineWeight lineWeightOf(int v) {
  switch (v) {
    case 0:
    case 5:
    case 9:
    case 13:
    case 15:
    case 18:
    case 20:
    case 25:
    case 30:
    case 35:
    case 40:
    case 50:
    case 53:
    case 60:
    case 70:
    case 80:
    case 90:
    case 100:
    case 106:
    case 120:
    case 140:
    case 158:
    case 200:
    case 211:
    case -1:
    case -2:
    case -3: return static_cast<LineWeight>(v);
    default: return kLnWtByLayer;
  }
}

enum OsnapMode {
  kOsModeEnd = 1,
  kOsModeMid = 2,
  kOsModeCen = 3,
  kOsModeNode = 4,
  kOsModeQuad = 5,
  kOsModeIntersec = 6,
  kOsModeIns = 7,
  kOsModePerp = 8,
  kOsModeTan = 9,
  kOsModeNear = 10,
  kOsModeApint = 11,
  kOsModePar = 12,
  kOsModeStart = 13,
};

enum Intersect { kOnBothOperands = 0, kExtendThis = 1, kExtendArg = 2, kExtendBoth = 3 };

enum Planarity { kNonPlanar = 0, kPlanar = 1, kLinear = 2 };

enum DuplicateRecordCloning {
  kDrcNotApplicable = 0,
  kDrcIgnore = 1,
  kDrcReplace = 2,
  kDrcXrefMangleName = 3,
  kDrcMangleName = 4,
  kDrcUnmangleName = 5,
};

enum DeepCloneType {
  kDcCopy = 0,
  kDcExplode = 1,
  kDcBlock = 2,
  kDcXrefBind = 3,
  kDcSymTableMerge = 4,
  kDcInsert = 6,
  kDcWblock = 7,
  kDcObjects = 8,
  kDcXrefInsert = 9,
  kDcInsertCopy = 10,
  kDcWblkObjects = 11,
};

}  // namespace AcDb

namespace Adesk {
using GsMarker = IntPtr;
}
