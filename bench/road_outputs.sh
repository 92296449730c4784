#!/bin/sh
# Makes generated installations and runs the whole weekly road once in each, leaving every
# file in place, so that the output folders of two builds can be compared with diff -r:
#   bench/road_outputs.sh BUILD_DIR OUT_DIR [SIZE ...]     (sizes: tiny week big season)
#   diff -r -x "*.log" OUT_DIR_BEFORE OUT_DIR_AFTER
# Each size is made in both phases, as OUT_DIR/<size>-card and OUT_DIR/<size>-results, and as
# OUT_DIR/<size>-card-results: the card's road, then the same week's results feed and the road
# again, as a user goes from a week's card to its results.
set -eu
usage() {
  echo "road_outputs: $1" >&2
  echo "usage: bench/road_outputs.sh BUILD_DIR OUT_DIR [tiny|week|big|season ...]" >&2
  exit 2
}
# The arguments are checked before anything is made.
[ $# -ge 2 ] || usage "BUILD_DIR and OUT_DIR are required"
build=$1
out=$2
shift 2
for tool in gf-synthweek bench/gf_bench; do
  [ -x "$build/$tool" ] || usage "$build/$tool is not there: BUILD_DIR is a build folder"
done
[ -n "$out" ] || usage "OUT_DIR is empty"
[ $# -gt 0 ] || set -- week big
for size in "$@"; do
  case $size in
    tiny | week | big | season) ;;
    *) usage "unknown size $size" ;;
  esac
done
mkdir -p "$out"
for size in "$@"; do
  for phase in card results; do
    dir=$out/$size-$phase
    rm -rf "$dir"
    "$build/gf-synthweek" --out "$dir" --size "$size" --phase "$phase"
    "$build/bench/gf_bench" --road "$dir" > "$out/$size-$phase.log"
  done
  dir=$out/$size-card-results
  rm -rf "$dir"
  cp -R "$out/$size-card" "$dir"
  rm -rf "$dir/JVFEED"
  cp -R "$out/$size-results/JVFEED" "$dir/JVFEED"
  "$build/bench/gf_bench" --road "$dir" > "$out/$size-card-results.log"
done
