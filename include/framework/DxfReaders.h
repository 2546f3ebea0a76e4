#pragma once
// Typed DXF group readers, one for each kind of group a fixed record sequence holds (the module's own classes
// read through framework/filing). Each reads exactly one group: when the filer's read fails its status is
// answered; when the group is not the expected one the answer is eInvalidInput and the output keeps its
// value. The group is consumed either way, so a fixed sequence of reads stays in step.
#include "adesk/AcadErrorStatus.h"
#include "db/AcDbObjectId.h"

class AcDbDxfFiler;

Acad::ErrorStatus readDxfShort(AcDbDxfFiler* filer, short& out);            // group 70
Acad::ErrorStatus readDxfLong(AcDbDxfFiler* filer, long& out);              // group 90, 32-bit
Acad::ErrorStatus readDxfReal(AcDbDxfFiler* filer, double& out);            // group 40
Acad::ErrorStatus readDxfObjectId(AcDbDxfFiler* filer, AcDbObjectId& out);  // group 340
// Group 1 with a text: converted to the ANSI code page and cut to the buffer (always terminated).
Acad::ErrorStatus readDxfString(AcDbDxfFiler* filer, char* out, unsigned size);
