#!/usr/bin/env bash
# Rewrites every golden file (tests/data, frozen inputs aside) and every fuzz seed (fuzz/corpus) from the
# build in BUILD_DIR, after building it: the one switch. Each writer is a test case that writes its files
# when ZQ_REGENERATE=1 (tests/support/Regenerate.h); the table below names them, in the order their files
# depend on each other: the record seeds are cut from the drawing seeds. On a tree whose code has not
# changed it leaves the files byte for byte as they were; review `git diff` after an intended change.
#
# Usage: tools/regenerate.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
src=$(cd "$(dirname "$0")/.." && pwd)

# stage name | ctest regular expression of its writers
writers=(
  "drawing seeds|^(Layouts/[A-Za-z]+Seeds\.WriteWhenAsked/.*|SolidTest\.SeedsReadIntoTheClass|MInsertBlockTest\.SeedsWriteWhenAsked|HatchTest\.HostEntitySeedsReadIntoTheClasses|SplineTest\.SeedsWriteWhenAsked|HostFileTest\.SeedsWriteWhenAsked|CurveFiling\.WriteSeedsWhenAsked|KeptSectionSeeds\.WriteWhenAsked)$"
  "record, section and automation seeds|^RecordSeeds\.WriteWhenAsked$"
  "golden files|^(Classes/Tapes\.|Classes/SmallDrawings\.|Versions/Drawings\.|KernelTriangles\.|Views/SvgRender\.)"
)

cmake --build "$build" -j4
cd "$build"

# A writer the table does not name would keep its files stale without a word: every case named as a writer
# ("...Write...WhenAsked") must be in the table.
all=$(IFS='|'; for w in "${writers[@]}"; do printf '%s\n' "${w#*|}"; done)
missing=$(ctest -N | sed -n 's/^ *Test *#[0-9]*: //p' | grep -E 'Write[A-Za-z]*WhenAsked' |
          while read -r name; do
            if ! grep -qEf <(printf '%s\n' "$all") <<<"$name"; then echo "$name"; fi
          done)
if [ -n "$missing" ]; then
  echo "regenerate: writers missing from the table in tools/regenerate.sh:" >&2
  echo "$missing" >&2
  exit 1
fi

for w in "${writers[@]}"; do
  echo "regenerate: ${w%%|*}"
  ZQ_REGENERATE=1 ctest -j4 --output-on-failure --no-tests=error -R "${w#*|}"
done

cd "$src"
git status --short -- tests/data fuzz/corpus
