#!/usr/bin/env bash
# Per-frame cost of steady play with the HUD against the plain-SDL reference scene `typical`,
# drawn, whole processes (see frame_pairs.sh). Goal: the game at most 0.8 times the reference.
# Usage: bench/frame_cost.sh [GAME_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/app/vortel-wizard}")
rounds=${2:-5}
source bench/reference.sh
source bench/frame_pairs.sh
export game ref
cmd_a() {
  rm -rf "$ref/data"
  "$game" --start-run --autoplay --uncapped --seed 5 --data-dir "$ref/data" --frames "$1"
}
cmd_b() { cd "$ref" && ./typical "$1"; }
compare_frames "$rounds" 2400 240 game "ref typical"
