#!/usr/bin/env bash
# Plays the first level of the game in a real window (needs a display: Xvfb) with the autoplay bot
# and its four screenshots: at the factory while loading, while stamping, at a zone's finish and at
# the end-of-level screen. Each must be a real frame of the game (window size, many colours), the
# run must have no error, and the pictures must differ from one moment to the next.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out/shots"

# --seconds caps a stalled bot (the level takes about 15 s of game time); the pictures then miss.
"$game" --autoplay --autoplay-shots "$out/shots" --levels 1 --seconds 120 --frame-dt 0.0333333 --seed 1 \
  --data-dir "$out/data" 2>"$out/run.log" || { cat "$out/run.log"; exit 1; }
grep -q "driver x11" "$out/run.log" || { echo "the run did not open an x11 window:"; cat "$out/run.log"; exit 1; }
if grep -q "^\[E\]" "$out/run.log"; then echo "errors in the run:"; grep "^\[E\]" "$out/run.log"; exit 1; fi

for name in factory stamping zone_finished level_end; do
  png=$out/shots/$name.png
  [ -f "$png" ] || { echo "no $name.png"; cat "$out/run.log"; exit 1; }
  size=$(identify -format "%wx%h" "$png")
  [ "$size" = "720x1280" ] || { echo "$name.png is $size"; exit 1; }
  colours=$(convert "$png" -format "%k" info:)
  [ "$colours" -gt 500 ] || { echo "$name.png has only $colours colours"; exit 1; }
  echo "$name.png: $size, $colours colours"
done

# Pixels beyond a 4% fuzz that differ between two pictures in a region (WxH+X+Y from the top left).
changed() {  # changed A B [REGION]
  local region=${3:-720x1280+0+0}
  convert "$out/shots/$1.png" -crop "$region" +repage "$out/crop-a.png"
  convert "$out/shots/$2.png" -crop "$region" +repage "$out/crop-b.png"
  compare -metric AE -fuzz 4% "$out/crop-a.png" "$out/crop-b.png" null: 2>&1 || true
}
for pair in "factory stamping" "stamping zone_finished" "zone_finished level_end"; do
  set -- $pair
  n=$(changed "$1" "$2")
  echo "changed pixels from $1 to $2: $n"
  [ "${n%%.*}" -gt 3000 ] || { echo "$1.png and $2.png are nearly the same"; exit 1; }
done
