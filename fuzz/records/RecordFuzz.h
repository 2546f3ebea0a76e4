#pragma once
// What both record targets do with an input (RecordInput.h): the record is read into a new object of the
// class picked, as a drawing reader would, and a record that reads must write and read again.
#include <cstdio>
#include <memory>
#include <vector>

#include "RecordInput.h"
#include "db/AcDbRasterImage.h"
#include "rx/AcRxClass.h"

namespace recordfuzz {

// The registered classes of names, in order; stops the target when one is missing, so a list that names a
// class the build lacks is found at once.
inline std::vector<AcRxClass*> resolve(const std::vector<const wchar_t*>& names) {
  std::vector<AcRxClass*> classes;
  for (const wchar_t* name : names) {
    AcRxClass* c = acrxFindClass(name);
    if (c == nullptr) {
      std::fprintf(stderr, "fuzz: class %ls is not registered\n", name);
      __builtin_trap();
    }
    classes.push_back(c);
  }
  return classes;
}

// The host's raster-image class, which the host registers when its raster application loads.
inline void registerRasterImage() {
  AcDbRasterImage::rxInit();
  acrxBuildClassHierarchy();
}

inline std::unique_ptr<AcDbObject> make(AcRxClass* c) {
  AcRxObject* made = c->create();
  auto* obj = dynamic_cast<AcDbObject*>(made);
  if (obj == nullptr) delete made;
  return std::unique_ptr<AcDbObject>(obj);
}

inline int fuzzOne(const std::vector<AcRxClass*>& classes, const unsigned char* data, std::size_t size) {
  if (size < 1 || classes.empty()) return 0;
  const unsigned char mode = data[0];
  AcRxClass* cls = classes[(mode & kClassMask) % classes.size()];
  AcDbDatabase db(false, true);
  std::unique_ptr<AcDbObject> obj = make(cls);
  if (!obj) __builtin_trap();
  if (readRecord(obj.get(), mode, data + 1, size - 1, &db) != Outcome::kRead) return 0;
  std::string bytes, why;
  if (!writeRecord(obj.get(), mode, &db, bytes, why)) return 0;  // a text no file can hold
  std::unique_ptr<AcDbObject> copy = make(cls);
  const auto* again = reinterpret_cast<const unsigned char*>(bytes.data());
  if (readRecord(copy.get(), mode, again, bytes.size(), &db) != Outcome::kRead) {
    std::fprintf(stderr, "fuzz: a record of %ls that read does not read again once written\n", cls->name());
    __builtin_trap();
  }
  return 0;
}

}  // namespace recordfuzz
