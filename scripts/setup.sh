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

# Navigation meshes (host/backends/detour): Recast and Detour.
packages+=(librecast-dev)

# ---- web (WebAssembly build and its browser test, scripts/web/) ----
# Debian's Emscripten, dpkg-dev (dpkg-source unpacks the source packages scripts/web/build-deps.sh
# builds) and Chromium, the headless browser of the web tests; npm installs their driver
# (puppeteer-core) into the cache outside the clone. A Node.js that brings its own npm needs none.
# STAMP_WEB=0 leaves the web packages out (scripts/test.sh then skips the web step).
if [ "${STAMP_WEB:-1}" = 1 ]; then
  packages+=(emscripten dpkg-dev chromium)
  if ! command -v npm >/dev/null 2>&1; then packages+=(npm); fi
fi
# ---- end of the web block ----

# ---- arm64 cross build (the `arm64` preset: Debian's aarch64 toolchain, tests under qemu-user) ----
# Installed by default, since scripts/test.sh runs the arm64 step; STAMP_ARM64=0 leaves it out
# (scripts/play.sh does: playing needs none of it). The arm64 libraries install beside the native
# ones (multiarch); the architecture is added once.
add_arm64=0
if [ "${STAMP_ARM64:-1}" != 0 ]; then
  packages+=(
    g++-aarch64-linux-gnu qemu-user
    libbullet-dev:arm64 libfmt-dev:arm64 libzip-dev:arm64 libsdl2-dev:arm64 libgles-dev:arm64 libegl-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64 libstb-dev:arm64 librecast-dev:arm64
  )
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then add_arm64=1; fi
fi
# ---- end of the arm64 block ----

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
if [ "$add_arm64" -eq 1 ]; then $sudo dpkg --add-architecture arm64; fi
$sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${missing[@]}"
