#!/usr/bin/env bash
# The gallery headless with its offscreen renderer (--screenshot makes one): a replayed recording
# presses F12 at frame 20; the gallery's SimpleScreenshot asks the host for the frame, which lands
# as a PNG in the data folder, and the log names its path.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
cat >"$out/keys.txt" <<'KEYS'
stamp-input 1
frame-dt 0.05
seed none
20 keydown 276
21 keyup 276
end 40
KEYS
"$game" --headless --scene scenes/gallery.scene.json --frames 40 --frame-dt 0.05 --data-dir "$out/data" \
  --replay-input "$out/keys.txt" --screenshot "$out/frame.png" --screenshot-at 1 2>"$out/run.log" || {
  cat "$out/run.log"
  exit 1
}
png=$out/data/screenshots/_gallery.png
[ -f "$png" ] || { echo "no $png"; cat "$out/run.log"; exit 1; }
grep -q "screenshot.saved: $png" "$out/run.log" || { echo "the log does not name $png"; cat "$out/run.log"; exit 1; }
colours=$(convert "$png" -format "%k" info:)
[ "$colours" -gt 500 ] || { echo "_gallery.png has only $colours colours"; exit 1; }
echo "gallery screenshot key: $png ($colours colours)"
