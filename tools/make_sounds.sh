#!/usr/bin/env bash
# Synthesizes the app's spoken sounds: every line "name<TAB>voice<TAB>text" of tools/sounds/*.tsv
# becomes assets/sounds/<name>.ogg (mono, 22050 Hz, low-quality Vorbis), the same bytes on every run.
# Needs espeak-ng and sox with Ogg support (Debian: espeak-ng sox libsox-fmt-all).
set -euo pipefail
cd "$(dirname "$0")/.."

out=assets/sounds
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

count=0
for table in tools/sounds/*.tsv; do
  lineno=0
  while IFS=$'\t' read -r name voice text || [ -n "$name" ]; do
    lineno=$((lineno + 1))
    [[ -z "$name" || "$name" == \#* ]] && continue
    if [[ -z "$voice" || -z "$text" || ! "$name" =~ ^[a-z0-9_]+$ ]]; then
      echo "$table:$lineno: want name<TAB>voice<TAB>text" >&2
      exit 1
    fi
    espeak-ng -v "$voice" -w "$tmp/say.wav" -- "$text"
    # -R: repeatable output (fixed stream serial), so unchanged tables leave the files unchanged.
    sox -R "$tmp/say.wav" -r 22050 -c 1 -C 0 "$out/$name.ogg"
    count=$((count + 1))
  done <"$table"
done
echo "make_sounds: $count sounds in $out"
