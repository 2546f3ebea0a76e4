#!/usr/bin/env bash
# Checks every DXF the demo and the tests wrote under BUILD_DIR (demo/ and test-output/), and the golden
# drawings of the source tree (tests/data/drawings/, the classes' small drawings among them), with ezdxf's
# audit and the project's structural check (tools/dxfcheck.py). Uses Debian's python3 with python3-ezdxf.
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t files < <(find "$build/demo" "$build/test-output" "$here/../tests/data/drawings" -name '*.dxf' -type f \
  2>/dev/null | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check-dxf: no DXF files under $build/demo or $build/test-output"
  exit 0
fi
/usr/bin/python3 "$here/dxfcheck.py" "${files[@]}"
