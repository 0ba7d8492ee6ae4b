#!/usr/bin/env bash
# Takes the demo scene's screenshot at game time 1 s in a window (needs a display: Xvfb) and
# headless (SDL's offscreen EGL driver), checks both are 720x1280 pictures of the scene and that
# they match pixel for pixel within a small tolerance.
set -euo pipefail
game=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
args=(--scene scenes/demo.scene.json --frame-dt 0.02 --frames 60 --screenshot-at 1.0 --data-dir "$out/data")
"$game" "${args[@]}" --screenshot "$out/window.png" 2>"$out/window.log" || { cat "$out/window.log"; exit 1; }
grep -q "driver x11" "$out/window.log" || { echo "the windowed run did not open an x11 window:"; cat "$out/window.log"; exit 1; }
"$game" --headless "${args[@]}" --screenshot "$out/headless.png" 2>"$out/headless.log" || { cat "$out/headless.log"; exit 1; }
for f in window headless; do
  size=$(identify -format "%wx%h" "$out/$f.png")
  [ "$size" = "720x1280" ] || { echo "$f.png is $size"; exit 1; }
  # A picture of the scene, not a cleared screen: many distinct colours.
  colours=$(convert "$out/$f.png" -format "%k" info:)
  [ "$colours" -gt 500 ] || { echo "$f.png has only $colours colours"; exit 1; }
done
# Differing pixels beyond a 2% fuzz (particles and frame timing are deterministic with --frame-dt).
diff=$(compare -metric AE -fuzz 2% "$out/window.png" "$out/headless.png" null: 2>&1 || true)
echo "window vs headless: $diff differing pixels"
[ "${diff%%.*}" -lt 2000 ] || exit 1
# A run that ends before the asked time writes nothing, says so and fails (exit status 1).
status=0
"$game" --headless --scene scenes/demo.scene.json --frame-dt 0.02 --frames 5 --screenshot-at 5 \
  --screenshot "$out/late.png" --data-dir "$out/data" 2>"$out/late.log" || status=$?
[ "$status" -eq 1 ] || { echo "a missed screenshot exited with $status, not 1"; exit 1; }
grep -q "no screenshot" "$out/late.log" || { echo "a missed screenshot went unreported"; cat "$out/late.log"; exit 1; }
[ ! -e "$out/late.png" ] || { echo "late.png should not exist"; exit 1; }
echo ok
