#!/usr/bin/env bash
# Prints the path of playwright-core (which drives Debian's Chromium; it brings no browser),
# installed from the npm registry into the user's cache directory on first use.
set -euo pipefail
version=1.56.1
dir=${XDG_CACHE_HOME:-$HOME/.cache}/vortel-wizard-web/playwright-core-$version
module=$dir/node_modules/playwright-core
if [ ! -f "$module/package.json" ]; then
  mkdir -p "$dir"
  npm install --prefix "$dir" --no-audit --no-fund --silent "playwright-core@$version" >&2
fi
echo "$module"
