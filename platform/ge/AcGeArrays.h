#pragma once
// The host's array names for geometry values.
#include "adesk/AcArray.h"
#include "ge/AcGePoint2d.h"
#include "ge/AcGePoint3d.h"

using AcGePoint2dArray = AcArray<AcGePoint2d>;
using AcGePoint3dArray = AcArray<AcGePoint3d>;
using AcGeVector2dArray = AcArray<AcGeVector2d>;
using AcGeVector3dArray = AcArray<AcGeVector3d>;
using AcGeDoubleArray = AcArray<double>;
using AcGeIntArray = AcArray<int>;
