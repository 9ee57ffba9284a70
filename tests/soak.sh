#!/usr/bin/env bash
# tests/soak.sh GAME END_SCREENS [window]: the bot plays the whole loop (both adverts, the bonus
# hearts, retry, home) until the end screen has been shown END_SCREENS times, with the update
# check answered by a local server. `window` runs with a window and a sound device (SDL's dummy
# drivers), so the sound device's thread runs too; the default is headless. Fails on a non-zero
# status, anything on standard error (a sanitizer's report), an error popup, a windowed update
# check that did not read the page, or a tree that is not back at the same size (sounds still
# playing aside) each time a main scene has been built.
set -euo pipefail
game=$1
screens=$2
mode=${3:-headless}
here=$(cd "$(dirname "$0")" && pwd)
# A hang fails. Headless, an end screen takes well under two seconds even under the sanitizers;
# in a window the runs take the time a player would, about half a minute an end screen.
per_screen=2
[ "$mode" = window ] && per_screen=60
limit=$((60 + per_screen * screens))
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/www" "$work/data"
echo '<html><body><p>Latest Vortel Wizard version: 1.0.22</p></body></html>' >"$work/www/version.html"
# The log is there before the server starts: the loop below may read it first.
: >"$work/server.log"
python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/www" >"$work/server.log" 2>&1 &
server=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/.* port \([0-9]*\) .*/\1/p' "$work/server.log")
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "soak: the page server did not start" >&2; exit 1; }

args=(--autoplay --fake-ads --runs "$screens" --seed 7 --data-dir "$work/data"
  --trace "$work/trace.jsonl" --version-url "http://127.0.0.1:$port/version.html")
if [ "$mode" = window ]; then
  # Frames follow the clock there: a bot that misses early keeps the run short.
  args=(--uncapped --autoplay=0.2 "${args[@]:1}")
else
  args=(--headless "${args[@]}")
fi
start=$(date +%s)
status=0
# No session bus: SDL would autolaunch one, a fork that can hang in a sanitizer's allocator.
# LeakSanitizer leaves out what the system's libraries keep.
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy DBUS_SESSION_BUS_ADDRESS=disabled: \
  LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  timeout -k 30 "$limit" "$game" "${args[@]}" 2>"$work/stderr" || status=$?
seconds=$(($(date +%s) - start))
if [ "$status" -eq 124 ]; then
  echo "soak: $game did not finish in $limit s" >&2
  exit 1
fi
if [ "$status" -ne 0 ] || [ -s "$work/stderr" ]; then
  echo "soak: $game exited with status $status" >&2
  head -60 "$work/stderr" >&2
  exit 1
fi

python3 - "$work/trace.jsonl" "$screens" "$mode" "$seconds" <<'EOF'
import json, sys
path, screens, mode, seconds = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
count = {}
live, errors, notices = [], [], []
for line in open(path):
    j = json.loads(line)
    ev = j["ev"]
    count[ev] = count.get(ev, 0) + 1
    if ev == "tree_stats":
        live.append(j["nodes"] - j["sounds"])
    elif ev == "popup" and j["kind"] == "error":
        errors.append(j["text"])
    elif ev == "update_notice":
        notices.append(j["shown"])
faults = []
if count.get("end_screen", 0) != screens:
    faults.append(f"{count.get('end_screen', 0)} end screens, not {screens}")
if errors:
    faults.append(f"error popups: {errors}")
# Headless frames outrun the network: the title is gone before the page comes, which drops
# the check. With a window the title stays long enough to read it.
if mode == "window" and (not notices or not all(notices)):
    faults.append(f"the update check did not read the page every time: {notices}")
if len(set(live)) != 1:
    faults.append(f"live nodes after each new main scene: {live}")
print(f"soak ({mode}): {screens} end screens, {count.get('run_start', 0)} runs, "
      f"{count.get('hat_captured', 0)} hops, {len(live)} main scenes at {live[0]} live nodes, "
      f"{len(notices)} update checks, {seconds} s")
for f in faults:
    print("soak: " + f, file=sys.stderr)
sys.exit(1 if faults else 0)
EOF
