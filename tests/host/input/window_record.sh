#!/bin/sh
# The SDL source on a real window: xdotool presses, drags, releases and types; the game records
# what it sampled, and the recording must show it in drawable pixels with the origin lower left.
# usage: window_record.sh GAME WORKDIR   (run under Xvfb)
set -eu
game=$1 work=$2
rec="$work/window.input"
mkdir -p "$work"
rm -f "$rec"
# The light sample scene: the input path is under test, not the renderer.
LIBGL_ALWAYS_SOFTWARE=1 "$game" --scene scenes/sample.scene.json --seconds 4 --record-input "$rec" --data-dir "$work/data" &
pid=$!
wid=""
for _ in $(seq 100); do
  wid=$(xdotool search --name "Stamp Rally" 2>/dev/null | head -n 1 || true)
  [ -n "$wid" ] && break
  sleep 0.1
done
if [ -z "$wid" ]; then
  kill "$pid" 2>/dev/null || true
  echo "no game window appeared" >&2
  exit 1
fi
sleep 0.5
xdotool windowfocus "$wid" 2>/dev/null || true
xdotool mousemove --window "$wid" 100 200 mousedown 1
sleep 0.2
xdotool mousemove --window "$wid" 150 300
sleep 0.2
xdotool mouseup 1
sleep 0.2
xdotool keydown --window "$wid" s
sleep 0.2
xdotool keyup --window "$wid" s
wait "$pid"
cat "$rec"
status=0
# The window is 720x1280: window y 200 is pixel row 1280 - 1 - 200 from the bottom.
grep -q " down 100 1079$" "$rec" || { echo "press at (100, 1079) missing" >&2; status=1; }
grep -q " move 150 979$" "$rec" || { echo "drag to (150, 979) missing" >&2; status=1; }
grep -q " up 150 979$" "$rec" || { echo "release at (150, 979) missing" >&2; status=1; }
grep -q " keydown 115$" "$rec" || { echo "key S down missing" >&2; status=1; }
grep -q " keyup 115$" "$rec" || { echo "key S up missing" >&2; status=1; }
exit $status
