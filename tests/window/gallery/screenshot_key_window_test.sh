#!/usr/bin/env bash
# Plays the gallery in a real window (Xvfb) and presses its developer keys with xdotool: F12 writes
# the frame to <data>/screenshots/_gallery.png (the log names it); after F11 freezes game time, two
# captures a second apart show the same lawn; F11 again lets time run on.
set -euo pipefail
. "$(dirname "$0")/../gallery_window.sh"
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

start_gallery --seconds 30 --data-dir "$out/data"
png=$out/data/screenshots/_gallery.png
key() { xdotool key --window "$wid" "$1"; sleep 0.6; }
fail() { echo "FAIL: $*"; cat "$out/game.log"; exit 1; }

key F12
[ -f "$png" ] || fail "F12 wrote no $png"
grep -q "screenshot.saved: $png" "$out/game.log" || fail "the log does not name $png"
key F11
sleep 0.5
key F12
cp "$png" "$out/frozen_a.png"
sleep 1
key F12
cp "$png" "$out/frozen_b.png"
key F11
grep -c "screenshot.saved: $png" "$out/game.log" | grep -qx 3 || fail "expected three captures"

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT
grep -q "driver x11" "$out/game.log" || fail "no x11 window"
colours=$(convert "$out/frozen_a.png" -format "%k" info:)
[ "$colours" -gt 500 ] || fail "the capture has only $colours colours"
# The lawn (the screen's top 560 rows): game time stood still between the two frozen captures.
convert "$out/frozen_a.png" -crop 720x560+0+0 +repage "$out/lawn_a.png"
convert "$out/frozen_b.png" -crop 720x560+0+0 +repage "$out/lawn_b.png"
diff=$(compare -metric AE -fuzz 2% "$out/lawn_a.png" "$out/lawn_b.png" null: 2>&1 || true)
[ "${diff%%.*}" -lt 50 ] || fail "the lawn moved while time was frozen ($diff pixels differ)"
echo "gallery screenshot keys: F12 wrote $png, F11 froze the lawn"
