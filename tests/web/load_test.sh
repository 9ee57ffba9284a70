#!/usr/bin/env bash
# tests/web/load_test.sh: builds the web page and holds its first load to the budget: the title
# on the screen after at most 2.5 MB sent, on a 9 Mbit/s link. The bot presses Play while the
# rest is still coming (the hat scene's load waits for it) and plays a run; then a second
# visit, with the server stopped and the browser offline, plays a run from the service worker's
# cache.
set -euo pipefail
cd "$(dirname "$0")/../.."
scripts/web build >/dev/null
PLAYWRIGHT_CORE=$(tests/web/playwright.sh)
export PLAYWRIGHT_CORE
node tests/web/load_page.mjs build-web/app --link --budget 2500000 --timeout 240 \
  --query "autoplay=0.5&runs=1&trace=-&uncapped"
