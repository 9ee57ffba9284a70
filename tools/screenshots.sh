#!/usr/bin/env bash
# Screenshots under Xvfb, for judging the art: the spell held by a hat, a zap streak just after a
# catch, a pair of hats with a heart hat, the HUD in play (also letterboxed into two other window
# sizes, which needs openbox for the fullscreen window), the end screen, and the end screen with
# both adverts spent. The frames belong to the seeded bot runs below (find others with
# --headless --trace and grep).
# Usage: tools/screenshots.sh [OUT_DIR] [GAME_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vw_screens}
game=${2:-build/app/vortel-wizard}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
shot() { # NAME FRAME [SCREEN [FLAGS...]]
  local name=$1 frame=$2 screen=${3:-1280x720}
  shift $(($# < 3 ? $# : 3))
  [ $# -gt 0 ] || set -- --seed 5 --autoplay=0.9
  rm -rf "$data"/*
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c 'openbox >/dev/null 2>&1 & sleep 1; "$@"' _ \
    "$game" --data-dir "$data" --screenshot "$out/$name.png" --at-frame "$frame" \
    --frames $((frame + 1)) "$@" >/dev/null 2>&1
  echo "$out/$name.png"
}
shot hat_holds_the_spell 700
shot zap_streak 2636
shot pair_with_heart_hat 2660
shot hud_in_play 900
shot hud_2400x1080 900 2400x1080 --fullscreen --seed 5 --autoplay=0.9
shot hud_1024x768 900 1024x768 --fullscreen --seed 5 --autoplay=0.9
shot end_screen 2610 1280x720 --seed 3 --autoplay=0
shot end_screen_adverts_spent 4590 1280x720 --seed 3 --autoplay=0 --fake-ads
