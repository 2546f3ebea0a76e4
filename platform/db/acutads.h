#pragma once
// Result buffers and entity names of the host's list interface.
//
// S: an ads_name is two 64-bit slots; slot 0 holds the serial of the object's stub (AcDbObjectId::asOldId),
// slot 1 is 0.
#include "adesk/AcadErrorStatus.h"
#include "adesk/adesk.h"

class AcDbObjectId;

typedef Adesk::Int64 ads_name[2];
typedef double ads_point[3];

struct ads_binary {
  short clen;
  char* buf;
};

union ads_u_val {
  double rreal;
  double rpoint[3];
  short rint;
  ACHAR* rstring;
  Adesk::Int64 rlname[2];
  Adesk::Int32 rlong;
  Adesk::Int64 mnInt64;
  ads_binary rbinary;
  unsigned char ihandle[8];
};

struct resbuf {
  resbuf* rbnext;
  short restype;
  ads_u_val resval;
};

// Result types outside the group codes (the list interface's own).
#define RTNONE 5000
#define RTREAL 5001
#define RTPOINT 5002
#define RTSHORT 5003
#define RTANG 5004
#define RTSTR 5005
#define RTENAME 5006
#define RTPICKS 5007
#define RTORINT 5008
#define RT3DPOINT 5009
#define RTLONG 5010
#define RTLB 5016
#define RTLE 5017
#define RTDXF0 5020
#define RTNORM 5100
#define RTERROR (-5001)

// A new buffer of that type, zeroed (null when the type is not a known group code or result type).
ZQ_EXPORT resbuf* acutNewRb(int type);
// Frees the chain: each buffer, its string and its binary chunk.
ZQ_EXPORT int acutRelRb(resbuf* rb);
// A chain from (type, value) pairs ending with 0 (RTNONE as the value type of nothing): strings are
// const ACHAR*, reals double, points const double*, 16-bit values int, 32-bit values Int32, ids ads_name.
ZQ_EXPORT resbuf* acutBuildList(int type, ...);
ZQ_EXPORT Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
ZQ_EXPORT Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
