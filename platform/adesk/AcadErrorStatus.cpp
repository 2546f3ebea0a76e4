/*
 * Maps a host status to its enumerator name as a static string, for messages and test output. A
 * status with no case of its own, such as eNotImplementedYet or eInvalidIndex, falls to the
 * default and reads "eStatus".
 */
#include "adesk/AcadErrorStatus.h"

const char* acadErrorStatusText(Acad::ErrorStatus es) {
  using namespace Acad;
  switch (es) {
    case eOk: return "eOk";
    case eNotApplicable: return "eNotApplicable";
    case eInvalidInput: return "eInvalidInput";
    case eOutOfMemory: return "eOutOfMemory";
    case eNullEntityPointer: return "eNullEntityPointer";
    case eLinetypeOpenFailed: return "eLinetypeOpenFailed";
    case eGeometryNotTransformable: return "eGeometryNotTransformable";
    case eStyleOpenFailed: return "eStyleOpenFailed";
    case eSplitRefused: return "eSplitRefused";
    case eMakeMeProxy: return "eMakeMeProxy";
    case eKeyNotFound: return "eKeyNotFound";
    case eDuplicateKey: return "eDuplicateKey";
    case eWasErased: return "eWasErased";
    case eWasOpenForWrite: return "eWasOpenForWrite";
    case eWasOpenForRead: return "eWasOpenForRead";
    case eWasOpenForNotify: return "eWasOpenForNotify";
    case eWasNotifying: return "eWasNotifying";
    case eNotThatKindOfClass: return "eNotThatKindOfClass";
    case eNullObjectId: return "eNullObjectId";
    case eFilerError: return "eFilerError";
    case eEndOfFile: return "eEndOfFile";
    case eFileNotFound: return "eFileNotFound";
    case eLoadFailed: return "eLoadFailed";
    // Every status without a case lands here, so distinct statuses can print alike.
    // eNotOpenForWrite shares eWasNotOpenForWrite's value, so at most one case could ever name
    // them.
    default: return "eStatus";
  }
}
