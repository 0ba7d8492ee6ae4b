#!/usr/bin/env bash
# Plays the fourth level and the first bonus level after it in a real window (needs a display:
# Xvfb) with the autoplay bot, which parks at the upgrade station and buys upgrades, takes rewarded
# refills and drives the bonus run to its finish line. The run starts from preferences that say
# the first three levels are done (the whole ladder would take many minutes in a software-drawn
# window). Its pictures of the whole loop must be real frames
# of the game: parked at a station with the upgrade panel open, on the pool's floor in the bonus
# level, and (when the run shows one) an off-screen arrow. The summary must show upgrades bought,
# money spent, and the saved upgrade levels must match it.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out/shots" "$out/data"
printf '{"values":{"PLAYER_ACHIEVED_LEVEL":{"t":"int","v":2}},"version":1}' >"$out/data/prefs.json"

"$game" --autoplay --autoplay-shots "$out/shots" --levels 2 --seconds 300 --frame-dt 0.0333333 --seed 1 \
  --data-dir "$out/data" --summary "$out/summary.json" 2>"$out/run.log" || { cat "$out/run.log"; exit 1; }
grep -q "driver x11" "$out/run.log" || { echo "the run did not open an x11 window:"; cat "$out/run.log"; exit 1; }
if grep -q "^\[E\]" "$out/run.log"; then echo "errors in the run:"; grep "^\[E\]" "$out/run.log"; exit 1; fi

python3 - "$out/summary.json" "$out/data/SavedData.json" <<'PY'
import json, sys
s = json.load(open(sys.argv[1]))
save = json.load(open(sys.argv[2]))
assert s["levels_finished"] == 2, s["levels_finished"]
assert s["upgrades_bought"] > 0 and s["money_spent"] > 0, (s["upgrades_bought"], s["money_spent"])
saved = {u["name"]: u["level"] for u in save["savedUpgrades"]}
for name, level in s["upgrade_levels"].items():
    assert saved.get(name, 1) == level, (name, saved.get(name, 1), level)
print(f"2 levels, {s['upgrades_bought']} upgrades bought for {s['money_spent']}, saved levels {saved}")
PY

for name in station pool indicators; do
  png=$out/shots/$name.png
  if [ ! -f "$png" ]; then
    # The arrows show only when the bot happens to leave a target off screen long enough.
    [ "$name" = indicators ] && { echo "no indicators.png in this run"; continue; }
    echo "no $name.png"; cat "$out/run.log"; exit 1
  fi
  size=$(identify -format "%wx%h" "$png")
  [ "$size" = "720x1280" ] || { echo "$name.png is $size"; exit 1; }
  colours=$(convert "$png" -format "%k" info:)
  [ "$colours" -gt 500 ] || { echo "$name.png has only $colours colours"; exit 1; }
  echo "$name.png: $size, $colours colours"
done
