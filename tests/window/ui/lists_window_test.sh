#!/usr/bin/env bash
# Plays the gallery in a real window (needs a display: Xvfb) and drives its list corner with
# xdotool: a flick up the list (the release follows the last move at once, so the list coasts on),
# then three wheel notches towards the user. The corner logs where the list comes to rest: after
# the flick further down than the drag alone carried it, after the wheel further still. The
# screenshot, taken at the end, must show the list's rows where they stand.
#
# The canvas is designed at 720x1280, the window's size, so canvas units are pixels here. Game
# positions have their origin at the lower left, xdotool's at the upper left: y_x = 1280 - y.
# The list's viewport spans x 8..352, y 64..484.
set -euo pipefail
. "$(dirname "$0")/../gallery_window.sh"
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

start_gallery --seconds 12 --screenshot-at 10 --screenshot "$out/lists.png" --no-save

at() { xdotool mousemove --window "$wid" "$1" "$((1280 - $2))"; sleep 0.05; }
# The flick: 300 pixels up in steps, released right after the last step.
at 180 120
xdotool mousedown 1
sleep 0.1
for y in 150 190 240 300 360; do at 180 "$y"; done
xdotool mousemove --window "$wid" 180 $((1280 - 420)) mouseup 1
sleep 3
# The wheel, three notches towards the user (X button 5), over the list.
at 180 300
for _ in 1 2 3; do xdotool click 5; sleep 0.1; done
sleep 1

wait "$pid" || { echo "the game failed:"; cat "$out/game.log"; exit 1; }
trap - EXIT
cat "$out/game.log"
fail() { echo "FAIL: $*"; exit 1; }
grep -q "driver x11" "$out/game.log" || fail "no x11 window"
mapfile -t rests < <(sed -n 's/.*gallery.lists: at rest, first in view Item \([0-9]*\).*/\1/p' "$out/game.log")
[ "${#rests[@]}" -ge 3 ] || fail "expected rests at the start, after the flick and after the wheel: ${rests[*]:-none}"
[ "${rests[0]}" = 1 ] || fail "the list did not start at Item 1"
flick=${rests[1]}
wheel=${rests[${#rests[@]} - 1]}
# 300 pixels of drag move rows of 41 and 57 about 6 rows; coasting carries it further.
[ "$flick" -gt 8 ] || fail "the flick left Item $flick first: no coasting"
[ "$wheel" -gt "$flick" ] || fail "the wheel did not scroll on from Item $flick (Item $wheel)"
[ "$(identify -format "%wx%h" "$out/lists.png")" = "720x1280" ] || fail "screenshot size"
echo "lists window test: flick coasted to Item $flick, the wheel went on to Item $wheel"
