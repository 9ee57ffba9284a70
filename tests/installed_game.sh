#!/usr/bin/env bash
# tests/installed_game.sh BUILD_DIR: installs the build into a scratch prefix, checks the menu
# entry and the software-centre description with their validators, moves the prefix elsewhere
# and starts the game from an unrelated directory, headless and in a window of SDL's dummy
# driver: it must find its assets and show the title.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/installed" >/dev/null

share=$tmp/installed/share
desktop-file-validate "$share"/applications/*.desktop
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml >/dev/null
for size in 32 48 64 128 256; do
  test -s "$share/icons/hicolor/${size}x$size/apps/example.quorvane.VortelWizard.png"
done
test -s "$share/vortel-wizard/Fonts/LICENSE-Quicksand.txt"

# A prefix can be moved after it was installed: the program looks beside itself.
mv "$tmp/installed" "$tmp/moved"
mkdir "$tmp/elsewhere" "$tmp/home"
cd "$tmp/elsewhere"
# The window runs uncapped: its frames need not wait for a display that nobody watches.
for mode in --headless --uncapped; do
  env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    DBUS_SESSION_BUS_ADDRESS=disabled: \
    "$tmp/moved/bin/vortel-wizard" $mode --frames 120 --trace - >"$tmp/trace.jsonl"
  if ! grep -q '"ev":"screen","name":"title","state":"shown"' "$tmp/trace.jsonl" ||
    grep -q '"kind":"error"' "$tmp/trace.jsonl"; then
    echo "installed game $mode: no title, or an error popup" >&2
    head -20 "$tmp/trace.jsonl" >&2
    exit 1
  fi
done
test -s "$tmp/home/.local/share/vortel/vortel-wizard/settings.save"
test -z "$(ls -A "$tmp/elsewhere")"
echo "installed game: validated, started from elsewhere, title shown"
