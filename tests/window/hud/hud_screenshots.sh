#!/usr/bin/env bash
# Plays the HUD test scene in a real window (needs a display: Xvfb) twice with a fixed frame step:
# once shot before any cell is stamped, once while money icons fly to the counter. The driver
# starts the level at about 0.1 s, slides the upgrade panel in from 0.4 s and stamps five cells at
# 0.5, 0.7, 1.3, 1.5 and 1.7 s; each icon lands 1 s after its stamp, so at 1.9 s two have landed
# and three are on their way. The pictures must be real frames of the scene, the HUD at the top and the
# zone must have changed between them, and the log must show each step and no error. A third run
# replays two taps (canvas units are pixels at this window size; origin lower left): the Stampers
# buy button once the panel is up and money covers its cost, then the vibration toggle. Only the
# Stampers card (level up, now unaffordable), the money counter and the toggle (off overlay) may
# differ from the untouched run. The rest of the zone is stamped by 6.5 s, which finishes the level:
# by 7.5 s the bars and the toggle have slid out and the panel is down.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"

shoot() {  # shoot NAME TIME FRAMES [more options]
  "$game" --scene scenes/hud_test.scene.json --frame-dt 0.02 --frames "$3" --screenshot-at "$2" "${@:4}" \
    --screenshot "$out/$1.png" --data-dir "$out/data-$1" 2>"$out/$1.log" || { cat "$out/$1.log"; exit 1; }
  grep -q "driver x11" "$out/$1.log" || { echo "the $1 run did not open an x11 window:"; cat "$out/$1.log"; exit 1; }
  if grep -q "^\[E\]" "$out/$1.log"; then echo "errors in the $1 run:"; grep "^\[E\]" "$out/$1.log"; exit 1; fi
  size=$(identify -format "%wx%h" "$out/$1.png")
  [ "$size" = "720x1280" ] || { echo "$1.png is $size"; exit 1; }
  colours=$(convert "$out/$1.png" -format "%k" info:)
  [ "$colours" -gt 500 ] || { echo "$1.png has only $colours colours"; exit 1; }
}

cat >"$out/taps.rec" <<'REC'
stamp-input 1
screen 720 1280
frame-dt 0.02
seed none
72 down 136 175
74 up 136 175
78 down 654 1210
80 up 654 1210
end 100
REC

shoot before 0.3 20
shoot flight 1.9 100
shoot taps 1.9 100 --replay-input "$out/taps.rec"
shoot finish 7.5 380

log=$out/flight.log
grep -q "demo.hud: level started" "$log" || { echo "the level never started"; cat "$log"; exit 1; }
stamped=$(grep -c "demo.hud: cell [0-9]* stamped" "$log" || true)
[ "$stamped" -eq 5 ] || { echo "$stamped cells stamped, not 5"; cat "$log"; exit 1; }
grep -q "demo.hud: upgrade panel shown" "$log" || { echo "the upgrade panel was not shown"; cat "$log"; exit 1; }

# Pixels beyond a 4% fuzz that differ in a region (WxH+X+Y, from the top left).
changed() {  # changed REGION [A B]
  local a=${2:-before} b=${3:-flight}
  convert "$out/$a.png" -crop "$1" +repage "$out/crop-$a.png"
  convert "$out/$b.png" -crop "$1" +repage "$out/crop-$b.png"
  compare -metric AE -fuzz 4% "$out/crop-$a.png" "$out/crop-$b.png" null: 2>&1 || true
}
# Top HUD: money counter, day bar, zone bar (fill and percentage) and magazine bar, with the
# money icons crossing it on their way to the counter.
hud=$(changed 720x430+0+0)
# The zone: stamped tiles replace the crosses of locked cells.
zone=$(changed 720x380+0+430)
echo "changed pixels: HUD ${hud}, zone ${zone}"
[ "${hud%%.*}" -gt 3000 ] || { echo "the HUD did not change"; exit 1; }
[ "${zone%%.*}" -gt 3000 ] || { echo "the zone did not change"; exit 1; }

card=$(changed 208x340+32+893 flight taps)
toggle=$(changed 84x84+612+28 flight taps)
rest=$(changed 720x470+0+420 flight taps)
echo "changed pixels after the taps: Stampers card ${card}, toggle ${toggle}, zone ${rest}"
[ "${card%%.*}" -gt 3000 ] || { echo "the buy tap did not upgrade Stampers"; exit 1; }
[ "${toggle%%.*}" -gt 300 ] || { echo "the toggle tap did not show the off overlay"; exit 1; }
[ "${rest%%.*}" -lt 200 ] || { echo "the taps changed the zone"; exit 1; }

grep -q "demo.hud: level finished" "$out/finish.log" || { echo "the level did not finish"; cat "$out/finish.log"; exit 1; }
bars=$(changed 720x170+0+250 flight finish)
panel=$(changed 720x450+0+830 flight finish)
echo "changed pixels at the finish: bars ${bars}, panel ${panel}"
[ "${bars%%.*}" -gt 20000 ] || { echo "the bars did not slide out"; exit 1; }
[ "${panel%%.*}" -gt 100000 ] || { echo "the upgrade panel did not slide out"; exit 1; }
echo ok
