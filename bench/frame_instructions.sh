#!/usr/bin/env bash
# Instructions per frame of steady play with the HUD against the plain-SDL reference scene
# `typical`, drawn, every thread counted by callgrind: the load-independent companion of
# frame_cost.sh, whose CPU time a crowded machine inflates. Per-frame count = (I(LONG frames) -
# I(SHORT frames)) / (LONG - SHORT); the four runs go side by side, one core each, under their own
# Xvfb. About nine minutes at the default 240 and 840 frames.
# Usage: bench/frame_instructions.sh [GAME_BINARY] [SHORT] [LONG]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/app/vortel-wizard}")
short=${2:-240}
long=${3:-840}
source bench/reference.sh
export SDL_RENDER_VSYNC=0
# Instructions of every process the command starts, written to the file $1.
count() {
  local out=$1
  shift
  xvfb-run -a -s "-screen 0 1280x720x24" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --smc-check=all-non-file "$@" 2>&1 >/dev/null | grep -o 'Collected : [0-9]*' |
    grep -o '[0-9]*' | paste -sd+ | bc >"$out"
}
play() { count "$ref/game.$1" "$game" --start-run --autoplay --uncapped --seed 5 \
  --data-dir "$ref/data.$1" --frames "$1"; }
scene() { (cd "$ref" && count "$ref/typical.$1" ./typical "$1"); }
play "$short" & play "$long" & scene "$short" & scene "$long" &
wait
per_frame() { echo $((($(cat "$ref/$1.$long") - $(cat "$ref/$1.$short")) / (long - short))); }
g=$(per_frame game)
r=$(per_frame typical)
echo "instructions a frame over frames $short to $long: game $g, reference typical $r," \
  "ratio $(echo "scale=3; $g / $r" | bc) (goal <= 0.8)"
