#!/usr/bin/env bash
# The command line's exit codes and trace, on a fixture app and its assets.
set -u
cli=$1
assets=$2
. "$(dirname "$0")/../check.sh"

"$cli" --headless --assets "$assets" --script "$assets/walk.txt" --seed 7 --trace "$tmp/trace.jsonl"
check "walk passes" 0 $?
grep -q '{"ev":"handler","ms":[0-9]*,"frame":3,"name":"kebtn_ba","event":"Click","object":"btn_ba"}' "$tmp/trace.jsonl"
check "trace names the handler" 0 $?
grep -q '"ev":"text".*"object":"txt_bilang","text":"ba"' "$tmp/trace.jsonl"
check "trace has the text" 0 $?
[ "$(tail -n 1 "$tmp/trace.jsonl")" = '{"ev":"exit","ms":133,"frame":3}' ]
check "trace ends on exit" 0 $?

printf 'frames 4\nexpect frame 9\n' | "$cli" --headless --assets "$assets" --script - 2>"$tmp/err"
check "failed expect" 1 $?
grep -q 'stdin:2: expect frame 9' "$tmp/err" && grep -q 'found frame 3' "$tmp/err"
check "failed expect names line and finding" 0 $?

printf 'frames 4\njump\n' | "$cli" --headless --assets "$assets" --script - 2>"$tmp/err"
check "bad script" 2 $?
grep -q 'line 2: unknown command "jump"' "$tmp/err"
check "bad script names the line" 0 $?

"$cli" --headless --assets "$assets" --script "$tmp" 2>"$tmp/err"
check "a folder as the script" 2 $?
grep -q "cannot read script $tmp: it is a folder" "$tmp/err"
check "a folder as the script says so" 0 $?

if [ -w /dev/full ]; then
  "$cli" --headless --assets "$assets" --script "$assets/walk.txt" --trace /dev/full 2>"$tmp/err"
  check "a trace that cannot be written" 2 $?
  grep -q 'cannot write trace /dev/full' "$tmp/err"
  check "a trace that cannot be written says so" 0 $?
fi

for bad in "--seed x" "--seed -1" "--seed 18446744073709551616" "--seed=" "--bogus" "--screenshot-at 5"; do
  "$cli" --headless --assets "$assets" $bad 2>/dev/null
  check "bad option $bad" 2 $?
done
"$cli" --help >"$tmp/help"
check "--help" 0 $?
grep -q -- '--ad-fill always|never' "$tmp/help"
check "--help lists the options" 0 $?

"$cli" --headless --assets "$assets" --script "$assets/walk.txt" --ads unsupported --ad-fill never
check "ad settings" 0 $?
for bad in "--ads maybe" "--ad-fill sometimes" "--ads"; do
  "$cli" --headless --assets "$assets" $bad 2>/dev/null
  check "bad ad setting $bad" 2 $?
done

mkdir "$tmp/bad" && printf '{"stage": {}, "scenes": [{"name": "a", "frames": 2, "labels": {"x": 3}}]}' >"$tmp/bad/stage.json"
"$cli" --headless --assets "$tmp/bad" 2>"$tmp/err"
check "bad assets" 3 $?
grep -q 'stage.json: /scenes/0/labels/x: label "x" is on no frame' "$tmp/err"
check "bad assets named" 0 $?

echo "$fails failed"
[ "$fails" = 0 ]
