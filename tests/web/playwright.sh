#!/usr/bin/env bash
# Prints the path of playwright-core (which drives Debian's Chromium; it brings no browser),
# installed from the npm registry into the user's cache directory on first use.
set -euo pipefail
version=1.56.1
dir=${XDG_CACHE_HOME:-$HOME/.cache}/vortel-wizard-web/playwright-core-$version
module=$dir/node_modules/playwright-core
if [ ! -f "$module/package.json" ]; then
  mkdir -p "$dir"
  if ! npm install --prefix "$dir" --no-audit --no-fund --loglevel=error \
    "playwright-core@$version" >&2; then
    echo "playwright: could not install playwright-core@$version from the npm registry" >&2
    exit 1
  fi
fi
echo "$module"
