#include "db/AcDbFileKeep.h"

#include <cstring>
#include <memory>

#include "db/AcDbDatabase.h"

namespace {
struct Fnv {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    auto* c = static_cast<const unsigned char*>(p);
    for (std::size_t k = 0; k < n; ++k) h = (h ^ c[k]) * 1099511628211ull;
  }
  template <class T>
  void add(const T& v) {
    bytes(&v, sizeof v);
  }
};
}  // namespace

std::uint64_t AcDbFileKeep::digest(const std::vector<AcDbDxfValue>& groups) {
  Fnv f;
  for (const AcDbDxfValue& v : groups) {
    f.add(v.code);
    switch (v.kind) {
      case AcDbGroupKind::kString: f.bytes(v.s.data(), v.s.size() * sizeof(wchar_t)); break;
      case AcDbGroupKind::kReal: f.add(v.v[0]); break;
      case AcDbGroupKind::kPoint: f.bytes(v.v, sizeof v.v); f.add(v.dims); break;
      case AcDbGroupKind::kHandle: f.add(v.handle); break;
      case AcDbGroupKind::kId: {
        // By handle, so that a digest holds across a save and a read of the drawing.
        Adesk::UInt64 h = v.id.isNull() ? 0 : v.id.handle().value();
        f.add(h);
        break;
      }
      case AcDbGroupKind::kBinary: f.add(v.bin.size()); f.bytes(v.bin.data(), v.bin.size()); break;
      default: f.add(v.i); break;
    }
  }
  return f.h;
}

AcDbFileKeep& AcDbDatabase::Access::fileKeep(AcDbDatabase* db) {
  if (!db->fileKeep_) db->fileKeep_ = std::make_shared<AcDbFileKeep>();
  return *db->fileKeep_;
}
