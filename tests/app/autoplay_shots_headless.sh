#!/usr/bin/env bash
# Plays the first level headless with the bot's four pictures, drawn offscreen only for the frames
# that take them: each must be a real frame of the game (many colours), and each moment's picture
# must differ from the one before. Prints the pictures' names at its end.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out/shots" "$out/shots2"
# --seconds caps a stalled bot (the level takes about 15 s of game time); the pictures then miss.
"$game" --headless --autoplay --autoplay-shots "$out/shots" --levels 1 --seconds 300 --frame-dt 0.0333333 \
  --seed 1 --data-dir "$out/data" 2>"$out/run.log" || { cat "$out/run.log"; exit 1; }
prev=
for name in factory stamping zone_finished level_end; do
  png=$out/shots/$name.png
  [ -f "$png" ] || { echo "no $name.png"; cat "$out/run.log"; exit 1; }
  colours=$(convert "$png" -format "%k" info:)
  [ "$colours" -gt 500 ] || { echo "$name.png has only $colours colours"; exit 1; }
  if [ -n "$prev" ]; then
    n=$(compare -metric AE -fuzz 4% "$out/shots/$prev.png" "$png" null: 2>&1 || true)
    [ "${n%%.*}" -gt 3000 ] || { echo "$prev.png and $name.png are nearly the same ($n pixels differ)"; exit 1; }
  fi
  prev=$name
done
# With --screenshot as well every frame is drawn, and its frame is a real one too.
"$game" --headless --autoplay --autoplay-shots "$out/shots2" --screenshot "$out/at2.png" --screenshot-at 2 \
  --frames 61 --frame-dt 0.0333333 --seed 1 --data-dir "$out/data2" 2>"$out/run2.log" || { cat "$out/run2.log"; exit 1; }
colours=$(convert "$out/at2.png" -format "%k" info:)
[ "$colours" -gt 500 ] || { echo "at2.png has only $colours colours"; exit 1; }
# That run stopped long before the level's end: it says the end-of-level picture is missing.
grep -q "autoplay.shot_missed: .*level_end.png" "$out/run2.log" || { echo "no missed-picture warning:"; cat "$out/run2.log"; exit 1; }
echo $(ls "$out/shots")
