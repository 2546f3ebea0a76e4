// Reading the points of a 10^6-point string through the string wrapper (open, copy into a VARIANT of
// doubles, close) against copying its vertices straight from the open string. Prints both and the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "CZQACString.h"
#include "LoadedHost.h"
#include "com/Activation.h"
#include "com/SafeArray.h"
#include "db/AcDbDatabase.h"
#include "ed/AcApDocManager.h"

namespace {

// Starts the host, appends a fresh database as a document, and creates the wrapper through COM. It
// then fills the wrapper's underlying object with kPoints points and files it under "BENCH" in the
// named objects dictionary. The two timed loops each add the last point's x to a shared sum, and
// that total is checked before the table prints. The wrapper is held until both loops finish.
constexpr int kPoints = 1000000;
constexpr int kReads = 20;

}  // namespace

int main() {  // NOLINT(bugprone-exception-escape): an exception ends the program
  if (!zqbench::startHostWithModule()) return 1;
  int rc = 0;
  {
    AcDbDatabase db;
    acDocManager->appendDocument(&db);
    IZQACString* wrapper = nullptr;
    IAcadBaseObject2* creation = nullptr;
    AcDbObject* made = nullptr;
    AcDbObjectId id;
    wchar_t key[] = L"BENCH";
    if (FAILED(CoCreateInstance(CLSID_ZQACString, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACString,
                                reinterpret_cast<void**>(&wrapper))) ||
        FAILED(wrapper->QueryInterface(IID_IAcadBaseObject2, reinterpret_cast<void**>(&creation))) ||
        FAILED(creation->CreateObject(AcDbObjectId::kNull, nullptr)) || FAILED(creation->GetObject(made))) {
      std::fprintf(stderr, "the string wrapper was not created\n");
      return 1;
    }
    // The points go into the object's first style before AddToDb, so the object is stored with all
    // its points already in place.
    AcGePoint3dArray& points = static_cast<TELKString*>(made)->styles.at(0).points;
    for (int i = 0; i < kPoints; ++i) points.append(AcGePoint3d(i, 2.0 * i, 0.5));
    if (FAILED(creation->AddToDb(id, db.namedObjectsDictionaryId(), key))) {
      std::fprintf(stderr, "the string was not added\n");
      return 1;
    }
    // Only the creation interface is released here, because get_Points below still needs the
    // wrapper.
    creation->Release();

    double sum = 0;
    const double wrapped = zqbench::secondsFor(kReads, [&] {
      VARIANT v;
      VariantInit(&v);
      wrapper->get_Points(0, &v);
      double* d = nullptr;
      SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&d));
      // The array is flat x, y, z triples, so index 3 × (kPoints − 1) is the last point's x, which
      // is 999999.
      sum += d[3 * (kPoints - 1)];
      SafeArrayUnaccessData(v.parray);
      VariantClear(&v);
      benchmark::DoNotOptimize(sum);
    });
    const double copied = zqbench::secondsFor(kReads, [&] {
      AcDbObject* o = nullptr;
      acdbOpenObject(o, id, AcDb::kForRead);
      // The copy is taken while the object is open for read; after close only the copy is used.
      AcGePoint3dArray copy = static_cast<TELKString*>(o)->styles[0].points;
      o->close();
      sum += copy[kPoints - 1].x;
      benchmark::DoNotOptimize(sum);
    });
    // Each of the 2 × 20 reads adds 999999, so the sum must be 39999960.
    if (sum != 2.0 * kReads * (kPoints - 1)) {
      std::fprintf(stderr, "unexpected reads: %g\n", sum);
      rc = 1;
    }
    std::printf("%-30s %8s %12s %12s %14s\n", "points of a 10^6-point string", "reads", "total ms", "ms per read",
                "ours / copy");
    std::printf("%-30s %8d %12.2f %12.3f %14.2f\n", "vertex copy (direct)", kReads, copied * 1e3, copied * 1e3 / kReads,
                1.0);
    std::printf("%-30s %8d %12.2f %12.3f %14.2f\n", "Points through the wrapper", kReads, wrapped * 1e3,
                wrapped * 1e3 / kReads, wrapped / copied);
    wrapper->Release();
    acDocManager->closeAll();
  }
  comstub::resetActivation();
  hostQuit();
  return rc;
}
