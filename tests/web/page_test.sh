#!/usr/bin/env bash
# tests/web/page_test.sh [DESKTOP_GAME]: builds the web page, lets the bot play a seeded run on
# it in headless Chromium, and holds the page's trace against the desktop game's for the same
# flags. DESKTOP_GAME is a desktop build of the game; without one, build/app/vortel-wizard is
# built first.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ $# -eq 0 ]; then
  VW_TARGET=vortel-wizard scripts/build build >/dev/null
  set -- build/app/vortel-wizard
fi
desktop=$1
if [ ! -x "$desktop" ]; then
  echo "page_test: no desktop game at $desktop: build one first (scripts/build build), or give" \
    "no argument to have build/app/vortel-wizard built" >&2
  exit 2
fi
flags=(seed=5 autoplay=0.3 runs=1 difficulty=1)
scripts/web build >/dev/null
PLAYWRIGHT_CORE=$(tests/web/playwright.sh)
export PLAYWRIGHT_CORE
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
args=()
for f in "${flags[@]}"; do args+=("--${f%%=*}" "${f#*=}"); done
timeout -k 30 120 "$desktop" --headless "${args[@]}" --trace "$out/desktop.jsonl" --data-dir "$out/data"
query=$(IFS='&'; echo "${flags[*]}")
page="vortel-wizard.html?$query&trace=-&uncapped"
node tests/web/run_page.mjs build-web/app "$page" --trace "$out/web.jsonl" --timeout 240 \
  --profile "$out/profile"
python3 tests/web/compare_traces.py "$out/desktop.jsonl" "$out/web.jsonl"

# The saves outlive the page: a reload starts with the high score the run left.
node tests/web/run_page.mjs build-web/app "$page&start-run&frames=2" --trace "$out/again.jsonl" \
  --timeout 120 --profile "$out/profile"
score=$(grep -o '"ev":"run_end","score":[0-9]*' "$out/web.jsonl" | grep -o '[0-9]*$')
if ! grep -q "\"ev\":\"run_start\".*\"highscore\":$score," "$out/again.jsonl"; then
  echo "page_test: after a reload the high score is not $score:" >&2
  grep '"run_start"' "$out/again.jsonl" >&2
  exit 1
fi
echo "page_test: the high score $score outlived a reload"
