#!/usr/bin/env bash
# The mix as a player hears it: the game plays into SDL's disk audio driver, a device that runs in
# real time and writes what it plays to a file (44.1 kHz, 16-bit, stereo, raw). The takes: the
# title alone for 10 s; SECONDS of a seeded, clumsy bot's play (its run draws "ingame1" and, at
# 25 s, ends in a miss) with everything on, with the effects off (the music alone) and with the
# music off (the effects alone); and the music alone of a run that draws "ingame0". Then the
# figures of tools/audio_levels.py --capture and how many effects each take played.
# Usage: tools/capture_mix.sh [OUT_DIR [SECONDS [GAME_BINARY]]]   (a built game; no window needed)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/vw_mix}
seconds=${2:-25}
game=${3:-build/app/vortel-wizard}
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
take() { # NAME SOUND MUSIC FLAGS...
  local name=$1 sound=$2 music=$3
  shift 3
  rm -rf "${data:?}"/*
  printf '{"enable_music":%s,"enable_sound":%s,"music_volume":0.4,"sounds_volume":0.6,"enable_screenshake":true,"first_time_tip":true}' \
    "$music" "$sound" | "$game" --data-dir "$data" --save-tool encrypt settings.save
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$out/$name.raw" \
    "$game" --data-dir "$data" --version-url http://127.0.0.1:9/ --trace "$out/$name.jsonl" "$@" \
    >/dev/null 2>&1
  echo "$name: $(grep -c '"ev":"sound"' "$out/$name.jsonl" || true) effects played"
}
frames=$((seconds * 60))
play=(--autoplay=0.3 --fake-ads --frames "$frames")
take title true true --frames 600
take play_mix true true --seed 4 "${play[@]}"
take play_music false true --seed 4 "${play[@]}"
take play_effects true false --seed 4 "${play[@]}"
take play_music_ingame0 false true --seed 7 "${play[@]}"
/usr/bin/python3 tools/audio_levels.py --capture "$out"/{title,play_mix,play_music,play_effects,play_music_ingame0}.raw
