#!/usr/bin/env bash
# The SDL build's command line: screenshots with no display, and one clear line when no window opens.
set -u
app=$1
assets=$2
. "$(dirname "$0")/../../check.sh"
png_size() {  # prints WIDTHxHEIGHT from a PNG's header
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }'
}

env -u DISPLAY -u WAYLAND_DISPLAY "$app" --assets "$assets" --screenshot-at 3 "$tmp/at3.png" 2>"$tmp/err"
check "--screenshot-at needs no display" 0 $?
[ "$(png_size "$tmp/at3.png" 2>/dev/null)" = 800x1280 ]
check "the screenshot is the whole stage" 0 $?

printf 'frames 3\nscreenshot %s\ntap btn_ba\nscreenshot %s\n' "$tmp/a.png" "$tmp/b.png" >"$tmp/shots.txt"
env -u DISPLAY -u WAYLAND_DISPLAY "$app" --headless --assets "$assets" --script "$tmp/shots.txt"
check "screenshot in a script" 0 $?
cmp -s "$tmp/at3.png" "$tmp/a.png"
check "the option and the command draw the same picture" 0 $?
cmp -s "$tmp/a.png" "$tmp/b.png"
check "the written text shows in the next screenshot" 1 $?

printf 'screenshot %s/no/such/dir/x.png\n' "$tmp" | "$app" --headless --assets "$assets" --script - 2>"$tmp/err"
check "an unwritable screenshot fails" 1 $?
grep -q 'cannot write' "$tmp/err"
check "and says why" 0 $?

printf 'screenshot %s\nframes 1\nscreenshot\n' "$tmp/early.png" | "$app" --headless --assets "$assets" --script - 2>"$tmp/err"
check "a screenshot with no file is a bad script" 2 $?
grep -q 'line 3: write it as "screenshot FILE"' "$tmp/err" && [ ! -e "$tmp/early.png" ]
check "found before anything runs" 0 $?

"$app" --assets "$assets" --screenshot-at 3 "$tmp/x.png" --script "$tmp/shots.txt" --headless 2>/dev/null
check "--screenshot-at with a script is refused" 2 $?

env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 "$app" --assets "$assets" 2>"$tmp/err"
check "no display" 1 $?
[ "$(wc -l <"$tmp/err")" = 1 ] && grep -q -- '--headless' "$tmp/err"
check "no display says so in one line, with how to run headless" 0 $?
cat "$tmp/err"

echo "$fails failed"
[ "$fails" = 0 ]
