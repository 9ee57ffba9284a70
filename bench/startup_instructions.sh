#!/usr/bin/env bash
# Instructions of a headless start, from callgrind (repeatable on a busy machine), every thread
# counted: the start with its first frame, and the start with the bot playing FRAMES frames
# (the hat-scene load and a run). Usage: bench/startup_instructions.sh [GAME_BINARY] [FRAMES]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/app/vortel-wizard}
frames=${2:-3000}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg.$1" "$game" --headless --autoplay \
    --seed 5 --data-dir "$tmp/data.$1" --frames "$1" >/dev/null 2>"$tmp/log.$1"
  grep -o 'Collected : [0-9]*' "$tmp/log.$1" | grep -o '[0-9]*' | paste -sd+ | bc
}
echo "callgrind: headless start to its first frame $(count 1) instructions"
echo "callgrind: headless start and $frames frames of bot play $(count "$frames") instructions"
