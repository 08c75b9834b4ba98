#!/bin/sh
# "Did you mean" on the full data: for Basque and French, 2,000 real forms of
# the full data's pair lists, each with one seeded random typo, searched in the
# full transducer.  Prints the hit rate (the form meant among the five near
# words) and the processor time a word.
#
#   bench/suggest/run.sh [BUILD] [WORDS]
#
# BUILD is a `default` build with the full data (build/); the bench program
# comes from the `dev` build (build-dev/), built here when needed.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$here/build}
words=${2:-2000}
cmake --build "$here/build-dev" --target suggest_bench -j2 >/dev/null
bench=$here/build-dev/bench/suggest_bench
for file in lmeuxx06.fst lmfrxx06.fst; do
  [ -f "$build/addin/$file" ] || { echo "no $build/addin/$file: build the default preset first" >&2; exit 3; }
done
"$bench" "$build/addin/lmeuxx06.fst" "$build/data-full/eu-forms.pairs" --words "$words" --seed 12
"$bench" "$build/addin/lmfrxx06.fst" "$build/data-full/fr-forms.pairs" --words "$words" --seed 12 --french
