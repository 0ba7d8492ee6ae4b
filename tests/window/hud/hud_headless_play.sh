#!/usr/bin/env bash
# Plays the HUD test scene headless (no display needed) with a fixed frame step until every money
# icon has landed: the level starts, all 16 cells are stamped once, the zone's completion finishes
# the level, and the counter ends at its starting 20 plus one per cell. No error may be logged.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
"$game" --headless --scene scenes/hud_test.scene.json --frame-dt 0.02 --frames 380 --data-dir "$out/data" \
  2>"$out/play.log" || { cat "$out/play.log"; exit 1; }
log=$out/play.log
if grep -q "^\[E\]" "$log"; then echo "errors:"; grep "^\[E\]" "$log"; exit 1; fi
grep -q "demo.hud: level started" "$log" || { echo "the level never started"; cat "$log"; exit 1; }
stamped=$(grep -c "demo.hud: cell [0-9]* stamped" "$log" || true)
[ "$stamped" -eq 16 ] || { echo "$stamped cells stamped, not 16"; cat "$log"; exit 1; }
grep -q "demo.hud: level finished" "$log" || { echo "the finished zone did not finish the level"; cat "$log"; exit 1; }
grep -q "demo.hud: money 36 " "$log" || { echo "the counter does not hold 20 + 16:"; grep "demo.hud: money" "$log"; exit 1; }
echo ok
