#pragma once
// Running a layout description (see Filing.h) through the four adapters.
#include "DwgAdapters.h"
#include "DxfAdapters.h"

namespace zqfiling {

// Walks the description over a reader into copy and hands the copy to adopt only when the whole record was
// read: a short or damaged record (or a DXF record without the class's marker) changes nothing.
template <class In, class Copy, class Walk, class Adopt>
Acad::ErrorStatus readThenAdopt(In& in, Copy& copy, Walk walk, Adopt adopt) {
  walk(in, copy);
  if (!in.ok()) return in.status();
  adopt(copy);
  return in.status();
}

}  // namespace zqfiling
