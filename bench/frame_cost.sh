#!/usr/bin/env bash
# Per-frame cost of the game's drawn frame against the plain-SDL reference scene, side by side:
# whole processes under one Xvfb, long and short runs alternated, cost = (T(long) - T(short)) /
# (long - short frames). Usage: bench/frame_cost.sh [GAME_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/app/vortel-wizard}
rounds=${2:-3}
source bench/reference.sh
long=2400 short=240
game_args=(--start-run --autoplay --uncapped --seed 5 --data-dir "$ref/data")

seconds() { # runs a command, prints its wall time in seconds
  local t0 t1
  t0=$(date +%s.%N)
  "$@" >/dev/null 2>&1
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

measure() {
  export SDL_RENDER_VSYNC=0
  local g_long g_short r_long r_short
  for _ in $(seq "$rounds"); do
    g_long=$(seconds "$game" "${game_args[@]}" --frames $long)
    r_long=$(cd "$ref" && seconds ./typical $long)
    g_short=$(seconds "$game" "${game_args[@]}" --frames $short)
    r_short=$(cd "$ref" && seconds ./typical $short)
    echo "$g_long $g_short $r_long $r_short"
  done
}
export -f seconds measure
export game ref rounds long short
export game_args_str="${game_args[*]}"

xvfb-run -a -s "-screen 0 1280x720x24" bash -c "$(declare -p game_args); $(declare -f seconds measure); measure" |
  awk -v n=$((long - short)) '{
      g = ($1 - $2) / n * 1000; r = ($3 - $4) / n * 1000
      printf "round %d: game %.3f ms/frame, reference typical %.3f ms/frame, ratio %.2f\n", NR, g, r, g / r
      gs += g; rs += r
    } END { printf "mean: game %.3f ms, reference %.3f ms, ratio %.2f\n", gs / NR, rs / NR, gs / rs }'
