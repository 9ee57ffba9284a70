#!/usr/bin/env bash
# Per-frame cost of steady play with the HUD in two builds of the game, side by side (see
# frame_pairs.sh): the same seeded bot run as frame_cost.sh, so a change's gain is read in one run
# rather than from two runs against the reference.
# Usage: bench/frame_ab.sh NEW_BINARY OLD_BINARY [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
new=$(realpath "$1")
old=$(realpath "$2")
rounds=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source bench/frame_pairs.sh
export new old work
play() {
  rm -rf "$work/data-$1"
  "$2" --start-run --autoplay --uncapped --seed 5 --data-dir "$work/data-$1" --frames "$3"
}
cmd_a() { play new "$new" "$1"; }
cmd_b() { play old "$old" "$1"; }
frame_helpers=play
compare_frames "$rounds" 2400 240 new old
