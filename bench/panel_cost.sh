#!/usr/bin/env bash
# Per-frame cost of the title with a panel open against the title alone, drawn, whole processes
# (see frame_pairs.sh); the panel opens by its button from a script, early in the short run too.
# Goal: each panel at most 1.1 times the title. Usage: bench/panel_cost.sh [GAME_BINARY] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
game=$(realpath "${1:-build/app/vortel-wizard}")
rounds=${2:-5}
source bench/reference.sh # for its temporary directory
source bench/frame_pairs.sh
export game ref
# The title idles; its update check fails at once on a closed local port.
title() {
  rm -rf "$ref/data"
  "$game" --uncapped --seed 5 --data-dir "$ref/data" --version-url http://127.0.0.1:1/ "$@"
}
cmd_a() { title --script "$ref/panel.txt" --frames "$1"; }
cmd_b() { title --frames "$1"; }
frame_helpers=title
for panel in info_btn settings_btn wizard_real_ward_btn; do
  echo "30 press $panel" >"$ref/panel.txt"
  echo "== $panel against the title"
  compare_frames "$rounds" 2400 240 panel title
done
