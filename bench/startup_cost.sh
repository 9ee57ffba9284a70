#!/usr/bin/env bash
# Start-up of the whole game process to its first drawn frame, side by side with the plain-SDL
# reference scene `typical` doing its one frame: under one Xvfb, alternated, medians over ROUNDS
# rounds of the wall time and of the peak RSS that /usr/bin/time -v reports. One unmeasured run
# of each comes first: it writes the game's three save files and warms the file cache, so the
# rounds start the way a returning player's game does. The whole process counts, quitting too.
# The goals are read on a player's machine, whose sound device opens (SDL_AUDIODRIVER=dummy);
# the game is also started with the machine's own drivers and shown beside it: with SDL's ALSA
# driver and no sound card, opening and quitting SDL's audio alone take about 70 ms.
# Usage: bench/startup_cost.sh [GAME_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/app/vortel-wizard}")
rounds=${2:-9}
source bench/reference.sh

measure() {
  export SDL_RENDER_VSYNC=0
  local game_args=(--windowed --uncapped --frames 1 --data-dir "$ref/data")
  # Prints "seconds peak_rss_kb" of one whole process.
  run() {
    local t0 t1
    t0=$(date +%s.%N)
    /usr/bin/time -v -o "$ref/time.txt" "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    echo "$(echo "$t1 - $t0" | bc -l) $(awk -F': ' '/Maximum resident/ {print $2}' "$ref/time.txt")"
  }
  cd "$ref"
  run env SDL_AUDIODRIVER=dummy "$game" "${game_args[@]}" >/dev/null
  run ./typical 1 >/dev/null
  for _ in $(seq "$rounds"); do
    echo "$(run env SDL_AUDIODRIVER=dummy "$game" "${game_args[@]}") $(run ./typical 1)" \
      "$(run env -u SDL_AUDIODRIVER "$game" "${game_args[@]}")"
  done
}

xvfb-run -a -s "-screen 0 1280x720x24" bash -c "ref=$ref game=$game rounds=$rounds; $(declare -f measure); measure" |
  awk '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    {
      n++; gt[n] = $1 * 1000; gr[n] = $2 / 1024; rt[n] = $3 * 1000; rr[n] = $4 / 1024
      ot[n] = $5 * 1000; or[n] = $6 / 1024
      printf "round %d: game %.1f ms %.1f MB, reference typical %.1f ms %.1f MB; game with the machine'"'"'s drivers %.1f ms %.1f MB\n", n, gt[n], gr[n], rt[n], rr[n], ot[n], or[n]
    }
    END {
      g = median(gt, n); r = median(rt, n); gm = median(gr, n); rm = median(rr, n)
      o = median(ot, n); om = median(or, n)
      printf "median start to first frame: game %.1f ms, reference %.1f ms, ratio %.2f (goal <= 1.0)\n", g, r, g / r
      printf "median peak RSS: game %.1f MB, reference %.1f MB, ratio %.2f (goal <= 1.1)\n", gm, rm, gm / rm
      printf "with the machine'"'"'s own sound drivers: game %.1f ms, ratio %.2f; peak RSS %.1f MB, ratio %.2f\n", o, o / r, om, om / rm
    }'
