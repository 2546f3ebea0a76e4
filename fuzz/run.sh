#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/<area>/ with clang (ASan and UBSan on, every source instrumented
# for coverage) into BUILD_DIR, or in it when BUILD_DIR is configured for fuzzing already, and runs each for a
# bounded time on its seed corpus (fuzz/corpus/<name> or fuzz/<name>/corpus for target fuzz_<name>), failing
# on any crash, leak or sanitizer report. About a minute in all; FUZZ_SECONDS sets the time per target instead.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${1:-$root/build-fuzz}
jobs=$(( $(nproc) < 4 ? $(nproc) : 4 ))
mapfile -t areas < <(find "$here" -mindepth 2 -maxdepth 2 -name CMakeLists.txt -printf '%h\n' | xargs -n1 basename | sort)
only=$(IFS=';'; echo "${areas[*]}")
# A tree configured for fuzzing already (the test run's sanitizer tree) is used as it is; any other is
# configured here with the fuzz areas only.
if ! grep -qs '^ZQ_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DZQ_FUZZ=ON -DZQ_SANITIZE=ON -DZQ_BENCH=OFF -DZQ_ONLY="$only" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link" >/dev/null
fi
dirs=()
for a in "${areas[@]}"; do dirs+=("fuzz/$a/all"); done
cmake --build "$build" -j "$jobs" --target "${dirs[@]}"
mapfile -t targets < <(find "$build/bin" -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x -printf '%f\n' | sort)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets built" >&2; exit 1; }
seconds=${FUZZ_SECONDS:-$(( 60 / ${#targets[@]} > 10 ? 60 / ${#targets[@]} : 10 ))}
for target in "${targets[@]}"; do
  name=${target#fuzz_}
  corpus="$here/corpus/$name"
  [ -d "$corpus" ] || corpus="$here/$name/corpus"
  work="$build/fuzz-work/$target"
  mkdir -p "$work"
  echo "== $target for ${seconds}s"
  # New inputs go to the work folder; the seed corpus in the repo is only read.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/$target" -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-work/$target-" "$work" $( [ -d "$corpus" ] && echo "$corpus" )
done
