#!/usr/bin/env bash
# tools/web_screenshots.sh [DIR]: pictures of the web page in headless Chromium at a desktop's
# 1280x720 and a phone's 2400x1080, from a seeded bot run (default DIR: /work/shots).
# Each picture is named EVENT[#N][+MS]: taken MS ms after the Nth trace line of EVENT.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-/work/shots}
mkdir -p "$dir"
scripts/web build >/dev/null
PLAYWRIGHT_CORE=$(tests/web/playwright.sh)
export PLAYWRIGHT_CORE
moments=(${VW_SHOT_MOMENTS:-screen+300 spell_cast#5+150 score_changed#12+300 end_screen+800})
for size in 1280x720 2400x1080; do
  shots=()
  for m in "${moments[@]}"; do shots+=(--shot "$m=$dir/web-$size-${m//[#+]/_}.png"); done
  node tests/web/run_page.mjs build-web/app \
    "vortel-wizard.html?seed=5&autoplay=0.3&runs=1&trace=-" --size "$size" "${shots[@]}" \
    --timeout 240 2>&1 | grep -E '^(shot|run_page):'
done
