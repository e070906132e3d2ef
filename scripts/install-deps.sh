#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the toy needs to build, run and test, when they are missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev nlohmann-json3-dev libbox2d-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libopenal-dev
  openjdk-17-jdk-headless
  fonts-dejavu-core
  zlib1g-dev
  desktop-file-utils appstream
  gettext
)
for option in "$@"; do
  case "$option" in
    # Only the side-by-side drawing comparison needs these.
    --bench) packages+=(libsdl2-tests xvfb xauth) ;;
    # The sanitizer check's window runs (scripts/check-sanitizers.sh) need a display.
    --sanitizers) packages+=(xvfb xauth) ;;
    # Only the fuzz targets need these (scripts/fuzz.sh): clang with libFuzzer and its sanitizer
    # runtimes, and llvm-symbolizer for readable reports.
    --fuzz) packages+=(clang libclang-rt-14-dev llvm) ;;
    # Only the Debian package needs these (scripts/package.sh): its tools, its checker, and the
    # fonts it depends on for the check's run of the packaged toy.
    --package) packages+=(dpkg-dev lintian fonts-sil-andika) ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "These packages are missing and I am not root: ${missing[*]}" >&2
  echo "Install them with apt-get, then run this again." >&2
  exit 1
fi
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq "${missing[@]}"
