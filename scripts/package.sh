#!/usr/bin/env bash
# Builds the Debian package, build-package/fireworks_VERSION-1_ARCH.deb, with Debian's hardening
# flags, its dependencies on the SDL2 libraries read off the program (dpkg-shlibdeps), and checks
# it with lintian (installing what is missing first). Install it with
#   sudo apt install ./build-package/fireworks_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DFIREWORKS_BUILD_TESTS=OFF -DFIREWORKS_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j"${JOBS:-$(nproc)}"
rm -f build-package/fireworks_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/fireworks_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends
# Errors fail the script; warnings are shown.
lintian --fail-on error "$deb"
