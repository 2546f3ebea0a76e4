#pragma once
// Host status codes. The numbers the system's callers rely on are fixed (0, 2, 3, 6, 20, 22, 136, 137,
// 150, 301); every other status the stand-in uses has a number well away from them, so passing a host
// status through where a fixed constant is expected shows in a test.
namespace Acad {
enum ErrorStatus : int {
  eOk = 0,
  eNotApplicable = 2,
  eInvalidInput = 3,
  eOutOfMemory = 6,
  eNullEntityPointer = 20,          // a null entity given to an intersection
  eLinetypeOpenFailed = 22,         // a linetype that cannot be opened while its style is looked up
  eGeometryNotTransformable = 136,  // geometry text that cannot follow a transform
  eStyleOpenFailed = 137,           // a linetype or hatch style that cannot be opened while drawing
  eSplitRefused = 150,              // a split refused during TRIM or BREAK
  eMakeMeProxy = 301,               // a filed version newer than the class knows

  // The stand-in's own statuses.
  eNotImplementedYet = 1001,
  eInvalidIndex,
  eKeyNotFound,
  eDuplicateKey,
  eNullObjectId,
  eNullObjectPointer,
  eWasErased,
  eWasOpenForWrite,
  eWasOpenForRead,
  eWasOpenForNotify,
  eWasNotOpenForWrite,
  eNotOpenForWrite = eWasNotOpenForWrite,
  eNotThatKindOfClass,
  eObjectToBeDeleted,
  ePermanentlyErased,
  eInvalidOpenState,
  eHadMultipleReaders,
  eAtMaxReaders,
  eLockViolation,
  eNoDocument,
  eNoDatabase,
  eFilerError,
  eEndOfFile,
  eEndOfObject,
  eBadDxfSequence,
  eInvalidDxfCode,
  eInvalidResBuf,
  eBadDwgHeader,
  eDwgNeedsRecovery,
  eFileNotFound,
  eFileAccessErr,
  eFileSystemErr,
  eNotInDatabase,
  eAlreadyInDb,
  eWrongDatabase,
  eWrongObjectType,
  eIllegalReplacement,
  eNotApplicableHere,
  eInvalidExtents,
  eDegenerateGeometry,
  eCannotBeErasedByCaller,
  eLoadFailed,
  eUnknownHandle,
  eHandleExists,
  eNotAnEntity,
  eSelfReference,
  eInvalidKey,
  eIsWriteProtected,
  eVetoed,
  eGeneralModelingFailure,
  eDuplicateRecordName,
  eInvalidSymbolTableName,
  eWasNotifying,  // a write open of an object while it sends its own notification
};
}  // namespace Acad

// A stable text name for a status, for messages and test output.
const char* acadErrorStatusText(Acad::ErrorStatus es);
