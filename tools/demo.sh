#!/usr/bin/env bash
# Runs the main job: the host driver on the shipped sample drawing.
set -euo pipefail
build=${1:-build}
bin="$build/bin"
home="$build/demo/home"
mkdir -p "$home"
if [ -x "$bin/zqhost" ]; then
  echo "== zqhost classes"; "$bin/zqhost" --home "$home" classes
  echo "== zqhost registry"; "$bin/zqhost" --home "$home" registry
fi
