#!/usr/bin/env bash
# Whether one start carries over to the next: each round starts the game twice, then the plain-SDL
# reference `typical` twice, under one Xvfb, as bench/startup_cost.sh does (whole processes to
# their first frame), and the medians are given by what ran just before. Alike after alike
# compares the two as starts in a row of their own kind do.
# Usage: bench/startup_order.sh [GAME_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/app/vortel-wizard}")
rounds=${2:-15}
source bench/reference.sh

measure() {
  export SDL_RENDER_VSYNC=0
  ms() {
    local t0 t1
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    echo $(((t1 - t0) / 1000))
  }
  cd "$ref"
  local g=("$game" --windowed --uncapped --frames 1 --data-dir "$ref/data")
  ms "${g[@]}" >/dev/null
  for _ in $(seq "$rounds"); do
    echo "$(ms "${g[@]}") $(ms "${g[@]}") $(ms ./typical 1) $(ms ./typical 1)"
  done
}

times=$(xvfb-run -a -s "-screen 0 1280x720x24" bash -c \
  "ref=$ref game=$game rounds=$rounds; $(declare -f measure); measure")
# The median of column $1 of the rounds, in ms.
median_of() {
  cut -d' ' -f"$1" <<<"$times" | sort -n |
    awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}
ga=$(median_of 1) gg=$(median_of 2) rg=$(median_of 3) rr=$(median_of 4)
echo "game after the reference $ga ms, after itself $gg ms"
echo "reference after the game $rg ms, after itself $rr ms"
echo "alike after alike: ratio $(echo "scale=2; $gg / $rr" | bc -l); each after the other: ratio $(echo "scale=2; $ga / $rg" | bc -l)"
