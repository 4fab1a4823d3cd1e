#!/usr/bin/env bash
# The whole device path: the real window under Xvfb, a click on the fixture's button runs its handler
# (seen in the trace), the window survives being resized, and Escape, the back key, closes the app.
# PRESENT (auto or gpu) is how frames reach the screen: auto takes the window surface under Xvfb.
# Skipped (77) only where Xvfb cannot start.
set -u
app=$1
assets=$2
present=${3:-auto}
tmp=$(mktemp -d)
xpid=""
apid=""
cleanup() {
  [ -n "$apid" ] && kill "$apid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  echo "--- app stderr"; cat "$tmp/err" 2>/dev/null
  echo "--- trace"; tail -n 20 "$tmp/trace.jsonl" 2>/dev/null
  exit 1
}
wait_for() {  # fragment of a trace line, seconds
  for _ in $(seq $(($2 * 10))); do
    grep -qF -- "$1" "$tmp/trace.jsonl" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "SKIP: Xvfb or xdotool is missing (./dev installs them)"
  exit 77
fi
# Xvfb takes a free display number and writes it to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1024x1400x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$tmp/display" ]; then
  echo "SKIP: Xvfb cannot start here: $(tail -n 2 "$tmp/xvfb.log" | tr '\n' ' ')"
  exit 77
fi
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"

SDL_AUDIODRIVER=dummy "$app" --present "$present" --assets "$assets" --trace "$tmp/trace.jsonl" 2>"$tmp/err" &
apid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Hijaiyah$' 2>/dev/null | head -n 1)
[ -n "$wid" ] || fail "no window appeared"
wait_for '"frame":3' 20 || fail "the timeline never reached frame 3"

# Where the button's centre (stage 400, 560) is in the window: the stage is scaled to fit, centred.
eval "$(xdotool getwindowgeometry --shell "$wid")"
read -r bx by < <(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
  s = w / 800; if (h / 1280 < s) s = h / 1280
  printf "%d %d\n", (w - 800 * s) / 2 + 400 * s, (h - 1280 * s) / 2 + 560 * s }')
xdotool windowfocus --sync "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" "$bx" "$by" click 1
wait_for '"name":"kebtn_ba","event":"Click","object":"btn_ba"' 10 || fail "the click at $bx,$by did not reach btn_ba"
[ "$(grep -c '"event":"Click"' "$tmp/trace.jsonl")" = 1 ] || fail "one click gave more than one tap"
grep -qF '"ev":"text","ms"' "$tmp/trace.jsonl" || fail "the handler did not write its text"

case $present in
  gpu) want="through the GPU renderer" ;;
  *) want="changed boxes of the window surface" ;;
esac
[ "$(grep -c '^hijaiyah: presenting' "$tmp/err")" = 1 ] && grep -qF "presenting $want" "$tmp/err" ||
  fail "the app did not say once that it is presenting $want"
# The window's pixels are made again at a new size; the stage keeps running through it.
xdotool windowsize --sync "$wid" 333 777 2>/dev/null || xdotool windowsize "$wid" 333 777
sleep 0.5
kill -0 "$apid" 2>/dev/null || fail "the app died when its window was resized"
xdotool key --window "$wid" Escape 2>/dev/null || xdotool key Escape
for _ in $(seq 100); do
  kill -0 "$apid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$apid" 2>/dev/null && fail "Escape did not close the app"
wait "$apid"
status=$?
apid=""
[ "$status" = 0 ] || fail "the app exited with $status"
grep -qF '"ev":"exit"' "$tmp/trace.jsonl" || fail "the trace has no exit"
echo "ok   window ($present): click at $bx,$by ran kebtn_ba; resized; Escape closed the app"
