#!/usr/bin/env bash
# Screenshots of a run in progress under Xvfb, for judging the art in play: the spell held by a
# hat, a zap streak just after a catch, a pair of hats with a heart hat. The frames belong to the
# seeded bot run below (find others with --headless --trace and grep).
# Usage: tools/screenshots.sh [OUT_DIR] [GAME_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vw_screens}
game=${2:-build/app/vortel-wizard}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() { # NAME FRAME
  rm -rf "$data"/*
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" --seed 5 --autoplay=0.9 \
    --screenshot "$out/$1.png" --at-frame "$2" --frames $(($2 + 1)) >/dev/null 2>&1
  echo "$out/$1.png"
}
shot hat_holds_the_spell 700
shot zap_streak 2636
shot pair_with_heart_hat 2660
