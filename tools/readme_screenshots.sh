#!/usr/bin/env bash
# Makes the README's screenshots: the title, the lesson menu, a fathah page, the letter introduction and the bubble game, drawn headless on the virtual
# clock (seeded, so they come out the same every time), into docs/images/.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$PWD/docs/images"
mkdir -p "$out"

shoot() {  # name, script lines that reach the screen
  if ! printf '%s\nscreenshot %s\n' "$2" "$out/$1.png" | ./dev run --headless --seed 1 --script -; then
    echo "readme_screenshots: $1 failed (does this build have the screenshot command?)" >&2
    exit 1
  fi
  echo "$out/$1.png"
}

# The title a little after it stops, both children talking.
shoot title $'frames 140'
# The lesson menu, once the stage-1 button's press animation has led there.
shoot lesson_menu $'frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 20\nexpect label menu1'
# A fathah page after "ba" was tapped: the syllable written, the character talking.
shoot harakat_page $'frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 20\ntap btn_fathah\ntouch btnkea1\nlift\ntouch btn_ba\nlift\nframes 6\nexpect text txt_bilang ba'
# The letter introduction, a moment after it opens.
shoot letter_introduction $'frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 20\ntap btn_perkenalan\nframes 10\nexpect frame 5520'
# The bubble game's first level, just after the alif balloon was popped.
shoot bubble_game $'frames 125\ntap btn_mulai\ntap btn_tahap1\nframes 20\ntap btn_main1\nframes 90\ntap g_alifgerak\nframes 4\nexpect text text_skorgelembung 10'
