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
  # A new drawing (its default tables and dictionaries) in the stand-in's container and as DXF, then listed.
  echo "== zqhost new"; "$bin/zqhost" --home "$home" new "$build/demo/drawing.sdwg"
  "$bin/zqhost" --home "$home" convert "$build/demo/drawing.sdwg" "$build/demo/drawing.dxf"
  for v in 21 23 25; do
    "$bin/zqhost" --home "$home" convert "$build/demo/drawing.sdwg" "$build/demo/drawing_v$v.dxf" --version "$v"
  done
  echo "== zqhost list drawing.sdwg"; "$bin/zqhost" --home "$home" list "$build/demo/drawing.sdwg"
  echo "== zqhost list drawing.dxf"; "$bin/zqhost" --home "$home" list "$build/demo/drawing.dxf"
  # A drawing with the suite's drawing settings, in both forms, then listed.
  echo "== zqhost settings"; "$bin/zqhost" --home "$home" settings "$build/demo/settings.sdwg"
  "$bin/zqhost" --home "$home" settings "$build/demo/settings.dxf"
  "$bin/zqhost" --home "$home" settings "$build/demo/settings_v21.dxf" --version 21
  echo "== zqhost list settings.sdwg"; "$bin/zqhost" --home "$home" list "$build/demo/settings.sdwg"
  echo "== zqhost list settings.dxf"; "$bin/zqhost" --home "$home" list "$build/demo/settings.dxf"
  # The sample drawing: strings in two models, built through the object module's classes, then listed.
  if [ -x "$bin/zq_sample_drawing" ]; then
    echo "== sample drawing"; "$bin/zq_sample_drawing" "$build/demo"
    echo "== zqhost list sample.sdwg"; "$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg"
    echo "== zqhost list sample.dxf"; "$bin/zqhost" --home "$home" list "$build/demo/sample.dxf"
    # What the host's LIST command prints for the sample's first string.
    string=$("$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg" | awk -F'\t' '$2 == "ZQACString" { print $1; exit }')
    echo "== zqhost list sample.sdwg $string"; "$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg" "$string"
    # The same string's Properties palette, through its automation wrapper.
    echo "== zqhost props sample.sdwg $string"; "$bin/zqhost" --home "$home" props "$build/demo/sample.sdwg" "$string"
    # The sample's design profile's Properties palette, through its automation wrapper.
    profile=$("$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg" | awk -F'\t' '$2 == "ZQACQVAlign" { print $1; exit }')
    if [ -n "$profile" ]; then
      echo "== zqhost props sample.sdwg $profile"; "$bin/zqhost" --home "$home" props "$build/demo/sample.sdwg" "$profile"
    fi
    # The sample's first cross section's Properties palette, through its automation wrapper.
    section=$("$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg" | awk -F'\t' '$2 == "ZQACXSection" { print $1; exit }')
    if [ -n "$section" ]; then
      echo "== zqhost props sample.sdwg $section"; "$bin/zqhost" --home "$home" props "$build/demo/sample.sdwg" "$section"
    fi
    # What the sample's model space draws, in plan, as SVG.
    echo "== zqhost render sample.sdwg"; "$bin/zqhost" --home "$home" render "$build/demo/sample.sdwg" "$build/demo/sample.svg"
    # The surface's level key, inserted through its context menu, then the drawing with the key rendered.
    surface=$("$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg" | awk -F'\t' '$2 == "ZQACTriangle" { print $1; exit }')
    if [ -n "$surface" ]; then
      # The surface's Properties palette: flow arrows, banding with its bands, levels and face count.
      echo "== zqhost props sample.sdwg $surface"; "$bin/zqhost" --home "$home" props "$build/demo/sample.sdwg" "$surface"
      echo "== zqhost menu sample.sdwg $surface"
      "$bin/zqhost" --home "$home" menu "$build/demo/sample.sdwg" "$surface" "Insert Level Key" "$build/demo/level_key.sdwg"
      "$bin/zqhost" --home "$home" convert "$build/demo/level_key.sdwg" "$build/demo/level_key.dxf"
      "$bin/zqhost" --home "$home" render "$build/demo/level_key.sdwg" "$build/demo/level_key.svg"
    fi
    # The sample's model space written to a new drawing through the host's WBLOCK, with its style definitions,
    # then drawn: the strings look as they do in the sample.
    echo "== zqhost wblock sample.sdwg"; "$bin/zqhost" --home "$home" wblock "$build/demo/sample.sdwg" "$build/demo/sample-wblock.dxf"
    "$bin/zqhost" --home "$home" render "$build/demo/sample-wblock.dxf" "$build/demo/sample-wblock.svg"
    # The sample with every string exploded into host entities, as DXF, and what that draws.
    echo "== zqhost explode sample.sdwg"; "$bin/zqhost" --home "$home" explode "$build/demo/sample.sdwg" "$build/demo/sample-exploded.dxf"
    echo "== zqhost render sample-exploded.dxf"
    "$bin/zqhost" --home "$home" render "$build/demo/sample-exploded.dxf" "$build/demo/sample-exploded.svg"
    # The cut and fill between the sample's first two section chainages (0 and 40), through the data wrapper
    # of a section's data object, from the driver's stand-in volume calculator.
    xsection=$("$bin/zqhost" --home "$home" list "$build/demo/sample.sdwg" | awk -F'\t' '$2 == "ZQACXSection" { print $1; exit }')
    if [ -n "$xsection" ]; then
      echo "== zqhost volumes sample.sdwg $xsection 0 40"
      "$bin/zqhost" --home "$home" volumes "$build/demo/sample.sdwg" "$xsection" 0 40
    fi
  fi
fi
