#pragma once
// The string's record, described once for the four adapters of framework/filing (DWG out and in, DXF out and
// in). Each field names its DWG width and its DXF group; what differs between the formats is an argument.
//
// After the entity's and TELKBase's data (old = drawings before the 2000 format), DWG | DXF:
//   version                  UInt16 1                                     | -
//   segment count            Int16 (read unsigned)                        | 70
//   per segment: points      new: AcGeDwgIO; old: Int32 count + Point3d   | 90 count, 10 each
//                breaks      Int16 count, Int16 each                      | 70 count, 70 each
//                scale x, y  new: AcGeDwgIO; old: two doubles             | 40, 40   (old: a hatched y encoded)
//                style       hard pointer                                 | 340
//                hatching    UInt8                                        | 70
//                colour      Int16 (old: 0 as 257)                        | 70
//                lineweight  new: Int16; old: double millimetres          | new: 70; old: 40
//                curve fit   double                                       | 40
//   text groups              Int32 count                                  | 90
//   per group:   style | colour Int16 (old: 0 as 257) | height, width factor double | Int32 item count
//                                                                         | 340 | 70 | 40, 40 | 90
//   per item:    text        new: string; old: UInt8 length + bytes (255) | 1 (read: cut to 2049 bytes)
//                position    Point3d | rotation double                    | 10 | 40
//   symbol groups            Int32 count                                  | 90
//   per group:   block       hard pointer                                 | 340
//                colour      new: Int16; old: Int32 (0 as 257)            | 90 (old: 0 as 257)
//                size        Point3d | Int32 placement count              | 10 | 90
//   per placement: Point3d | double                                       | 10 | 40
//   pips         as a segment's points
//
// Readers check every count against what the record still holds before they use it. DXF readers take one
// group per field whatever its code and use its value only when the code is the field's; a break of another
// code repeats the one before it, and placements of symbol groups with equal headers end in one group.
// Reading is in place into the emptied string: a damaged record answers an error and stays a proxy.
//
// Filer types (DWG): the copy, id-translation, deep-clone and wblock filers carry the source's id stub and
// address, the copy filer nothing more; those and the id and purge filers then carry only the references.
#include <algorithm>
#include <cstdint>
#include <string>

#include "TELKString.h"
#include "TELKStringFormat.h"
#include "filing/Layout.h"
#include "ge/AcGeDwgIO.h"

namespace telkstring {

using zqfiling::IdKind;
using zqfiling::Take;
using zqfiling::W;

inline bool carriesReferencesOnly(AcDb::FilerType t) {
  return zqfiling::carriesSource(t) || t == AcDb::kIdFiler || t == AcDb::kPurgeFiler;
}

// ---- what the string's layout needs beside the adapters' fields ----

// Ends the walk on a damaged record: the filer's status becomes eFilerError unless it holds an error already.
template <class F>
void damaged(F& f) {
  auto* filer = f.filer();
  if (filer->filerStatus() == Acad::eOk) filer->setFilerStatus(Acad::eFilerError);
  f.fail(filer->filerStatus());
}

// The most entries a count of width w files (a 16-bit count is read unsigned).
constexpr long long mostCounted(W w) { return w == W::kInt16 ? 0xFFFF : 0x7FFFFFFF; }

// A count of width w (Int16 or Int32). Writers file length, or the most the width holds when the list is
// longer (its first entries only are then filed, so the record stays readable; the string's writers answer
// eFilerError for it), and answer what they filed. Readers answer the count read (a 16-bit one as unsigned),
// or 0 with the walk ended when the record cannot hold that many entries of at least perEntry items each.
template <class F>
long long count(F& f, long long length, W w, int code, int perEntry) {
  if constexpr (!F::kReading) length = std::min(length, mostCounted(w));
  long long n = length;
  if (w == W::kInt16) {
    Adesk::Int16 v = static_cast<Adesk::Int16>(length);
    f.num(v, w, code, Take::kAny);
    n = static_cast<Adesk::UInt16>(v);
  } else {
    Adesk::Int32 v = static_cast<Adesk::Int32>(length);
    f.num(v, w, code, Take::kAny);
    n = v;
  }
  if constexpr (!F::kReading) {
    return length;
  } else {
    if (!f.ok()) return 0;
    if (!fits(f.filer(), n, perEntry)) {
      damaged(f);
      return 0;
    }
    return n;
  }
}

// A count and its entries, each described by entry(f, item). Writers file every entry of the list; readers
// read the counted entries in place into the (empty) list.
template <class F, class List, class Entry>
void entries(F& f, List& list, W w, int code, int perEntry, Entry entry) {
  const long long n = count(f, list.length(), w, code, perEntry);
  for (long long i = 0; i < n && f.ok(); ++i) {
    if constexpr (F::kReading) entry(f, list.at(static_cast<int>(i)));
    else entry(f, list[static_cast<int>(i)]);
  }
}

// A point list: in DWG the adapters' points (AcGeDwgIO in the new format, Int32 count + points in the old),
// in DXF a 90 count and a 10 group each.
template <class F, class Points>
void pointList(F& f, Points& points) {
  if constexpr (F::kDwg) {
    f.points(points);
  } else {
    const long long n = count(f, points.length(), W::kInt32, 90, 1);
    if constexpr (F::kReading) points.setLogicalLength(0);
    for (long long i = 0; i < n && f.ok(); ++i) {
      AcGePoint3d p;
      if constexpr (!F::kReading) p = points[static_cast<int>(i)];
      f.point(p, 10, Take::kAny);
      if constexpr (F::kReading) points.append(p);
    }
  }
}

// A colour of width w; the old format files 0 ("the entity's") as 257.
template <class F, class Colour>
void colour(F& f, Colour& c, W w, int code) {
  Adesk::Int32 v = F::kReading ? 0 : colourOut(c, f.oldFormat());
  f.num(v, w, code, Take::kAny);
  if constexpr (F::kReading) c = static_cast<short>(colourIn(v, f.oldFormat()));
}

// A segment's breaks: an Int16 count (70) and an Int16 (70) each. A DXF group of another code repeats the
// break before it.
template <class F, class Breaks>
void breakList(F& f, Breaks& breaks) {
  const long long n = count(f, breaks.length(), W::kInt16, 70, 1);
  Adesk::Int16 d = 0;
  for (long long k = 0; k < n && f.ok(); ++k) {
    if constexpr (!F::kReading) d = static_cast<Adesk::Int16>(breaks[static_cast<int>(k)]);
    f.num(d, W::kInt16, 70, Take::kAny);
    if constexpr (F::kReading) breaks.append(d);
  }
}

// A segment's line scale: AcGeDwgIO's form in the new DWG format, else two doubles (40, 40). The old format
// files a hatched segment's y encoded; readers decode it once the hatching is read (hatchedScaleRead).
template <class F, class Scale>
void lineScale(F& f, Scale& scale, bool hatched) {
  if constexpr (F::kDwg) {
    if (!f.oldFormat()) {
      if constexpr (F::kReading) {
        const Acad::ErrorStatus es = f.ok() ? AcGeDwgIO::inFields(f.filer(), scale) : Acad::eOk;
        if (es != Acad::eOk) f.fail(es);
      } else {
        AcGeDwgIO::outFields(f.filer(), scale);
      }
      return;
    }
  }
  double y = scale.sy;
  if constexpr (!F::kReading)
    if (f.oldFormat() && hatched) y = encodeHatchY(y);
  f.num(scale.sx, W::kDouble, 40, Take::kAny);
  f.num(y, W::kDouble, 40, Take::kAny);
  if constexpr (F::kReading) scale.sy = y;
}
template <class F, class Seg>
void hatchedScaleRead(F& f, Seg& seg) {
  if constexpr (F::kReading)
    if (f.oldFormat() && seg.hatching) seg.lineScale.sy = decodeHatchY(seg.lineScale.sy);
}

// A lineweight: Int16 (70) from the 2000 format on, before it a double in millimetres (40).
template <class F, class Weight>
void lineweight(F& f, Weight& weight) {
  if (f.oldFormat()) {
    double mm = weight / 100.0;
    f.num(mm, W::kDouble, 40, Take::kAny);
    if constexpr (F::kReading) weight = lineweightFromMillimetres(mm);
  } else {
    Adesk::Int16 v = static_cast<Adesk::Int16>(weight);
    f.num(v, W::kInt16, 70, Take::kAny);
    if constexpr (F::kReading) weight = v;
  }
}

// ---- the layout ----

template <class F, class Seg>
void segment(F& f, Seg& seg) {
  pointList(f, seg.points);
  breakList(f, seg.discontinuities);
  lineScale(f, seg.lineScale, seg.hatching != 0);
  f.id(seg.macroId, IdKind::kHardPointer, 340, Take::kAny);
  f.num(seg.hatching, W::kUInt8, 70, Take::kAny);
  hatchedScaleRead(f, seg);
  colour(f, seg.lineColour, W::kInt16, 70);
  lineweight(f, seg.lineThickness);
  f.num(seg.curveFit, W::kDouble, 40, Take::kAny);
}

template <class F, class Self>
void segments(F& f, Self& self) {
  entries(f, self.styles, W::kInt16, 70, 9, [](F& f, auto& seg) { segment(f, seg); });
}

// A text item's text. A reader leaves the item's text as it was when the field was not read.
template <class F, class Item>
void itemText(F& f, Item& item) {
  if constexpr (F::kReading) {
    const std::string notRead(1, '\0');  // no text read from a filer holds a NUL
    std::string s = notRead;
    f.text(s, 1, zqfiling::TextForm::kShortInOldFormat, Take::kAny);
    if (!f.ok() || s == notRead) return;
    if (!F::kDwg && s.size() > kMaxDxfText) s.resize(kMaxDxfText);
    item.setText(s.c_str());
  } else {
    f.text(item.text ? item.text : "", 1, zqfiling::TextForm::kShortInOldFormat, Take::kAny);
  }
}

// Text groups; text(f, item) files an item's text (the current form unless an older layout gives its own).
template <class F, class Groups, class Text>
void textGroups(F& f, Groups& groups, Text text) {
  entries(f, groups, W::kInt32, 90, 5, [&text](F& f, auto& group) {
    f.id(group.textStyleId, IdKind::kHardPointer, 340, Take::kAny);
    colour(f, group.colour, W::kInt16, 70);
    f.num(group.height, W::kDouble, 40, Take::kAny);
    f.num(group.widthFactor, W::kDouble, 40, Take::kAny);
    entries(f, group.elements, W::kInt32, 90, 3, [&text](F& f, auto& item) {
      text(f, item);
      f.point(item.position, 10, Take::kAny);
      f.num(item.rotation, W::kDouble, 40, Take::kAny);
    });
  });
}
template <class F, class Groups>
void textGroups(F& f, Groups& groups) {
  textGroups(f, groups, [](F& f, auto& item) { itemText(f, item); });
}

// A symbol group after its block: colour, size and placements.
template <class F, class Group>
void symbolRest(F& f, Group& group) {
  colour(f, group.colour, f.oldFormat() ? W::kInt32 : W::kInt16, 90);
  f.point(group.size, 10, Take::kAny);
  entries(f, group.elements, W::kInt32, 90, 2, [](F& f, auto& placement) {
    f.point(placement.position, 10, Take::kAny);
    f.num(placement.rotation, W::kDouble, 40, Take::kAny);
  });
}

// Gives str the placements of groups (as appendSymbol does: equal headers share a group, empty groups go).
void mergeSymbols(TELKString& str, const ArrayClass<TelkSymbol>& groups);

template <class F, class Self>
void symbolGroups(F& f, Self& self) {
  auto group = [](F& f, auto& g) {
    f.id(g.blockId, IdKind::kHardPointer, 340, Take::kAny);
    symbolRest(f, g);
  };
  if constexpr (F::kReading && !F::kDwg) {
    ArrayClass<TelkSymbol> read;
    entries(f, read, W::kInt32, 90, 4, group);
    mergeSymbols(self, read);
  } else {
    entries(f, self.symbols, W::kInt32, 90, 4, group);
  }
}

// Whether the string fits its layout: segments and each segment's breaks are counted in 16 bits and a break
// is an Int16. A string that does not is filed only in part (or with a wrong break), and its writers answer
// eFilerError.
template <class Self>
bool fitsLayout(const Self& self) {
  if (self.styles.length() > mostCounted(W::kInt16)) return false;
  for (int i = 0; i < self.styles.length(); ++i) {
    const auto& breaks = self.styles.data[i].discontinuities;
    if (breaks.length() > mostCounted(W::kInt16)) return false;
    for (int k = 0; k < breaks.length(); ++k)
      if (breaks[k] < INT16_MIN || breaks[k] > INT16_MAX) return false;
  }
  return true;
}

// The current layout of the string's data.
template <class F, class Self>
void data(F& f, Self& self) {
  Adesk::UInt16 version = kStringVersion;
  f.version(version, W::kUInt16, zqfiling::kNoGroup, kStringVersion);
  segments(f, self);
  textGroups(f, self.text);
  symbolGroups(f, self);
  pointList(f, self.pips);
}

// What the reference filers carry: the ids of the segments, text groups and symbol groups the string already
// has (a count before each group list).
template <class F, class Self>
void references(F& f, Self& self) {
  for (int i = 0; i < self.styles.length(); ++i) f.id(self.styles.data[i].macroId, IdKind::kHardPointer);
  Adesk::Int32 n = self.text.length();
  f.num(n, W::kInt32);
  for (int g = 0; g < self.text.length(); ++g) f.id(self.text.data[g].textStyleId, IdKind::kHardPointer);
  n = self.symbols.length();
  f.num(n, W::kInt32);
  for (int g = 0; g < self.symbols.length(); ++g) f.id(self.symbols.data[g].blockId, IdKind::kHardPointer);
}

}  // namespace telkstring

// The whole record as the filer's type carries it. The DWG filers of copies and clones (copy, id-translation,
// deep-clone, wblock) first carry the source's id stub and address, the copy filer nothing more; those and the
// id and purge filers then carry only the references. Every other filer, and DXF, carries the current layout.
template <class F, class Self>
void TELKString::fields(F& f, Self& self) {
  if constexpr (F::kDwg) {
    if (f.carriesSource()) {
      void* stub = self.objectId().stub();
      void* address = const_cast<void*>(static_cast<const void*>(&self));
      f.address(stub);
      f.address(address);
      if constexpr (F::kReading)
        if (f.ok()) self.copyFromSource(stub, address);
      if (f.filerType() == AcDb::kCopyFiler) return;
    }
    if (telkstring::carriesReferencesOnly(f.filerType())) {
      telkstring::references(f, self);
      return;
    }
  }
  telkstring::data(f, self);
}
