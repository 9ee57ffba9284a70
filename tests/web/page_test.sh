#!/usr/bin/env bash
# tests/web/page_test.sh DESKTOP_GAME: builds the web page, lets the bot play a seeded run on it
# in headless Chromium, and holds the page's trace against the desktop game's for the same flags.
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop=$1
flags=(seed=5 autoplay=0.3 runs=1 difficulty=1)
scripts/web build >/dev/null
PLAYWRIGHT_CORE=$(tests/web/playwright.sh)
export PLAYWRIGHT_CORE
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
args=()
for f in "${flags[@]}"; do args+=("--${f%%=*}" "${f#*=}"); done
"$desktop" --headless "${args[@]}" --trace "$out/desktop.jsonl" --data-dir "$out/data"
query=$(IFS='&'; echo "${flags[*]}")
node tests/web/run_page.mjs build-web/app "vortel-wizard.html?$query&trace=-&uncapped" \
  --trace "$out/web.jsonl" --timeout 240
python3 tests/web/compare_traces.py "$out/desktop.jsonl" "$out/web.jsonl"
