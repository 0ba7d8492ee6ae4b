#!/usr/bin/env bash
# The web build in a real browser: Debian's Chromium, headless with SwiftShader, driven by
# puppeteer-core (pinned below, installed into the cache outside the clone on first use).
#   scripts/web/browser-test.sh level1 <served folder> <out folder> <desktop stampgame>
#     web/test/browser_run.mjs plays level 1 with the bot, then reloads the page and finds the
#     progress kept; the game's screenshot of frame kShotFrame in the browser is compared with the
#     desktop headless screenshot of the same frame (same seed, same frame-dt, same content).
#   scripts/web/browser-test.sh drag <served folder> <out folder>
#     real pointer events on the canvas drive the vehicle off the origin.
set -euo pipefail
mode="$1"
folder="$2"
out="$3"
here="$(cd "$(dirname "$0")/../.." && pwd)"
tools="${STAMP_WEB_CACHE:-$HOME/.cache/stamp-web}/node-tools-puppeteer-core-24.10.0"
if [ ! -f "$tools/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$tools"
  (cd "$tools" && echo '{"name":"stamp-web-tools","private":true}' >package.json &&
   npm install --no-audit --no-fund --save-exact puppeteer-core@24.10.0 >/dev/null)
fi
mkdir -p "$out"

# The compared frame: 120 frames of 1/60 s into level 1 (the vehicle under way to the factory).
# Rasterisers differ (Mesa's llvmpipe on the desktop, SwiftShader in Chromium) in edge coverage,
# texture filtering and rounding, and the physics of the two builds' floating point drifts a
# little: a pixel counts as different when its colour is more than kFuzz away (ImageMagick's
# -fuzz, a distance in RGB space as a percentage of white's), and at most kMaxDifferentFraction
# of the pixels may be different. Measured: 0.06 % of the pixels differ between the two builds'
# frame 120; the desktop's frame 114 differs from the browser's 120 in 1.4 %, its frame 90 in 3.8 %.
kShotFrame=120
kShotAt=2.0  # seconds of game time: kShotFrame frames of 1/60 s
kFuzz=10%
kMaxDifferentFraction=0.005

status=0
case "$mode" in
  level1)
    desktop="$4"
    # The desktop's reference frame: the same options the page passes (browser_run.mjs level1).
    SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1 "$desktop" --headless --no-save --autoplay --seed 1 \
      --frame-dt 0.0166667 --seconds 2.1 --screenshot "$out/desktop-frame.png" --screenshot-at "$kShotAt" \
      --content "$folder/content.zip" >/dev/null
    STAMP_WEB_TOOLS="$tools" node "$here/web/test/browser_run.mjs" level1 "$folder" "$out" "$kShotAt" || status=1
    if [ -f "$out/web-frame.png" ]; then
      size_web="$(identify -format '%wx%h' "$out/web-frame.png")"
      size_desktop="$(identify -format '%wx%h' "$out/desktop-frame.png")"
      if [ "$size_web" != "$size_desktop" ]; then
        echo "web: frame $kShotFrame is $size_web in the browser, $size_desktop on the desktop"
        exit 1
      fi
      # compare prints the count of differing pixels on stderr and exits 1 when there are any.
      different="$(compare -metric AE -fuzz "$kFuzz" "$out/web-frame.png" "$out/desktop-frame.png" \
                   "$out/difference.png" 2>&1 >/dev/null || true)"
      total="$(identify -format '%[fx:w*h]' "$out/web-frame.png")"
      echo "frame $kShotFrame: $different of $total pixels differ by more than $kFuzz (at most $kMaxDifferentFraction allowed)"
      awk -v d="$different" -v t="$total" -v m="$kMaxDifferentFraction" 'BEGIN { exit !(d + 0 == d && d <= m * t) }' ||
        { echo "web: the browser's frame $kShotFrame differs from the desktop's (see $out/difference.png)"; status=1; }
    else
      echo "web: no screenshot from the browser"
      status=1
    fi
    ;;
  drag)
    STAMP_WEB_TOOLS="$tools" node "$here/web/test/browser_run.mjs" drag "$folder" "$out" || status=1
    ;;
  *)
    echo "usage: $0 level1|drag <served folder> <out folder> [desktop stampgame]" >&2
    exit 2
    ;;
esac
exit "$status"
