#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan on, every source instrumented for coverage) into
# BUILD_DIR and runs each for a bounded time on its seed corpus (fuzz/corpus/<target>), failing on any crash,
# leak or sanitizer report. FUZZ_SECONDS sets the time per target (30 by default).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
cmake -S "$root" -B "$build" -G Ninja -DZQ_FUZZ=ON -DZQ_SANITIZE=ON -DZQ_BENCH=OFF -DZQ_ONLY=db \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$build" -j "$jobs" --target fuzz_sdwg fuzz_dxf
for target in fuzz_sdwg fuzz_dxf; do
  corpus="$here/corpus/${target#fuzz_}"
  work="$build/fuzz-work/$target"
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  # New inputs go to the work folder; the seed corpus in the repo is only read.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work" "$corpus"
done
