#!/usr/bin/env bash
# Plays the gallery scene in a real window (needs a display: Xvfb) and drags its virtual joystick
# with xdotool: pressed in the lower right touch area and pulled up and right, then released. The
# window's pictures (taken with import) must show the purple marker ball at its start before, gone
# from there and the purple knob in the joystick's region during the drag, and no knob after.
#
# The window is 720x1280, the canvas's reference size, so canvas units are pixels. Game positions
# have their origin at the lower left; xdotool's and the pictures' at the upper left.
set -euo pipefail
. "$(dirname "$0")/../gallery_window.sh"
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

start_gallery --seconds 30 --no-save

shot() { import -window "$wid" "$out/$1.png"; }
at() { xdotool mousemove --window "$wid" "$1" "$((1280 - $2))"; sleep 0.1; }

shot before
# The touch area's centre is at (540, 120); pull 72 right and 36 up (beyond the drag size of 50).
at 540 120
xdotool mousedown 1
sleep 0.3
for i in 1 2 3 4 5 6; do at $((540 + 12 * i)) $((120 + 6 * i)); done
sleep 1.5
shot drag
xdotool mouseup 1
sleep 0.5
shot after

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
trap - EXIT
grep -q "driver x11" "$out/game.log" || { cat "$out/game.log"; echo "no x11 window"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }

# Purple: the marker ball (#B03FE0, shaded) and the knob (#B03FE0); nothing else in the gallery is.
mask='(r>0.5 && g<0.4 && b>0.6) ? 1 : 0'
# Purple pixels in the joystick's region (x 360..720, y 0..240 from the bottom).
red_in_region() {
  convert "$out/$1.png" -crop 360x240+360+1040 +repage -fx "$mask" -format "%[fx:int(mean*w*h)]" info:
}
# The marker: the centre "X Y" of the purple pixels' box on the lawn (the screen's top 700 rows), or
# nothing when there are none.
marker() {
  local box
  box=$(convert "$out/$1.png" -crop 720x700+0+0 +repage -fx "$mask" -format "%@" info:)
  case "$box" in 0x0*|"") return 0 ;; esac
  local w=${box%%x*} rest=${box#*x}
  local h=${rest%%+*} rest2=${rest#*+}
  local x=${rest2%%+*} y=${rest2#*+}
  echo "$((x + w / 2)) $((y + h / 2))"
}
start=$(marker before)
[ -n "$start" ] || fail "no marker on the lawn before the drag"
moved=$(marker drag)
[ -n "$moved" ] || fail "no marker on the lawn during the drag"
read -r x0 y0 <<<"$start"
read -r x1 y1 <<<"$moved"
# The drag pulls right and up: the marker walks right (x grows) and away from the camera (y shrinks).
[ "$x1" -gt "$((x0 + 10))" ] && [ "$y1" -lt "$((y0 - 5))" ] || fail "the marker did not walk with the drag ($start -> $moved)"
[ "$(red_in_region before)" = 0 ] || fail "a knob shows before the drag"
[ "$(red_in_region drag)" -gt 200 ] || fail "no knob in the joystick's region during the drag"
[ "$(red_in_region after)" = 0 ] || fail "the knob still shows after the release"
echo "gallery joystick window test: the drag moved the marker, the knob showed only while dragging"
