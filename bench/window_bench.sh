#!/usr/bin/env bash
# The window's cost under Xvfb, beside a LÖVE scene of 20 rising balloons measured in the same run:
# start to first frame, private memory (RssAnon) and CPU (the program's and the X server's) per
# displayed second on the title, the stage menu and the bubble game, each as a ratio to its target
# (at most 1 meets it). A benchmark: it prints figures and never fails the suite.
# Usage: window_bench.sh FIRST_FRAME APP ASSETS [OTHER_APP]   (OTHER_APP: an older build, shown beside)
set -u
first_frame=$1
app=$2
assets=$3
other=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
xpid=""
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -KILL "$p" 2>/dev/null; done
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
skip() { echo "window bench: skipped ($*)"; exit 0; }

command -v Xvfb >/dev/null && command -v xdotool >/dev/null || skip "Xvfb or xdotool is missing"
[ -x "$first_frame" ] || skip "no first_frame stopwatch was built (X11 headers missing)"
Xvfb -displayfd 3 -screen 0 1000x1400x24 -br -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xpid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || skip "Xvfb cannot start: $(tail -n 1 "$tmp/xvfb.log")"
export DISPLAY=":$(tr -d '\n' <"$tmp/display")" SDL_AUDIODRIVER=dummy

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mb() { awk '/^RssAnon:/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status" 2>/dev/null; }
# CPU of the program and the X server over this many seconds, in % of one core.
cpu_pct() {  # pid seconds
  local a0 x0 a1 x1
  a0=$(cpu_ticks "$1") x0=$(cpu_ticks "$xpid")
  sleep "$2"
  a1=$(cpu_ticks "$1") x1=$(cpu_ticks "$xpid")
  awk -v d=$((a1 - a0 + x1 - x0)) -v t="$ticks" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / t / s }'
}
wait_trace() {  # trace file, fragment, seconds
  for _ in $(seq $(($3 * 20))); do
    grep -qF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}
# A click at a stage point: the stage is scaled to fit the window and centred.
click() {  # window, stage x, stage y
  local WIDTH HEIGHT X Y SCREEN
  eval "$(xdotool getwindowgeometry --shell "$1")"
  read -r px py < <(awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$2" -v y="$3" 'BEGIN {
    s = w / 800; if (h / 1280 < s) s = h / 1280
    printf "%d %d\n", (w - 800 * s) / 2 + x * s, (h - 1280 * s) / 2 + y * s }')
  xdotool mousemove --window "$1" "$px" "$py" click 1
}

declare -A R  # results by "who,figure"
# The median of three starts to the first frame; each program started is stopped again.
first_median() {  # title command...
  local title=$1 line pid ms all=()
  shift
  for _ in 1 2 3; do
    # The last one's window must be gone, or it would be taken for the new one's.
    for _ in $(seq 50); do
      xdotool search --name "^$title\$" >/dev/null 2>&1 || break
      sleep 0.1
    done
    line=$("$first_frame" "$title" 30 -- "$@" 2>/dev/null)
    read -r pid ms <<<"$line"
    stop "$pid"
    all+=("$ms")
  done
  printf '%s\n' "${all[@]}" | sort -n | sed -n 2p
}
# Asked to end, then made to: LÖVE does not end on SIGTERM.
stop() {
  kill "$1" 2>/dev/null
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
}
measure_app() {  # name binary
  local name=$1 bin=$2 trace="$tmp/$1.jsonl" line pid ms wid
  line=$("$first_frame" Hijaiyah 30 -- "$bin" --assets "$assets" --trace "$trace" 2>"$tmp/$name.err")
  read -r pid ms <<<"$line"
  pids+=("$pid")
  wid=$(xdotool search --onlyvisible --name '^Hijaiyah$' | head -n 1)
  for visit in 1 2 3 4 5; do
    wait_trace "$trace" '"frame":125' 20 || { echo "$name: the title never came"; return; }
    sleep 1.5
    if [ "$visit" = 1 ]; then R[$name,cpu_title]=$(cpu_pct "$pid" 4); fi
    R[$name,mem_title_$visit]=$(rss_mb "$pid")
    click "$wid" 400 1015  # start
    wait_trace "$trace" '"frame":247' 10 || { echo "$name: the stage menu never came"; return; }
    sleep 1.5
    if [ "$visit" = 1 ]; then R[$name,cpu_menu]=$(cpu_pct "$pid" 4); fi
    R[$name,mem_menu_$visit]=$(rss_mb "$pid")
    click "$wid" 400 380  # the first stage
    sleep 1
    wait_trace "$trace" '"frame":258' 10 || { echo "$name: the lesson menu never came"; return; }
    click "$wid" 595 725  # the bubble game
    wait_trace "$trace" '"frame":5551' 10 || { echo "$name: the bubble game never came"; return; }
    sleep 1.5
    if [ "$visit" = 1 ]; then R[$name,cpu_bubble]=$(cpu_pct "$pid" 4); fi
    R[$name,mem_bubble_$visit]=$(rss_mb "$pid")
    # Back to the title for the next visit: the game's menu button, then back twice.
    : >"$trace"
    click "$wid" 72 1204
    wait_trace "$trace" '"frame":258' 10 || { echo "$name: the way back never came"; return; }
    sleep 4.5
    click "$wid" 120 1170
    sleep 0.5
    : >"$trace"
    click "$wid" 120 1170
  done
  stop "$pid"
  head -n 3 "$tmp/$name.err" | sed "s/^/  $name: /"
  R[$name,first]=$(first_median Hijaiyah "$bin" --assets "$assets")
}

measure_love() {
  local line pid ms
  line=$("$first_frame" Balloons 30 -- love "$here/love_balloons" 2>/dev/null)
  read -r pid ms <<<"$line"
  pids+=("$pid")
  sleep 2
  R[love,cpu]=$(cpu_pct "$pid" 4)
  R[love,mem]=$(rss_mb "$pid")
  stop "$pid"
  R[love,first]=$(first_median Balloons love "$here/love_balloons")
}

if command -v love >/dev/null; then measure_love; else echo "window bench: love is missing; LÖVE's column stays empty"; fi
measure_app app "$app"
[ -n "$other" ] && measure_app other "$other"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a == "" || b == "" || b == 0) print "-"; else printf "%.2f", a / b }'; }
min() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }
lf=${R[love,first]:-}
lc=${R[love,cpu]:-}
first_target=150
[ -n "$lf" ] && first_target=$(min 150 "$(awk -v l="$lf" 'BEGIN { print 0.75 * l }')")
bubble_target=$([ -n "$lc" ] && awk -v l="$lc" 'BEGIN { print 0.15 * l }')
echo
echo "window bench under Xvfb, 800 x 1280: figure, LÖVE 11.4, then per build: value (ratio to target; <= 1 meets it)"
row() {  # label love-value target key
  local out
  out=$(printf '%-40s %8s' "$1" "$2")
  for who in app other; do
    [ "$who" = other ] && [ -z "$other" ] && continue
    local v=${R[$who,$4]:-}
    out+=$(printf '  %8s (%s)' "${v:--}" "$(ratio "$v" "$3")")
  done
  echo "$out   target $3"
}
echo "$(printf '%-40s %8s' figure love)  this build$([ -n "$other" ] && echo "            $other")"
row "start to first frame, ms (median of 3)" "${lf:--}" "$first_target" first
for s in title menu bubble; do
  row "RssAnon $s, 1st visit, MB" "${R[love,mem]:--}" 32 "mem_${s}_1"
  row "RssAnon $s, 5th visit, MB" "" 32 "mem_${s}_5"
done
row "CPU title, % of a core" "" 3 cpu_title
row "CPU stage menu, % of a core" "" 2 cpu_menu
row "CPU bubble game, % of a core" "${lc:--}" "${bubble_target:-}" cpu_bubble
