#!/usr/bin/env bash
# Screenshots under Xvfb. The store-page gallery (docs/gallery/ and docs/gallery.md): the title,
# play mid-combo, a special pair, the end screen with a new best and each panel. Then, for judging
# the art: the spell held by a hat, a zap streak just after a catch, the HUD letterboxed into two
# other window sizes (which needs openbox for the fullscreen window), and the end screen with both
# adverts spent. Every shot is a seeded run's frame, the same picture each time (find others with
# --headless --trace and grep).
# Usage: tools/screenshots.sh [OUT_DIR] [GAME_BINARY]   (the gallery always goes to docs/gallery)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vw_screens}
game=$(realpath "${2:-build/app/vortel-wizard}")
gallery=docs/gallery
mkdir -p "$out" "$gallery"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
export SDL_AUDIODRIVER=dummy
# FILE FRAME SCREEN "SCRIPT LINES" FLAGS...
shot() {
  local file=$1 frame=$2 screen=$3 lines=$4
  shift 4
  rm -rf "${data:?}"/*
  printf '%b\n' "$lines" >"$data/script"
  xvfb-run -a -s "-screen 0 ${screen}x24" bash -c 'openbox >/dev/null 2>&1 & sleep 1; "$@"' _ \
    "$game" --data-dir "$data/saves" --script "$data/script" --screenshot "$file" \
    --at-frame "$frame" --frames $((frame + 1)) "$@" >/dev/null 2>&1
  echo "$file"
}
seeded=(--seed 5 --autoplay=0.9)
shot "$gallery/title.png" 150 1280x720 "" --seed 5
shot "$gallery/play_mid_combo.png" 2500 1280x720 "" "${seeded[@]}"
shot "$gallery/special_pair.png" 3470 1280x720 "" "${seeded[@]}"
shot "$gallery/end_screen_new_best.png" 2610 1280x720 "" --seed 3 --autoplay=0
shot "$gallery/help.png" 150 1280x720 "60 press info_btn" --seed 5
shot "$gallery/credits.png" 170 1280x720 "60 press info_btn\n100 press credits_btn" --seed 5
shot "$gallery/settings.png" 150 1280x720 "60 press settings_btn" --seed 5
shot "$gallery/wardrobe_hats.png" 170 1280x720 \
  "60 press wizard_real_ward_btn\n100 press next_hat_btn\n110 press next_hat_btn\n120 press next_hat_btn" \
  --seed 5
shot "$gallery/wardrobe_wands.png" 150 1280x720 "60 press wizard_real_ward_btn\n100 press show_wands_btn" \
  --seed 5

shot "$out/hat_holds_the_spell.png" 700 1280x720 "" "${seeded[@]}"
shot "$out/zap_streak.png" 2449 1280x720 "" "${seeded[@]}"
shot "$out/hud_2400x1080.png" 900 2400x1080 "" --fullscreen "${seeded[@]}"
shot "$out/hud_1024x768.png" 900 1024x768 "" --fullscreen "${seeded[@]}"
shot "$out/end_screen_adverts_spent.png" 4590 1280x720 "" --seed 3 --autoplay=0 --fake-ads
