#!/usr/bin/env bash
# tests/web/touch_test.sh DESKTOP_GAME [SHOTS_DIR]: every button a player meets, pressed on the
# web page by a finger and by the mouse at desktop and phone sizes and pixel ratios 1 and 3
# (tests/web/touch_page.mjs), where the desktop game says each button is; then the page's
# dead-end cases (tests/web/page_cases.mjs).
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop=$1
scripts/web build >/dev/null
PLAYWRIGHT_CORE=$(tests/web/playwright.sh)
export PLAYWRIGHT_CORE
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
# The buttons' rectangles: the title's and a panel's, then the end screen's after a lost run.
{
  for b in play_easy_btn play_med_btn play_hard_btn info_btn settings_btn wizard_real_ward_btn; do
    echo "30 dump $b"
  done
  echo "40 press info_btn"
  echo "120 dump btn_back"
} >"$out/title.script"
{
  for f in $(seq 60 30 600); do echo "$f tap 200 650"; done
  for b in watch_ad_btn bonus_heart_btn home_btn retry_btn; do echo "900 dump $b"; done
} >"$out/end.script"
"$desktop" --headless --seed 7 --frames 130 --script "$out/title.script" \
  --trace "$out/title.jsonl" --data-dir "$out/title"
"$desktop" --headless --seed 7 --fake-ads --start-run --frames 910 --script "$out/end.script" \
  --trace "$out/end.jsonl" --data-dir "$out/end"
grep -h '"ev":"dump"' "$out/title.jsonl" "$out/end.jsonl" >"$out/where.jsonl"
if grep -q '"visible":false\|"found":false' "$out/where.jsonl"; then
  echo "touch_test: a button to press was not on screen:" >&2
  cat "$out/where.jsonl" >&2
  exit 1
fi
node tests/web/touch_page.mjs build-web/app "$out/where.jsonl" ${2:+--shots "$2"}
node tests/web/page_cases.mjs build-web/app
