#!/usr/bin/env bash
# Plays the ad check scene in a real window (needs a display: Xvfb): the ads front shows a banner
# and, once the stand-in network has loaded one, an interstitial. The screenshot taken while the
# interstitial plays must show the full-screen placeholder (its colour, its white words, the red
# close button, the banner strip below it); pressing close with xdotool must end the ad early.
#
# The canvas is designed at 720x1280, the window's size, so canvas units are pixels here. Game
# positions have their origin at the lower left, xdotool's at the upper left: y_x = 1280 - y.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

# Runtime 0.5 s + advertising 0.5 s + load 2 s: the interstitial shows at about 3 s for 4 s.
"$game" --scene scenes/ads_test.scene.json --seed 1 --seconds 14 --screenshot-at 4.5 --screenshot "$out/ad.png" \
  --data-dir "$out/data" 2>"$out/game.log" &
pid=$!
cleanup() { kill "$pid" 2>/dev/null || true; }
trap cleanup EXIT

fail() { echo "FAIL: $*"; cat "$out/game.log"; exit 1; }
wid=$(xdotool search --sync --onlyvisible --name "Stamp Rally" | head -n 1)
for _ in $(seq 1 300); do
  grep -q "screenshot.saved" "$out/game.log" && break
  sleep 0.1
done
grep -q "screenshot.saved" "$out/game.log" || fail "no screenshot while the ad played"
grep -q "ads.finished" "$out/game.log" && fail "the ad ended before close was pressed"

# The close button's centre is at (606, 1211).
xdotool mousemove --window "$wid" 606 $((1280 - 1211)); sleep 0.2
xdotool mousedown 1; sleep 0.2; xdotool mouseup 1
for _ in $(seq 1 50); do
  grep -q "ads.finished" "$out/game.log" && break
  sleep 0.1
done

wait "$pid" || fail "the game failed"
trap - EXIT
cat "$out/game.log"
grep -q "driver x11" "$out/game.log" || fail "no x11 window"
grep -q "ads.show: interstitial" "$out/game.log" || fail "no interstitial shown"
grep -q "ads.finished: interstitial closed early" "$out/game.log" || fail "close did not end the ad early"

[ "$(identify -format "%wx%h" "$out/ad.png")" = "720x1280" ] || fail "screenshot size"
pixel() { convert "$out/ad.png" -format "%[fx:int(255*p{$1,$((1279 - $2))}.r)] %[fx:int(255*p{$1,$((1279 - $2))}.g)] %[fx:int(255*p{$1,$((1279 - $2))}.b)]" info:; }
near() {  # near R G B expected-R expected-G expected-B
  local d=$(( ($1 - $4) * ($1 - $4) + ($2 - $5) * ($2 - $5) + ($3 - $6) * ($3 - $6) ))
  [ "$d" -lt 1200 ]
}
# The panel (dark blue, nearly opaque over the sky) away from its words.
read -r r g b <<<"$(pixel 40 900)"; near "$r" "$g" "$b" 25 28 46 || fail "panel colour $r $g $b"
# The close button (red) in the top right corner, left of its label.
read -r r g b <<<"$(pixel 530 1240)"; near "$r" "$g" "$b" 217 51 51 || fail "close button colour $r $g $b"
# The banner strip along the bottom edge, above the panel.
read -r r g b <<<"$(pixel 20 20)"; near "$r" "$g" "$b" 64 69 84 || fail "banner colour $r $g $b"
# Words and countdown: white text in the middle band.
white=$(convert "$out/ad.png" -crop 720x500+0+400 -fuzz 10% -fill black +opaque white -fill white -opaque white \
  -format "%[fx:int(mean*w*h)]" info:)
[ "$white" -gt 1500 ] || fail "only $white white pixels where the placeholder's words should be"
echo "ads window test: placeholder shown, screenshot as expected, close ended the ad early"
