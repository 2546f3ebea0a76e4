#!/usr/bin/env bash
# fuzz/run.sh [--long] [BUILD_DIR [SECONDS]]
# Builds every libFuzzer target under fuzz/<area>/ with clang (ASan and UBSan on, every source instrumented
# for coverage) into BUILD_DIR, or in it when BUILD_DIR is configured for fuzzing already, and runs each on
# its seed corpus (fuzz/corpus/<name> or fuzz/<name>/corpus for target fuzz_<name>), failing on any crash,
# leak or sanitizer report.
# - Bounded run (the default, what the test run calls): about a minute for all targets together, run two at
#   a time; FUZZ_SECONDS sets the time per target instead.
# - Long run (--long): each target for SECONDS (default 600) or 10^7 executions, whichever comes first, up
#   to four at a time (FUZZ_JOBS), each with its log in BUILD_DIR/fuzz-work/<target>.log and a summary line
#   per target at the end. New inputs go to BUILD_DIR/fuzz-work/<target>; a crash leaves its input there as
#   <target>-crash-*.
# The whole-file and clone targets check the drawings they read or make (fuzz/db/ReferenceOracle.h): a breach
# is a finding. ZQ_FUZZ_ORACLE=off runs them without the check; ZQ_FUZZ_ORACLE=report prints each breach and
# goes on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
long=0
if [ "${1:-}" = "--long" ]; then long=1; shift; fi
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

if [ "$long" = 1 ]; then
  seconds=${2:-600}
  parallel=${FUZZ_JOBS:-4}
  runs=(-max_total_time="$seconds" -runs=10000000)
else
  # Two at a time, each pair's share of about a minute (at least 10 s).
  parallel=2
  pairs=$(( (${#targets[@]} + 1) / 2 ))
  seconds=${FUZZ_SECONDS:-$(( 60 / pairs > 10 ? 60 / pairs : 10 ))}
  runs=(-max_total_time="$seconds")
fi

run_one() {   # run_one TARGET: runs it, its output to its log; fails on a finding
  local target=$1 name=${1#fuzz_}
  local corpus="$here/corpus/$name"
  [ -d "$corpus" ] || corpus="$here/$name/corpus"
  local work="$build/fuzz-work/$target"
  mkdir -p "$work"
  # New inputs go to the work folder; the seed corpus in the repo is only read.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$build/bin/$target" "${runs[@]}" -max_len=16384 -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-work/$target-" "$work" $( [ -d "$corpus" ] && echo "$corpus" ) \
    >"$build/fuzz-work/$target.log" 2>&1
}

summary() {   # summary TARGET STATUS: one line of what the run did
  local log="$build/fuzz-work/$1.log"
  local execs time
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-28s %12s executions %6ss  %s\n' "$1" "${execs:-?}" "${time:-?}" "$([ "$2" = 0 ] && echo ok || echo FINDING)"
}

mkdir -p "$build/fuzz-work"
echo "== ${#targets[@]} targets, ${seconds}s each, $parallel at a time$([ "$long" = 1 ] && echo ', at most 10^7 executions')"
declare -A pids=() status=()
failed=0
next=0
while [ $next -lt ${#targets[@]} ] || [ ${#pids[@]} -gt 0 ]; do
  while [ $next -lt ${#targets[@]} ] && [ ${#pids[@]} -lt "$parallel" ]; do
    run_one "${targets[$next]}" &
    pids[${targets[$next]}]=$!
    next=$((next + 1))
  done
  wait -n || true
  for t in "${!pids[@]}"; do
    if ! kill -0 "${pids[$t]}" 2>/dev/null; then
      rc=0
      wait "${pids[$t]}" || rc=$?
      status[$t]=$rc
      unset "pids[$t]"
      summary "$t" "$rc"
      if [ "$rc" != 0 ]; then
        failed=1
        echo "-- $t found a fault (log $build/fuzz-work/$t.log):" >&2
        grep -E '^oracle:|^fuzz:|ERROR|SUMMARY|runtime error|Test unit written|#[0-9]+ 0x' "$build/fuzz-work/$t.log" | head -40 >&2
      fi
    fi
  done
done
exit $failed
