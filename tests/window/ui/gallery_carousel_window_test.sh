#!/usr/bin/env bash
# Plays the framework gallery in a real window (needs a display: Xvfb) and drives its carousel and
# tabs corners with xdotool: a drag to the left across the carousel, then clicks on the second and
# third tabs. The carousel must end with another card at the centre (its label logs every change),
# and the tab bar must log both accepted changes (the second click waits until the first slide
# has ended). Screenshots after the drag and after the clicks go to the output folder.
#
# The canvases are designed at 720x1280, the window's size, so canvas units are pixels here. Game
# positions have their origin at the lower left, xdotool's at the upper left: y_x = 1280 - y.
set -euo pipefail
. "$(dirname "$0")/../gallery_window.sh"
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

start_gallery --seconds 16 --screenshot-at 14 --screenshot "$out/tabs.png" --data-dir "$out/data"

at() { xdotool mousemove --window "$wid" "$1" "$((1280 - $2))"; sleep 0.05; }
press() { at "$1" "$2"; xdotool mousedown 1; sleep 0.2; }
release() { at "$1" "$2"; xdotool mouseup 1; sleep 0.3; }

# The carousel's band is y 560..704; drag from its centre 220 pixels to the left, in steps.
press 360 620
for i in $(seq 1 11); do at $((360 - 20 * i)) 620; done
release 140 620
sleep 2
import -window root "$out/carousel.png" 2>/dev/null || true
# The tab bar is y 496..560 in x 360..720: tab 2 at x 540, tab 3 at x 660.
press 540 528; release 540 528
sleep 1.5
press 660 528; release 660 528
sleep 1.5

wait "$pid" || { echo "the game failed:"; cat "$out/game.log"; exit 1; }
trap - EXIT
cat "$out/game.log"
fail() { echo "FAIL: $*"; exit 1; }
grep -q "driver x11" "$out/game.log" || fail "no x11 window"
grep -q "gallery.carousel: card" "$out/game.log" || fail "the carousel's central card did not change"
last=$(grep -o "gallery.carousel: card [0-9]*" "$out/game.log" | tail -n 1 | awk '{print $3}')
[ "$last" != 0 ] || fail "the carousel ended on the first card again"
grep -q "gallery.tabs: tab 1" "$out/game.log" || fail "the click on the second tab did not change the tab"
grep -q "gallery.tabs: tab 2" "$out/game.log" || fail "the click on the third tab did not change the tab"
echo "gallery carousel window test: drag moved the carousel to card $last, both tab clicks accepted"
