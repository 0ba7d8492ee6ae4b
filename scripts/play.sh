#!/usr/bin/env bash
# Installs what is missing, builds the release preset and starts the game.
# Without a display the game says so and plays headless. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
# The arm64 cross toolchain and libraries serve the tests only.
STAMP_ARM64=0 scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target stampgame
game=build/release/apps/stampgame/stampgame
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ $# -eq 0 ]; then
  echo "No display found: playing headless for 10 seconds of game time and printing the summary."
  exec "$game" --headless --seconds 10 --frame-dt 0.0166667 --summary -
fi
exec "$game" "$@"
