// 10^6 reads of one property of the settings object, through IDispatch::Invoke (DISPID lookup in the type
// library's tables, argument checks, the VARIANT result) and through the interface's own function. Prints a
// table whose last column is the cost of the dispatch read over the direct one.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "CZQACCustApp.h"
#include "LoadedHost.h"
#include "com/Activation.h"

namespace {

constexpr int kReads = 1000000;

}  // namespace

int main() {
  if (!zqbench::startHostWithModule()) return 1;
  IZQACCustApp* app = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ZQACCustApp, nullptr, CLSCTX_INPROC_SERVER, IID_IZQACCustApp,
                              reinterpret_cast<void**>(&app)))) {
    std::fprintf(stderr, "the settings object was not created\n");
    return 1;
  }
  app->put_nullElevation(-999.0);

  double sum = 0;
  const double direct = zqbench::secondsFor(kReads, [&] {
    double v = 0;
    app->get_nullElevation(&v);
    sum += v;
    benchmark::DoNotOptimize(sum);
  });
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  const double dispatched = zqbench::secondsFor(kReads, [&] {
    VARIANT v;
    VariantInit(&v);
    app->Invoke(5, IID_NULL, 0x409, DISPATCH_PROPERTYGET, &none, &v, nullptr, nullptr);
    sum += v.dblVal;
    benchmark::DoNotOptimize(sum);
  });
  if (sum != -999.0 * 2 * kReads) std::fprintf(stderr, "unexpected reads: %g\n", sum);

  std::printf("%-28s %10s %12s %12s %14s\n", "read of nullElevation", "reads", "total ms", "ns per read",
              "ours / direct");
  std::printf("%-28s %10d %12.2f %12.2f %14.2f\n", "interface call (direct)", kReads, direct * 1e3,
              direct * 1e9 / kReads, 1.0);
  std::printf("%-28s %10d %12.2f %12.2f %14.2f\n", "IDispatch::Invoke (ours)", kReads, dispatched * 1e3,
              dispatched * 1e9 / kReads, dispatched / direct);

  app->Release();
  comstub::resetActivation();
  hostQuit();
  return 0;
}
