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
    --autoplay --seed 3 --data-dir "$tmp/data" --frames "$1" >/dev/null 2>"$tmp/log.$1"
  grep -o 'Collected : [0-9]*' "$tmp/log.$1" | grep -o '[0-9]*'
}
long=6000 short=600
a=$(count $long)
b=$(count $short)
per=$(( (a - b) / (long - short) ))
echo "callgrind: $per instructions per headless frame of steady play"
t0=$(date +%s.%N)
"$game" --headless --start-run --autoplay --seed 3 --data-dir "$tmp/data2" --frames 60000 >/dev/null
t1=$(date +%s.%N)
echo "60000 headless frames in $(echo "$t1 - $t0" | bc -l | cut -c1-6) s: $(echo "60000 / 60 / ($t1 - $t0)" | bc -l | cut -d. -f1)x real time"
