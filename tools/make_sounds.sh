#!/usr/bin/env bash
# Synthesizes the app's spoken sounds into assets/sounds/<name>.ogg from the tables in
# tools/sounds/*.tsv (tab-separated: name, espeak-ng voice, text; # starts a comment). A voice of
# "tone" makes no speech: the text is then a sox synth chain (a chime rather than a word).
# The same tables and the same Debian espeak-ng and sox give the same bytes, so the committed files
# can be checked by running this again; the build itself never needs either tool.
#   apt-get install espeak-ng sox libsox-fmt-all
set -euo pipefail
cd "$(dirname "$0")/.."

for tool in espeak-ng sox soxi; do
  command -v "$tool" >/dev/null || { echo "make_sounds: needs $tool (apt-get install espeak-ng sox libsox-fmt-all)" >&2; exit 2; }
done

# One voice for the whole app: a little slow and high, for young children.
readonly kSpeed=130 kPitch=70 kRate=22050

out=assets/sounds
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for table in tools/sounds/*.tsv; do
  line=0
  while IFS=$'\t' read -r name voice text || [ -n "$name" ]; do
    line=$((line + 1))
    [[ -z "$name" || "$name" == \#* ]] && continue
    if [[ ! "$name" =~ ^[a-z0-9_]+$ || -z "$voice" || -z "$text" ]]; then
      echo "make_sounds: $table:$line: needs name (a-z 0-9 _), voice and text, separated by tabs" >&2
      exit 1
    fi
    if [ "$voice" = "tone" ]; then
      # shellcheck disable=SC2086  # the chain is words for sox
      sox -R -n -r "$kRate" -c 1 "$tmp/$name.wav" $text
    else
      espeak-ng -v "$voice" -s "$kSpeed" -p "$kPitch" -w "$tmp/$name.wav" -- "$text"
    fi
    # -R: repeatable output (fixed stream serial and dither seed). Trim the silence at both ends,
    # level to -1 dBFS and fade the last 30 ms so the sound starts and stops cleanly.
    sox -R "$tmp/$name.wav" -r "$kRate" -c 1 -C 0 "$out/$name.ogg" \
      silence 1 0.02 0.5% reverse silence 1 0.02 0.5% fade 0.03 reverse fade 0.005 norm -1
    ms=$(soxi -D "$out/$name.ogg" | awk '{ printf "%d", $1 * 1000 + 0.5 }')
    declared=$(grep -rhoE "\"$name\": *\{\"file\": *\"sounds/$name\.ogg\", *\"ms\": *[0-9]+" assets \
      | grep -oE '[0-9]+$' || true)
    if [ "$declared" = "$ms" ]; then
      echo "$out/$name.ogg: $ms ms"
    else
      echo "$out/$name.ogg: $ms ms; declare it in assets as \"$name\": {\"file\": \"sounds/$name.ogg\", \"ms\": $ms}" >&2
    fi
  done <"$table"
done
