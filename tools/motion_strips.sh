#!/usr/bin/env bash
# Motion strips under Xvfb: consecutive frames across a capture and across each screen change
# (title to loader, loader to play, play to the end card, the end card to the advert and back,
# Retry through the loader, Home to the title, a panel opening and closing) and across a new best,
# each measured by tools/motion_strip.py (mean grey change a frame; a cut is one step far above
# the others). Writes NAME-FRAME.png, NAME.txt and NAME_strip.png per strip into OUT_DIR and
# prints each strip's last line. The frames come from seeded headless traces (hat_captured,
# loader, loader_hidden, screen, advert lines).
# Usage: tools/motion_strips.sh [OUT_DIR] [GAME_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vw_motion}
game=$(realpath "${2:-build/app/vortel-wizard}")
tools=$PWD/tools
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy
# NAME FIRST COUNT "SCRIPT LINES" FLAGS...
strip() {
  local name=$1 first=$2 count=$3 lines=$4
  shift 4
  local data
  data=$(mktemp -d)
  printf '%b\n' "$lines" >"$data/script"
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data/saves" --script "$data/script" \
    --screenshot "$out/$name.png" --at-frame "$first" --shots "$count" \
    --frames $((first + count)) "$@" >/dev/null 2>&1 || true
  rm -rf "$data"
  local shots=()
  for ((f = first; f < first + count; ++f)); do shots+=("$out/$name-$f.png"); done
  /usr/bin/python3 "$tools/motion_strip.py" --strip "$out/${name}_strip.png" "${shots[@]}" \
    >"$out/$name.txt" 2>&1 || true
}
strip capture 1440 26 "" --seed 5 --autoplay=0.9 &
strip title_to_loader 56 24 "60 press play_med_btn" --seed 5 &
strip loader_to_play 96 24 "60 press play_med_btn" --seed 5 &
wait
strip end_card 2585 24 "" --seed 3 --autoplay=0 &
strip advert_in 2617 24 "" --seed 3 --autoplay=0 --fake-ads &
strip advert_out 2707 24 "" --seed 3 --autoplay=0 --fake-ads &
wait
strip end_to_retry 2596 32 "2600 press retry_btn" --seed 3 --autoplay=0 &
strip end_to_home 2596 20 "2600 press home_btn" --seed 3 --autoplay=0 &
strip new_best 250 24 "" --seed 3 --autoplay=0 &
wait
strip panel_open 56 16 "60 press info_btn" --seed 5 &
strip panel_close 116 40 "60 press info_btn\n120 press btn_back" --seed 5 &
strip wardrobe_open 56 16 "60 press wizard_real_ward_btn" --seed 5 &
wait
for name in capture title_to_loader loader_to_play end_card advert_in advert_out end_to_retry \
  end_to_home new_best panel_open panel_close wardrobe_open; do
  printf '%-16s %s\n' "$name" "$(tail -1 "$out/$name.txt")"
done
