#!/usr/bin/env bash
# Builds the C and C++ libraries the web build links (SDL2, Bullet, zlib, libzip, fmt) with Debian's
# Emscripten from Debian's own source packages, and gathers the header-only libraries (nlohmann-json,
# CLI11, stb, tinygltf) from the installed -dev packages. Emscripten's ports download at build time,
# which these machines cannot do.
#
# Everything lands in a cache outside the clone, one folder per package and version:
#   ${STAMP_WEB_CACHE:-$HOME/.cache/stamp-web}/<name>-<debian version>/
# with a link <name> -> <name>-<version> that the `web` CMake preset reads. A package whose folder is
# complete is not touched again: a cached run does nothing and needs no network.
set -euo pipefail

cache="${STAMP_WEB_CACHE:-$HOME/.cache/stamp-web}"
jobs="${STAMP_WEB_JOBS:-3}"
export NODE_PATH=/usr/share/nodejs  # Debian's emscripten needs Debian's node modules
mkdir -p "$cache"

# name, Debian source package, pinned Debian version, CMake options.
deps=(
  "zlib|zlib|1:1.2.13.dfsg-1|configure"
  # off_t is 64-bit under Emscripten; libzip's own probe of it fails there.
  "libzip|libzip|1.7.3-1|-DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8"
  "fmt|fmtlib|9.1.0+ds1-2|-DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON"
  "sdl2|libsdl2|2.26.5+dfsg-1|-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON"
  "bullet|bullet|3.24+dfsg-2|-DBUILD_BULLET3=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DUSE_DOUBLE_PRECISION=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF"
)

# Source packages are fetched only when some library is missing from the cache.
sources_ready=0
ensure_sources() {
  [ "$sources_ready" = 1 ] && return 0
  local list=/etc/apt/sources.list.d/stamp-web-src.sources
  if ! grep -rqs "^Types: deb-src" /etc/apt/sources.list.d/ && ! grep -qs "^deb-src" /etc/apt/sources.list; then
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      | $sudo tee "$list" >/dev/null
    $sudo apt-get -o DPkg::Lock::Timeout=300 update -qq
  fi
  sources_ready=1
}

prefixes=()
for entry in "${deps[@]}"; do
  IFS='|' read -r name srcpkg version options <<<"$entry"
  key="${version#*:}"  # the epoch has no place in a folder name
  dest="$cache/$name-$key"
  prefixes+=("$dest")
  if [ -f "$dest/.complete" ]; then
    ln -sfn "$name-$key" "$cache/$name"
    continue
  fi
  echo "web-deps: building $name $version"
  ensure_sources
  work="$(mktemp -d "${TMPDIR:-/tmp}/stamp-web-$name.XXXXXX")"
  (
    cd "$work"
    apt-get source -qq --download-only "$srcpkg=$version" >/dev/null
    dpkg-source --no-check -x ./*.dsc src >/dev/null
    if [ "$options" = configure ]; then
      # zlib's CMake file always adds its shared library, whose Windows resource Debian removes.
      cd src
      { emconfigure ./configure --static --prefix="$dest.partial" && emmake make -j "$jobs" install; } \
        >build.log 2>&1 || { tail -40 build.log; exit 1; }
      exit 0
    fi
    # Every library before this one is found in its cache folder.
    emcmake cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_INSTALL_PREFIX="$dest.partial" "-DCMAKE_FIND_ROOT_PATH=$(IFS=';'; echo "${prefixes[*]}")" \
      -DZLIB_ROOT="$cache/zlib-1.2.13.dfsg-1" $options >build.log 2>&1 || { tail -40 build.log; exit 1; }
    cmake --build build -j "$jobs" >>build.log 2>&1 || { tail -40 build.log; exit 1; }
    cmake --install build >>build.log 2>&1 || { tail -40 build.log; exit 1; }
  )
  rm -rf "$work" "$dest"
  # pkg-config and CMake files name the install prefix: the folder's final name.
  grep -rlF "$dest.partial" "$dest.partial" | xargs -r sed -i "s|$dest.partial|$dest|g"
  touch "$dest.partial/.complete"
  mv "$dest.partial" "$dest"
  ln -sfn "$name-$key" "$cache/$name"
done

# Header-only libraries, copied from the installed -dev packages (scripts/setup.sh installs them) with
# their CMake package files, which locate the headers relative to themselves.
hver="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)_$(dpkg-query -W -f='${Version}' libcli11-dev)"
hver="${hver}_$(dpkg-query -W -f='${Version}' libstb-dev)_$(dpkg-query -W -f='${Version}' libtinygltf-dev)"
hdest="$cache/headers-$(echo "$hver" | sha1sum | cut -c1-12)"
if [ ! -f "$hdest/.complete" ]; then
  echo "web-deps: gathering header-only libraries ($hver)"
  rm -rf "$hdest.partial" && mkdir -p "$hdest.partial/include" "$hdest.partial/share/cmake"
  cp -r /usr/include/nlohmann /usr/include/CLI /usr/include/stb /usr/include/tiny_gltf.h "$hdest.partial/include/"
  cp -r /usr/share/cmake/nlohmann_json /usr/share/cmake/CLI11 "$hdest.partial/share/cmake/"
  echo "$hver" >"$hdest.partial/.complete"
  rm -rf "$hdest" && mv "$hdest.partial" "$hdest"
fi
ln -sfn "$(basename "$hdest")" "$cache/headers"
