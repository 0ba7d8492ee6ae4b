#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with, when any is missing.
# Idempotent: does nothing (and needs no network) when everything is present.
set -euo pipefail

packages=(
  cmake ninja-build pkg-config ccache clang-14 libclang-rt-14-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libfuzzer-14-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri libbullet-dev libstb-dev libtinygltf-dev fonts-dejavu-core
  libzip-dev python3
  xvfb xauth xdotool imagemagick glslang-tools
)

# ---- web (WebAssembly build and its browser test) ----
# Debian's Emscripten, dpkg-dev (dpkg-source, to unpack the source packages that
# scripts/web/build-deps.sh builds) and Chromium, the headless browser of the web test.
# Runs before the desktop check, which ends the script when nothing of its own is missing.
# Installed only when asked for (STAMP_WEB=1 or `scripts/setup.sh --web`): the desktop presets need none of it.
if [ "${STAMP_WEB:-0}" = 1 ] || [ "${1:-}" = --web ]; then
  web_packages=(emscripten dpkg-dev chromium)
  web_missing=()
  for p in "${web_packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then web_missing+=("$p"); fi
  done
  if [ ${#web_missing[@]} -gt 0 ]; then
    echo "setup: installing ${web_missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${web_missing[@]}"
  fi
fi
# ---- end of web ----

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"

