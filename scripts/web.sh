#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The toy for a web browser: Debian's emscripten builds SDL2 and the libraries under it from
# Debian's own source packages (once, cached in build-web/deps/), then the toy into build-web/,
# and serves the page on 127.0.0.1.
#
#   scripts/web.sh [serve] [PORT]   # builds what is missing, then serves (port 8080 by default)
#   scripts/web.sh build            # builds only (CI)
#
# Nothing is fetched but Debian packages: emscripten's own ports download from elsewhere, so
# none is used.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
prefix=$deps/prefix
command=${1:-serve}
port=${2:-8080}

# Debian's emcc runs its JavaScript tools with Debian's Node.js modules (acorn and others).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Source packages are fetched as root without apt's sandbox user; it only warns.
export EMCC_SKIP_SANITY_CHECK=1

jobs=${WEB_JOBS:-$(nproc)}

# root runs apt itself; anyone else through sudo.
as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

install_tools() {
  # Every program this script and the build run beyond a minimal Debian's own: the compilers and
  # Node.js (emcc's tools, the sound generator, the browser test), make (zlib's build), bzip2
  # and xz-utils (tar unpacks the source packages' .tar.bz2 and .tar.xz), python3 and fonttools
  # (the page's fonts, its server), gettext (the catalogues), Chromium (the browser test), wabt
  # (its disassembler checks that the page's module uses SIMD).
  local packages=(emscripten nodejs chromium cmake ninja-build make pkg-config nlohmann-json3-dev python3
    fonttools bzip2 xz-utils gzip tar wabt gettext)
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ ${#as_root[@]} -gt 0 ] && ! command -v sudo >/dev/null 2>&1; then
    echo "web.sh: these packages are missing and I am not root (nor is sudo here): ${missing[*]}" >&2
    echo "Install them with apt-get, then run this again." >&2
    exit 1
  fi
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

# apt-get source needs deb-src entries: one beside each configured archive, same suites.
deb_src_ready=0
ensure_deb_src() {
  [ $deb_src_ready -eq 1 ] && return 0
  deb_src_ready=1
  if apt-get source --download-only --print-uris libsdl2 >/dev/null 2>&1; then return 0; fi
  local list=/etc/apt/sources.list.d/fireworks-web-src.sources
  local found=0
  local tmp
  tmp=$(mktemp)
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -e "$f" ] || continue
    # deb822 stanzas of Types: deb, copied as deb-src.
    awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[ \t]*deb([ \t\n]|$)/ && /debian/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
  done
  : >"$tmp.list"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$f" ] || continue
    grep -E '^deb [^#]*debian' "$f" | sed 's/^deb /deb-src /' >>"$tmp.list" || true
  done
  # Readable by everyone (mktemp makes its files 0600): apt reads its lists as the user who runs it.
  if [ -s "$tmp.list" ]; then
    "${as_root[@]}" install -m 0644 "$tmp.list" /etc/apt/sources.list.d/fireworks-web-src.list
    found=1
  fi
  if [ -s "$tmp" ]; then
    "${as_root[@]}" install -m 0644 "$tmp" "$list"
    found=1
  fi
  rm -f "$tmp" "$tmp.list"
  if [ $found -eq 0 ]; then
    echo "web.sh: no Debian archive found in /etc/apt to add a deb-src entry for" >&2
    exit 1
  fi
  "${as_root[@]}" apt-get update -qq
}

# Unpacks the upstream tarball of a Debian source package into $deps/src/NAME. The versions of
# the main archive come first: a security update's source is not always served.
fetch_source() {
  local package=$1 name=$2
  [ -d "$deps/src/$name" ] && return 0
  ensure_deb_src
  mkdir -p "$deps/download/$package"
  (
    cd "$deps/download/$package"
    if ! ls ./*.orig.tar.* >/dev/null 2>&1; then
      local fetched=0
      for version in $(apt-cache showsrc "$package" | awk '/^Version:/{print $2}' | sort -u); do
        if apt-get source --download-only -qq "$package=$version" >/dev/null 2>&1; then fetched=1; break; fi
        rm -f ./*
      done
      if [ $fetched -eq 0 ]; then
        echo "web.sh: cannot fetch the source of $package" >&2
        exit 1
      fi
    fi
    local tarball
    tarball=$(ls ./*.orig.tar.* | grep -v -e '\.asc$' -e 'orig-' | head -1)
    mkdir -p unpack && rm -rf unpack/*
    tar xf "$tarball" -C unpack
    mv unpack/* "$deps/src/$name"
  )
}

# Configures, builds and installs one CMake project into the prefix, once for the same options
# (the stamp holds them).
build_dep() {
  local name=$1
  shift
  [ "$(cat "$deps/stamp/$name" 2>/dev/null)" = "$*" ] && return 0
  echo "web.sh: building $name for the browser"
  rm -rf "$deps/build/$name"
  emcmake cmake -S "$deps/src/$name" -B "$deps/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/log/$name.configure.log" 2>&1 ||
    { tail -30 "$deps/log/$name.configure.log"; exit 1; }
  cmake --build "$deps/build/$name" -j"$jobs" >"$deps/log/$name.build.log" 2>&1 ||
    { tail -30 "$deps/log/$name.build.log"; exit 1; }
  cmake --install "$deps/build/$name" >"$deps/log/$name.install.log" 2>&1 ||
    { tail -30 "$deps/log/$name.install.log"; exit 1; }
  mkdir -p "$deps/stamp" && echo "$*" >"$deps/stamp/$name"
}

build_deps() {
  mkdir -p "$deps/src" "$deps/log" "$prefix/lib/pkgconfig"
  fetch_source zlib zlib
  fetch_source libpng1.6 libpng
  fetch_source freetype freetype
  fetch_source libsdl2 SDL2
  fetch_source libsdl2-ttf SDL2_ttf
  fetch_source libsdl2-image SDL2_image
  fetch_source box2d box2d

  # Debian's zlib source leaves out the Windows files its CMake build asks for: its own
  # configure script builds it.
  if [ ! -e "$deps/stamp/zlib" ]; then
    echo "web.sh: building zlib for the browser"
    rm -rf "$deps/build/zlib" && mkdir -p "$deps/build" && cp -r "$deps/src/zlib" "$deps/build/zlib"
    (cd "$deps/build/zlib" && emconfigure ./configure --static --prefix="$prefix" &&
       emmake make -j"$jobs" libz.a && emmake make install) >"$deps/log/zlib.log" 2>&1 ||
      { tail -30 "$deps/log/zlib.log"; exit 1; }
    mkdir -p "$deps/stamp" && touch "$deps/stamp/zlib"
  fi
  build_dep libpng -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_ROOT="$prefix"
  build_dep freetype -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
    -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
  # SDL's configure asks some 300 questions of the compiler, one after another; their answers
  # for this emscripten are kept in scripts/web/sdl2-checks.cmake.
  build_dep SDL2 -C "$root/scripts/web/sdl2-checks.cmake" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  build_dep SDL2_ttf -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DSDL2TTF_SAMPLES=OFF -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
  local off=()
  for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV; do off+=("-DSDL2IMAGE_$f=OFF"); done
  build_dep SDL2_image -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON "${off[@]}" \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
  # The engine's physics; with the exception handling the toy's own code is built with.
  build_dep box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF \
    -DCMAKE_CXX_FLAGS=-fwasm-exceptions
}

# Static SDL2_ttf and SDL2_image install no pkg-config files; the project finds its libraries
# through pkg-config. The JSON library is header-only: its headers and CMake files are copied in,
# since the browser build must not see the machine's own /usr/include.
finish_prefix() {
  cat >"$prefix/lib/pkgconfig/SDL2_ttf.pc" <<PC
prefix=$prefix
Name: SDL2_ttf
Description: SDL2_ttf for the browser
Version: 2.20.1
Requires: sdl2
Cflags: -I\${prefix}/include/SDL2
Libs: -L\${prefix}/lib -lSDL2_ttf -lfreetype -lz
PC
  cat >"$prefix/lib/pkgconfig/SDL2_image.pc" <<PC
prefix=$prefix
Name: SDL2_image
Description: SDL2_image for the browser
Version: 2.6.3
Requires: sdl2
Cflags: -I\${prefix}/include/SDL2
Libs: -L\${prefix}/lib -lSDL2_image -lpng16 -lz
PC
  if [ ! -d "$prefix/include/nlohmann" ]; then
    cp -r /usr/include/nlohmann "$prefix/include/"
    mkdir -p "$prefix/share/cmake"
    cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"
  fi
}

build_toy() {
  finish_prefix
  # Only the prefix's pkg-config files: the machine's own would bring desktop SDL2 in.
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIREWORKS_WERROR=ON \
      -DFIREWORKS_BUILD_TESTS=OFF -DFIREWORKS_BUILD_BENCH=OFF -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/bin/node \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -Dnlohmann_json_DIR="$prefix/share/cmake/nlohmann_json" >"$deps/log/toy.configure.log" 2>&1 ||
    { tail -40 "$deps/log/toy.configure.log"; exit 1; }
  cmake --build "$out" -j"$jobs" --target fireworks-page
  local app=$out/app total=0 packed=0
  for f in index.html fireworks.js fireworks.wasm fireworks.data; do
    total=$((total + $(stat -c %s "$app/$f")))
    packed=$((packed + $(stat -c %s "$app/$f.gz")))
  done
  echo "web.sh: the page is in $app: index.html, fireworks.js, fireworks.wasm, fireworks.data" \
    "($total bytes; $packed gzipped, the .gz beside each)"
}

serve() {
  echo "web.sh: open http://127.0.0.1:$port/ in a browser (Ctrl+C stops)"
  exec python3 "$root/scripts/web/serve.py" "$out/app" "$port"
}

case "$command" in
  deps) install_tools; build_deps ;;
  build) install_tools; build_deps; build_toy ;;
  serve) install_tools; build_deps; build_toy; serve ;;
  *) echo "usage: scripts/web.sh [serve [PORT] | build | deps]" >&2; exit 2 ;;
esac
