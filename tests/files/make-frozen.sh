#!/usr/bin/env bash
# Remakes the frozen inputs of tests/data/frozen from a build of today's code, with the expected output
# beside each input (X.list: `zqhost list X`; X.v27.dxf: X converted to DXF version 27). Run it only on
# purpose, when a layout is added: the checked-in files are what the tests read, and ZQ_REGENERATE
# never touches them.
#
# Usage: tests/files/make-frozen.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../data/frozen"
bin="$build/bin"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
zq() { "$bin/zqhost" --home "$tmp/home" "$@"; }

mkdir -p "$out"
rm -f "$out"/*.sdwg "$out"/*.dxf "$out"/*.list
# Today's layouts: the sample and settings drawings in the container (version 27, and the sample in the
# old format of version 21) and as DXF in every save version.
"$bin/zq_sample_drawing" "$tmp" >/dev/null
cp "$tmp/sample.sdwg" "$out/sample.sdwg"
zq convert "$tmp/sample.sdwg" "$out/sample-21.sdwg" --version 21
zq settings "$out/settings.sdwg"
for v in 21 23 25 27; do
  zq convert "$tmp/sample.sdwg" "$out/sample-$v.dxf" --version "$v"
  zq settings "$out/settings-$v.dxf" --version "$v"
done
# The older layouts, made by hand.
"$bin/zq_make_frozen" "$out" >/dev/null

for f in "$out"/*.sdwg "$out"/*.dxf; do
  case "$f" in *.v27.dxf) continue ;; esac
  zq list "$f" >"$f.list"
  zq convert "$f" "$tmp/back.dxf"
  mv "$tmp/back.dxf" "$f.v27.dxf"
done
ls "$out"
