#!/usr/bin/env bash
# Plays the game in a real window (needs a display: Xvfb): Escape opens the pause overlay, whose
# screenshot must show the dim background, the card, the green switches and the gold sliders; a
# click on the music switch turns music off (stored in the preference file); Escape resumes and the
# run then ends normally.
#
# The canvas is designed at 720x1280, the window's size, so canvas units are pixels. Game
# positions have their origin at the lower left, xdotool's and the screenshot's at the upper left.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

# Scaled time stops while paused, so --seconds ends the run only after the resume.
"$game" --seed 1 --seconds 6 --data-dir "$out/data" 2>"$out/game.log" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; cat "$out/game.log"; exit 1; }

wid=$(xdotool search --sync --onlyvisible --name "Stamp Rally" | head -n 1)
xdotool windowfocus --sync "$wid" 2>/dev/null || true
sleep 2
xdotool key --window "$wid" Escape
sleep 1.5
import -window "$wid" "$out/paused.png"

# The music switch's centre: card centre (360, 660) + (196, 250) in game coordinates.
xdotool mousemove --window "$wid" 556 $((1280 - 910)); sleep 0.2
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1; sleep 0.8
import -window "$wid" "$out/music_off.png"
xdotool key --window "$wid" Escape

wait "$pid" || fail "the game failed"
trap - EXIT
grep -q "driver x11" "$out/game.log" || fail "no x11 window"
if grep -q "^\[E\]" "$out/game.log"; then fail "errors in the run"; fi
grep -q '"AudioPreference__BGM_ON"' "$out/data/prefs.json" || fail "music switch not stored"
python3 - "$out/data/prefs.json" <<'PY' || fail "music is not stored as off"
import json, sys
v = json.load(open(sys.argv[1]))["values"]["AudioPreference__BGM_ON"]
sys.exit(0 if v == {"t": "int", "v": 0} else 1)
PY

pixel() {  # pixel FILE X Y(top left)
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}
near() {  # near R G B expected-R expected-G expected-B
  local d=$(( ($1 - $4) * ($1 - $4) + ($2 - $5) * ($2 - $5) + ($3 - $6) * ($3 - $6) ))
  [ "$d" -lt 1500 ]
}
[ "$(identify -format "%wx%h" "$out/paused.png")" = "720x1280" ] || fail "screenshot size"
# The card (near white) between its rows, the title's dark letters, the green music switch and
# the gold slider fill; the dim background outside the card is dark.
read -r r g b <<<"$(pixel "$out/paused.png" 360 780)"; near "$r" "$g" "$b" 247 248 251 || fail "card $r $g $b"
read -r r g b <<<"$(pixel "$out/paused.png" 520 370)"; near "$r" "$g" "$b" 60 203 127 || fail "music switch on: $r $g $b"
read -r r g b <<<"$(pixel "$out/paused.png" 300 445)"; near "$r" "$g" "$b" 255 210 63 || fail "music slider $r $g $b"
read -r r g b <<<"$(pixel "$out/paused.png" 20 1260)"; [ "$r" -lt 120 ] || fail "background not dimmed: $r $g $b"
# After the click the switch is grey and the music slider is empty (music reads 0).
read -r r g b <<<"$(pixel "$out/music_off.png" 590 370)"; near "$r" "$g" "$b" 167 176 190 || fail "music switch off: $r $g $b"
read -r r g b <<<"$(pixel "$out/music_off.png" 300 445)"; near "$r" "$g" "$b" 255 210 63 && fail "music slider still full"
echo "pause window test: overlay shown, music switched off and stored, resumed"
