#!/usr/bin/env bash
# Frames a second of the web page in headless Chromium (software WebGL), the bot playing a run,
# at phone and desktop page sizes and device pixel ratios 1 and 3. Frames follow the browser's
# animation frames, so 60 is the most there is; the drawing buffer's size is the page's at the
# ratio, within the pixel budget of app/web/pixel_ratio.js.
# Usage: bench/web_fps.sh [FRAMES] (the page must be built: scripts/web build)
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-1200}
PLAYWRIGHT_CORE=$(tests/web/playwright.sh)
export PLAYWRIGHT_CORE
page="vortel-wizard.html?seed=5&autoplay=0.9&runs=3&difficulty=1&trace=-&frames=$frames"
for size in 844x390 390x844 1280x720; do
  for ratio in 1 3; do
    out=$(node tests/web/run_page.mjs build-web/app "$page" --size "$size" --ratio "$ratio" --touch \
            --timeout 120 2>&1)
    ms=$(sed -n 's/.* \([0-9.]*\) ms a frame$/\1/p' <<<"$out")
    buffer=$(sed -n 's/.*drawing buffer \([0-9x]*\)$/\1/p' <<<"$out")
    awk -v s="$size" -v r="$ratio" -v ms="$ms" -v b="$buffer" \
      'BEGIN { printf "%-9s ratio %s: drawing buffer %-10s %5.1f fps\n", s, r, b, 1000 / ms }'
  done
done
