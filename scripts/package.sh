#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, build-package/fireworks_VERSION-1_ARCH.deb, with Debian's hardening
# flags, its dependencies on the SDL2 libraries read off the program (dpkg-shlibdeps), and checks
# it (installing what is missing first): lintian on the package, appstreamcli and
# desktop-file-validate on the metainfo and menu entry it installs, and a headless run of the
# toy unpacked from it. An error from any of them fails the script. Install it with
#   sudo apt install ./build-package/fireworks_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --package
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DFIREWORKS_DEBIAN=ON \
        -DFIREWORKS_BUILD_TESTS=OFF -DFIREWORKS_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j"${JOBS:-$(nproc)}"
rm -f build-package/fireworks_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls build-package/fireworks_*.deb)
echo "$deb"
dpkg-deb --field "$deb" Package Version Depends
# Errors fail the script; warnings are shown.
lintian --fail-on error "$deb"

root=build-package/unpacked
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
appstreamcli validate --pedantic --no-net "$root"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$root"/usr/share/applications/*.desktop

# The unpacked toy, with the fonts it links to where fonts-sil-andika puts them: a run that
# warns of anything but the desktop's missing screen-lock bridge has lost an installed file.
ln -s /usr/share/fonts "$root/usr/share/fonts"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run=$(env -u FIREWORKS_ASSETS "$root/usr/bin/fireworks" --headless --frames 30 --data-dir "$data" \
      --screenshot "$data/menu.png" --stats 2>&1)
if grep -v "warning: AndroidScreenLock: " <<<"$run" | grep -E "warning: |error: |could not"; then
  echo "The packaged toy did not run cleanly:" >&2
  echo "$run" >&2
  exit 1
fi
echo "The packaged toy runs: $(tail -n 1 <<<"$run")"
