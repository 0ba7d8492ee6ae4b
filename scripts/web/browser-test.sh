#!/usr/bin/env bash
# The web build in a real browser: Debian's Chromium, headless with SwiftShader, driven by
# puppeteer-core (pinned below, installed into the cache outside the clone on first use), loads the
# built page with ?autoplay, plays level 1 and keeps a screenshot of the canvas.
#   scripts/web/browser-test.sh <served folder> <screenshot.png>
# Fails when the page fails, draws no frame within two minutes, or the screenshot is one flat colour.
set -euo pipefail
folder="$1"
shot="$2"
here="$(cd "$(dirname "$0")/../.." && pwd)"
tools="${STAMP_WEB_CACHE:-$HOME/.cache/stamp-web}/node-tools-puppeteer-core-24.10.0"
if [ ! -f "$tools/node_modules/puppeteer-core/package.json" ]; then
  mkdir -p "$tools"
  (cd "$tools" && echo '{"name":"stamp-web-tools","private":true}' >package.json &&
   npm install --no-audit --no-fund --save-exact puppeteer-core@24.10.0 >/dev/null)
fi
STAMP_WEB_TOOLS="$tools" node "$here/web/test/browser_run.mjs" "$folder" "$shot" 6
# A drawn level has sky, ground and HUD; a black or blank canvas has no spread of values at all.
spread="$(convert "$shot" -colorspace Gray -format '%[fx:standard_deviation]' info:)"
echo "screenshot grey standard deviation: $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || { echo "web: the screenshot is flat"; exit 1; }
