#!/usr/bin/env bash
# Plays the demo scene in a real window (needs a display: Xvfb) and drives it with xdotool: two
# clicks on the counting button, one press that leaves the button before its release, and one drag
# across the drag area. The game's log must show what each element received, and its screenshot
# (taken after the input) must show the panel over the 3D scene with the marker where the drag
# ended. The recorded input, replayed headless, must reach the same elements.
#
# The canvas is designed at 720x1280, the window's size, so canvas units are pixels here. Game
# positions have their origin at the lower left, xdotool's at the upper left: y_x = 1280 - y.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

"$game" --scene scenes/demo.scene.json --seconds 14 --screenshot-at 12 --screenshot "$out/ui.png" \
  --record-input "$out/input.rec" --data-dir "$out/data" 2>"$out/game.log" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; }
trap cleanup EXIT

wid=$(xdotool search --sync --onlyvisible --name "Stamp Rally" | head -n 1)
# Wait for the scene to be running (its first frames are slow under software rendering).
for _ in $(seq 1 100); do
  grep -q "app.start" "$out/game.log" && break
  sleep 0.1
done
sleep 1.5

at() { xdotool mousemove --window "$wid" "$1" "$((1280 - $2))"; sleep 0.15; }
press() { at "$1" "$2"; xdotool mousedown 1; sleep 0.2; }
release() { at "$1" "$2"; xdotool mouseup 1; sleep 0.3; }

# The counting button's centre is at (200, 930).
press 200 930; release 205 925
press 190 935; release 190 935
# Pressed on the button, released above the panel: up without a click.
press 200 930; release 200 600
# A drag across the drag area, from (200, 200) to (500, 300), in steps.
press 200 200
for i in 1 2 3 4 5 6; do at $((200 + 50 * i)) $((200 + 50 * i / 3)); done
release 500 300
sleep 0.5

wait "$pid" || { echo "the game failed:"; cat "$out/game.log"; exit 1; }
trap - EXIT
cat "$out/game.log"
grep -q "driver x11" "$out/game.log" || { echo "no x11 window"; exit 1; }
fail() { echo "FAIL: $*"; exit 1; }
[ "$(grep -c 'demo.ui: click' "$out/game.log")" = 2 ] || fail "expected exactly two clicks"
grep -q "demo.ui: click 2" "$out/game.log" || fail "the second click did not count"
# The window backend reports pixel rows, so a y may read one less than the xdotool position.
grep -Eq "demo.ui: area down at \(200, (199|200)\)" "$out/game.log" || fail "the drag area did not get the press"
grep -Eq "demo.ui: drag begin at \(200, (199|200)\)" "$out/game.log" || fail "the drag did not begin"
grep -q "demo.ui: drag end 1 moved (300, 100)" "$out/game.log" || fail "the drag did not end where released"

# The screenshot: 720x1280, the 3D scene around the UI, the UI's colours where it stands.
[ "$(identify -format "%wx%h" "$out/ui.png")" = "720x1280" ] || fail "screenshot size"
pixel() { convert "$out/ui.png" -format "%[fx:int(255*p{$1,$((1279 - $2))}.r)] %[fx:int(255*p{$1,$((1279 - $2))}.g)] %[fx:int(255*p{$1,$((1279 - $2))}.b)]" info:; }
near() {  # near R G B expected-R expected-G expected-B
  local d=$(( ($1 - $4) * ($1 - $4) + ($2 - $5) * ($2 - $5) + ($3 - $6) * ($3 - $6) ))
  [ "$d" -lt 1200 ]
}
# The counting button (#43A047), at the left edge of its face (away from its label).
read -r r g b <<<"$(pixel 90 930)"; near "$r" "$g" "$b" 0x43 0xA0 0x47 || fail "button colour $r $g $b"
# The drag marker (#1E88E5) followed the pointer to the release point.
read -r r g b <<<"$(pixel 500 300)"; near "$r" "$g" "$b" 0x1E 0x88 0xE5 || fail "marker colour $r $g $b"
# The 3D scene shows between the panel and the drag area: many colours in that band.
colours=$(convert "$out/ui.png" -crop 720x300+0+480 -format "%k" info:)
[ "$colours" -gt 300 ] || fail "only $colours colours where the 3D scene should show"

# The recorded input replayed headless reaches the same elements in the same order.
frames=$(sed -n 's/.*app.stop: \([0-9]*\) frames.*/\1/p' "$out/game.log")
"$game" --headless --scene scenes/demo.scene.json --replay-input "$out/input.rec" --frames "$frames" \
  --frame-dt 0.05 --data-dir "$out/data-replay" 2>"$out/replay.log" || { cat "$out/replay.log"; fail "replay"; }
diff <(grep -o "demo.ui:.*" "$out/game.log") <(grep -o "demo.ui:.*" "$out/replay.log") || fail "the replay differs"
echo "ui window test: clicks, press-off, drag, screenshot and replay as expected"
