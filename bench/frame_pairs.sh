# Sourced by the frame-cost benches: per-frame cost of two whole-process commands, side by side
# under one Xvfb. Each round runs A long, B long, A short, B short; cost = (T(long) - T(short)) /
# (long - short frames), as wall time and as CPU time of every thread (the software rasterizer's
# included), which a busy machine disturbs far less than the wall. Prints each round, then the
# median and the spread (lowest..highest) of each figure and of the round's ratio A / B.
# Usage: compare_frames ROUNDS LONG SHORT NAME_A NAME_B, with the functions cmd_a and cmd_b
# (each runs its command for the frame count it is given) defined, any functions they call named
# in $frame_helpers, and the variables they read exported.

# Prints "wall_seconds cpu_seconds" of one command (a function too), its children included.
timed() {
  local TIMEFORMAT='%R %U %S' t
  t=$({ time "$@" >/dev/null 2>&1; } 2>&1)
  awk '{ print $1, $2 + $3 }' <<<"$t"
}

frame_rounds() {
  export SDL_RENDER_VSYNC=0
  local r
  for r in $(seq "$rounds"); do
    echo "$(timed cmd_a "$long") $(timed cmd_b "$long") $(timed cmd_a "$short") $(timed cmd_b "$short")"
  done
}

compare_frames() {
  local rounds=$1 long=$2 short=$3 name_a=$4 name_b=$5
  xvfb-run -a -s "-screen 0 1280x720x24" bash -c \
    "rounds=$rounds long=$long short=$short; $(declare -f timed frame_rounds cmd_a cmd_b ${frame_helpers:-}); frame_rounds" |
    awk -v n=$((long - short)) -v a="$name_a" -v b="$name_b" '
      function median(v, k,   i, j, t) {
        for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
        return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
      }
      function line(label, v, k, unit) {
        printf "  %-16s median %7.3f%s  spread %.3f..%.3f\n", label, median(v, k), unit, v[1], v[k]
      }
      {
        aw[NR] = ($1 - $5) / n * 1000; ac[NR] = ($2 - $6) / n * 1000
        bw[NR] = ($3 - $7) / n * 1000; bc[NR] = ($4 - $8) / n * 1000
        rw[NR] = aw[NR] / bw[NR]; rc[NR] = ac[NR] / bc[NR]
        printf "round %d: %s %.3f ms wall %.2f ms cpu, %s %.3f ms wall %.2f ms cpu, ratio wall %.2f cpu %.2f\n",
          NR, a, aw[NR], ac[NR], b, bw[NR], bc[NR], rw[NR], rc[NR]
      }
      END {
        printf "per frame over %d rounds (ms):\n", NR
        line(a " wall", aw, NR, ""); line(b " wall", bw, NR, ""); line("ratio wall", rw, NR, "")
        line(a " cpu", ac, NR, ""); line(b " cpu", bc, NR, ""); line("ratio cpu", rc, NR, "")
      }'
}
