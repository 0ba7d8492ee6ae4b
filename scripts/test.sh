#!/usr/bin/env bash
# Installs what is missing, builds the dev and asan presets and runs every test in both, then the
# arm64 cross build's tests under qemu-user (the block below; STAMP_ARM64=0 skips it).
# Window tests (CTest label "window") run once, in the dev build, under Xvfb, one at a time:
# they share one display and xdotool drives whichever window is there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
jobs=$(nproc)
# ccache hits across checkouts in other folders (CI's clean clones): paths relative to the clone.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
for preset in dev asan; do
  echo "== $preset =="
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" -LE window
done
# ---- arm64: the libraries, the game and the logic tests cross-built for 64-bit ARM and run under
# qemu-user (CTest label "arm64"), the autoplay summary compared with the dev build's ----
# STAMP_ARM64=0 skips it (and scripts/setup.sh then leaves its packages out).
if [ "${STAMP_ARM64:-1}" != 0 ]; then
  echo "== arm64 (cross build, qemu-user) =="
  arm64_start=$SECONDS
  cmake --preset arm64 -DSTAMP_NATIVE_STAMPGAME="$PWD/build/dev/apps/stampgame/stampgame" >/dev/null
  cmake --build --preset arm64 -j "$jobs"
  ctest --preset arm64 -j "$jobs"
  echo "arm64: $((SECONDS - arm64_start)) s"
fi
# ---- end of the arm64 block ----
echo "== window (dev, Xvfb) =="
# The display must answer before the first window opens, or SDL falls back to its offscreen driver.
LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1400x24 -nolisten tcp" \
  sh -c 'for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
         exec ctest --preset dev -j 1 -L window'
# ---- web: the WebAssembly build (Emscripten) and its browser tests in headless Chromium (CTest
# label "web"): level 1 played by the bot with a frame compared against the dev build's headless
# screenshot, the save kept across a reload, and a drag with real pointer events ----
# The libraries it links are built once into ~/.cache/stamp-web (outside the clone, by version);
# STAMP_WEB=0 skips the step (scripts/setup.sh then installs none of its packages).
if [ "${STAMP_WEB:-1}" = 1 ]; then
  echo "== web (Emscripten, headless Chromium) =="
  web_start=$SECONDS
  STAMP_WEB_JOBS="$jobs" scripts/web/build-deps.sh
  cmake --preset web -DSTAMP_NATIVE_STAMPGAME="$PWD/build/dev/apps/stampgame/stampgame" >/dev/null
  cmake --build --preset web -j "$jobs"
  ctest --test-dir build/web -L web -j 2 --output-on-failure
  echo "web: $((SECONDS - web_start)) s"
fi
# ---- end of the web block ----
