#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the toy and takes the screenshots docs/screens.md shows, every screen at 720x1280 and 1280x720
# (the menu, settings and credits also at 1080x2400 and 768x1024),
# and the menu and settings in German and Russian (two of the longest) at 720x1280,
# into docs/screenshots/ (headless: no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/app/fireworks-screenshots docs/screenshots
for lang in de ru; do
  ./build/app/fireworks-screenshots docs/screenshots --lang "$lang" --only menu,settings 720x1280
done
