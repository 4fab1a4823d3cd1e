#!/usr/bin/env bash
# The README's sample ad trace line is one the app writes on the walk it names.
set -u
app=$1
readme=$2
scenario=$3
unit=${4:-}  # the build's interstitial unit: the README shows the default one
. "$(dirname "$0")/check.sh"

sample=$(grep -m1 '^    {"ev":"ad"' "$readme" | sed 's/^    //')
[ -n "$unit" ] && sample=$(printf '%s' "$sample" | sed -E "s|\"unit\":\"[^\"]*\"|\"unit\":\"$unit\"|")
[ -n "$sample" ]
check "the README shows an ad trace line" 0 $?
"$app" --headless --seed 1 --script "$scenario" --trace "$tmp/trace.jsonl"
check "the walk passes" 0 $?
grep -qxF "$sample" "$tmp/trace.jsonl"
check "the app writes the README's line" 0 $?
echo "$fails failed"
[ "$fails" = 0 ]
