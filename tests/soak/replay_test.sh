#!/usr/bin/env bash
# A script the soak writes replays: the headless driver, on the options the soak names, reaches the
# state the soak saw after its last event (the script ends with that state as expectations).
set -euo pipefail
soak=$1 driver=$2 dir=$3
mkdir -p "$dir"
for mode in always never unsupported; do
  script="$dir/replay-$mode.txt"
  options=$("$soak" --seed 42 --ads "$mode" --events 1500 --write-replay "$script" | tail -n 1)
  grep -q '^expect frame' "$script"
  # shellcheck disable=SC2086
  "$driver" --headless $options --script "$script" || { echo "replay of $script ($options) failed"; exit 1; }
done
