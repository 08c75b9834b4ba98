#!/usr/bin/env bash
# The compiler's benchmark: time and peak memory of tolmeda-fstc on synthetic
# pair lists of 1 and 4 million pairs (GNU time: wall time and peak memory of
# each run), then lookup speed
# of the networks made with each alignment, in both directions.
#   bench/fstc/run.sh [BUILD_DIR]     (default: build-dev, the optimised dev build)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build-dev}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 bench/fstc/make_pairs.py 1000000 >"$work/m1.txt"
python3 bench/fstc/make_pairs.py 4000000 >"$work/m4.txt"
timed() {
  for run in 1 2 3; do
    /usr/bin/time -f "run $run: %e s wall, %U s user, %M KiB peak" "$@"
  done
}
for n in 1 4; do
  echo "== tolmeda-fstc, ${n}M pairs (default options)"
  timed "$build/bin/tolmeda-fstc" -o "$work/m$n.fst" "$work/m$n.txt"
  "$build/bin/tolmeda-fstc" -v -o "$work/m$n.fst" "$work/m$n.txt"
done
echo "== tolmeda-fstc, 4M pairs, --align identity"
timed "$build/bin/tolmeda-fstc" --align identity -o "$work/m4i.fst" "$work/m4.txt"

echo "== lookups by alignment (1M pairs)"
"$build/bench/fstc_lookup_bench" --pairs="$work/m1.txt" --benchmark_repetitions=3 \
  --benchmark_report_aggregates_only=true
