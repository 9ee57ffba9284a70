#!/usr/bin/env bash
# Contrast of every text on every screen: each screen is reached by a seeded run under Xvfb, its
# texts dumped (the `dump_texts` script action) and the same frame shot, and
# tools/text_contrast.py measures each text on the picture. Writes NAME.png, NAME.jsonl and
# NAME.txt per screen into OUT_DIR and prints every table; exits 1 when a text is under 4.5:1.
# Usage: tools/contrast_survey.sh [OUT_DIR] [GAME_BINARY]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vw_contrast}
game=$(realpath "${2:-build/app/vortel-wizard}")
tools=$PWD/tools
mkdir -p "$out"
export SDL_AUDIODRIVER=dummy

# NAME FRAME "SCRIPT LINES" FLAGS...: the texts and the picture of FRAME.
screen() {
  local name=$1 frame=$2 lines=$3
  shift 3
  local data
  data=$(mktemp -d)
  printf '%b\n%s dump_texts\n' "$lines" "$frame" >"$out/$name.script"
  xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$data" \
    --script "$out/$name.script" --trace "$out/$name.jsonl" --screenshot "$out/$name.png" \
    --at-frame "$frame" --frames $((frame + 1)) "$@" >/dev/null 2>&1 || true
  rm -rf "$data"
  /usr/bin/python3 "$tools/text_contrast.py" --frame "$frame" "$out/$name.jsonl" "$out/$name.png" \
    >"$out/$name.txt" 2>&1 || true
}

jobs_left() { while [ "$(jobs -rp | wc -l)" -ge 4 ]; do wait -n || true; done; }

run() { jobs_left; screen "$@" & }

run title 150 "" --seed 5
run loader 84 "60 press play_med_btn" --seed 5
run help 150 "60 press info_btn" --seed 5
run credits 170 "60 press info_btn\n100 press credits_btn" --seed 5
run settings_on 150 "60 press settings_btn" --seed 5
run settings_off 170 "60 press settings_btn\n100 press btn_music_toggle\n101 press btn_sound_fx_toggle\n102 press btn_screenshake" --seed 5
run wardrobe_hats 150 "60 press wizard_real_ward_btn" --seed 5
run wardrobe_hat_in_use 170 "60 press wizard_real_ward_btn\n100 press next_hat_btn\n110 press next_hat_btn\n120 press next_hat_btn" --seed 5
run wardrobe_wands 170 "60 press wizard_real_ward_btn\n100 press show_wands_btn" --seed 5
run wardrobe_arrow_key 170 "60 press wizard_real_ward_btn\n100 press show_wands_btn\n110 key left" --seed 5
run wardrobe_notice 190 "60 press wizard_real_ward_btn\n100 press show_wands_btn\n130 press equip_wand_0" --seed 5
run play 1450 "" --autoplay=0.9 --seed 5
run pause 1470 "1450 focus_lost" --autoplay=0.9 --seed 5
run end_screen 2610 "" --autoplay=0 --seed 3
run end_screen_spent 4590 "" --autoplay=0 --fake-ads --seed 3
# The new best's light at its peak behind "New highscore!", and each screen change half-way.
run new_best 270 "" --autoplay=0 --seed 3
run fade_play 67 "60 press play_med_btn" --seed 5
run fade_retry 2607 "2600 press retry_btn" --autoplay=0 --seed 3
run fade_retry_run 2617 "2600 press retry_btn" --autoplay=0 --seed 3
run fade_home 2607 "2600 press home_btn" --autoplay=0 --seed 3
wait

low=0
for t in "$out"/*.txt; do
  echo "== $(basename "$t" .txt)"
  cat "$t"
  grep -q '^LOW' "$t" && low=1
done
exit $low
