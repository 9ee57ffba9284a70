#!/usr/bin/env bash
# The same seeded headless run from two builds (-O2 and -O0) must give byte-identical traces.
set -euo pipefail
a=$1 b=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
args=(--headless --frames 3000 --seed 7 --data-dir "$tmp/data")
for bin in "$a" "$b"; do
  name=$(basename "$(dirname "$(dirname "$bin")")")
  mkdir -p "$tmp/data"
  timeout -k 30 120 "$bin" "${args[@]}" --trace "$tmp/$name.all" --start-run --autoplay >/dev/null
  # The update check's line comes when the network answers; everything else must match.
  grep -v '"ev":"update_notice"' "$tmp/$name.all" >"$tmp/$name.jsonl"
  rm -rf "$tmp/data"
done
files=("$tmp"/*.jsonl)
if cmp -s "${files[0]}" "${files[1]}"; then
  echo "determinism: traces of $(wc -l <"${files[0]}") lines match across builds"
else
  echo "determinism: traces differ between $a and $b" >&2
  diff <(head -c 20000 "${files[0]}") <(head -c 20000 "${files[1]}") | head -20 >&2
  exit 1
fi
