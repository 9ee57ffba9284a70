#!/usr/bin/env bash
# tools/soak.sh [END_SCREENS [SEED]]: a long headless soak of the release build, outside CI. The
# bot plays the whole loop (adverts, hearts, retry, home) until the end screen has been shown
# END_SCREENS times (default 26000, about a million hops). Prints hops, runs, the resident size
# ten seconds in and at the end (sampled from /proc every 5 s; /usr/bin/time -v gives the peak), and
# the live-node count after every return to the title, which must not change.
set -euo pipefail
cd "$(dirname "$0")/.."
screens=${1:-26000}
seed=${2:-1}
game=build/app/vortel-wizard
[ -x "$game" ] || scripts/build build -DVW_BUILD_TESTS=ON
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"

# The trace goes to a file (about 1.7 KB a hop) and is counted once the game has ended: a pipe
# to a counter would slow the game to the counter's pace.
count_trace() {
  awk '
    /"ev":"hat_captured"/ { hops++ }
    /"ev":"run_start"/ { runs++ }
    /"ev":"end_screen"/ { ends++ }
    /"ev":"popup","kind":"error"/ { errors++ }
    /"ev":"tree_stats"/ {
      match($0, /"nodes":[0-9]+/); nodes = substr($0, RSTART + 8, RLENGTH - 8)
      match($0, /"sounds":[0-9]+/); sounds = substr($0, RSTART + 9, RLENGTH - 9)
      live = nodes - sounds
      if (first == "") first = live
      if (live != first) changed++
      scenes++
    }
    END {
      printf "hops %d\nruns %d\nend_screens %d\nerror_popups %d\n", hops, runs, ends, errors
      printf "main_scenes %d\nlive_nodes %s\nlive_nodes_changed %d\n", scenes, first, changed
    }' "$work/trace.jsonl" >"$work/counts"
}

start=$(date +%s)
/usr/bin/time -v -o "$work/time" "$game" --headless --autoplay --fake-ads --runs "$screens" \
  --seed "$seed" --data-dir "$work/data" --trace "$work/trace.jsonl" \
  --version-url http://127.0.0.1:1/ 2>"$work/stderr" >/dev/null &
pipeline=$!
# The game is the child of `time`; sample its resident size until it ends.
pid=
for _ in $(seq 100); do
  pid=$(pgrep -n -f -- "--data-dir $work/data" || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
while [ -n "$pid" ] && [ -r "/proc/$pid/status" ]; do
  rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  [ -n "$rss" ] && echo "$(($(date +%s) - start)) $rss" >>"$work/rss"
  sleep 5
done
wait "$pipeline" || true
count_trace
status=$(sed -n 's/^\s*Exit status: //p' "$work/time")

echo "soak: $screens end screens, seed $seed, $(($(date +%s) - start)) s"
cat "$work/counts"
# The first sample after ten seconds: every picture, sound and pool is in by then.
warm=$(awk '$1 >= 10 { print; exit }' "$work/rss")
[ -n "$warm" ] || warm=$(head -1 "$work/rss")
echo "rss_kb_start ${warm#* } (at ${warm%% *} s)"
last=$(tail -1 "$work/rss")
echo "rss_kb_end ${last#* } (at ${last%% *} s)"
echo "rss_kb_peak $(sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time")"
echo "cpu_s $(sed -n 's/^\s*User time (seconds): //p' "$work/time") user, $(sed -n 's/^\s*System time (seconds): //p' "$work/time") system"
echo "exit_status $status"
if [ -s "$work/stderr" ]; then
  echo "standard error:"
  head -20 "$work/stderr"
fi
grep -q '^live_nodes_changed 0$' "$work/counts" && grep -q '^error_popups 0$' "$work/counts" &&
  [ "$status" = 0 ] && [ ! -s "$work/stderr" ]
