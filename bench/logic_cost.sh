#!/usr/bin/env bash
# Instructions per headless frame of steady play, from callgrind (repeatable on a busy machine):
# (I(long) - I(short)) / (long - short). Usage: bench/logic_cost.sh [GAME_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/app/vortel-wizard}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.$1" "$game" --headless --start-run \
    --autoplay --seed 5 --data-dir "$tmp/data" --frames "$1" >/dev/null 2>"$tmp/log.$1"
  grep -o 'Collected : [0-9]*' "$tmp/log.$1" | grep -o '[0-9]*'
}
long=6000 short=600
a=$(count $long)
b=$(count $short)
per=$(( (a - b) / (long - short) ))
echo "callgrind: $per instructions per headless frame of steady play"
# Wall time the same way, best of three, over a window of the same run (seed 5 plays on well past it).
seconds() {
  local t0 t1
  rm -rf "$tmp/data2"
  t0=$(date +%s.%N)
  "$game" --headless --start-run --autoplay --seed 5 --data-dir "$tmp/data2" --frames "$1" >/dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}
best=""
for _ in 1 2 3; do
  us=$(echo "($(seconds 12000) - $(seconds 1200)) / 10800 * 1000000" | bc -l)
  if [ -z "$best" ] || [ "$(echo "$us < $best" | bc -l)" = 1 ]; then best=$us; fi
done
printf 'wall: %.2f us per headless frame of steady play, %.0fx real time\n' "$best" \
  "$(echo "1000000 / 60 / $best" | bc -l)"
